// Maps paragraphs and runs onto blocks and character formats of a QTextDocument.
#include "info/RtfTextDocument.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Twips (1/1440 inch) in pixels of a 96-dpi screen.
qreal twipsToPixels(int twips)
{
    // 1440 twips per inch over 96 pixels per inch gives 15 twips per pixel, so \li720 becomes 48
    // pixels; a negative value stays negative.
    return twips / 15.0;
}

// The switch covers each of the four alignments; all four distances go through twipsToPixels, and
// a negative firstIndent gives a negative text indent, a first line that starts left of the other
// lines.
QTextBlockFormat blockFormatOf(const RtfParagraphFormat& format)
{
    QTextBlockFormat block;
    switch (format.alignment) {
    case RtfAlignment::Left:
        block.setAlignment(Qt::AlignLeft);
        break;
    case RtfAlignment::Centre:
        block.setAlignment(Qt::AlignHCenter);
        break;
    case RtfAlignment::Right:
        block.setAlignment(Qt::AlignRight);
        break;
    case RtfAlignment::Justify:
        block.setAlignment(Qt::AlignJustify);
        break;
    }
    block.setLeftMargin(twipsToPixels(format.leftIndent));
    block.setTextIndent(twipsToPixels(format.firstIndent));
    block.setTopMargin(twipsToPixels(format.spaceBefore));
    block.setBottomMargin(twipsToPixels(format.spaceAfter));
    return block;
}

QTextCharFormat charFormatOf(const RtfCharFormat& format)
{
    QTextCharFormat chars;
    chars.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    chars.setFontItalic(format.italic);
    chars.setFontUnderline(format.underline);
    chars.setFontPointSize(format.halfPoints / 2.0);
    if (!format.fontName.empty()) {
        chars.setFontFamilies({QString::fromStdString(format.fontName)});
    }
    if (format.hasColour) {
        chars.setForeground(QColor(format.colour.red, format.colour.green, format.colour.blue));
    }
    return chars;
}

} // namespace

void fillTextDocument(QTextDocument& document, const RtfDocument& rtf)
{
    // After clear() the document holds one empty block. The first paragraph takes that block's
    // format instead of inserting another, so no empty line stands above the text; each later
    // paragraph opens a new block. With no paragraphs the document stays empty.
    document.clear();
    QTextCursor cursor(&document);
    // The whole fill is one undo step.
    cursor.beginEditBlock();
    bool first = true;
    for (const RtfParagraph& paragraph : rtf.paragraphs) {
        if (first) {
            cursor.setBlockFormat(blockFormatOf(paragraph.format));
            first = false;
        } else {
            cursor.insertBlock(blockFormatOf(paragraph.format));
        }
        for (const RtfRun& run : paragraph.runs) {
            cursor.insertText(QString::fromStdString(run.text), charFormatOf(run.format));
        }
    }
    cursor.endEditBlock();
}
