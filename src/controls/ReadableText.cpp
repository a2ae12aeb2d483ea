// Reading a document's text as a screen reader hears it.
#include "controls/ReadableText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>

namespace {

// Whitespace collapsed and trimmed; a picture without alternative text gives an empty string and
// so adds no words.
QString pictureText(const QTextFormat& format)
{
    return format.stringProperty(QTextFormat::ImageAltText).simplified();
}

// A fragment's text as it reads: pictures as their words, line breaks and the like as blanks.
QString fragmentText(const QTextFragment& fragment)
{
    // A picture fragment can hold several pictures of one format, one character each, so the words
    // repeat per character: two characters with "Logo" read "Logo Logo".
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat()) {
        QStringList words;
        for (int i = 0; i < fragment.length(); ++i) {
            words.append(pictureText(format));
        }
        return words.join(QLatin1Char(' '));
    }
    // Separators and no-break spaces become blanks for the simplified() later applied to link
    // names.
    QString text = fragment.text();
    for (QChar& character : text) {
        if (character == QChar::LineSeparator || character == QChar::ParagraphSeparator ||
            character == QChar::Nbsp) {
            character = QLatin1Char(' ');
        }
    }
    return text;
}

} // namespace

std::vector<RichTextLink> documentLinks(const QTextDocument& document)
{
    std::vector<RichTextLink> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString target = format.anchorHref();
            if (!format.isAnchor() || target.isEmpty()) {
                continue;
            }
            const int start = fragment.position();
            const int end = start + fragment.length();
            // A fragment that starts where the last link ends, with its target, extends that link:
            // "<a href=x>ab<b>cd</b></a>" gives pieces [0,2) and [2,4), one link [0,4) named
            // "abcd". Only the last link is compared.
            if (!links.empty() && links.back().end == start && links.back().target == target) {
                links.back().end = end;
                links.back().name += fragmentText(fragment);
            } else {
                links.push_back({start, end, target, fragmentText(fragment)});
            }
        }
    }
    for (RichTextLink& link : links) {
        link.name = link.name.simplified();
    }
    return links;
}

ReadableText ReadableText::Of(const QTextDocument& document)
{
    ReadableText readable;
    const QString plain = document.toPlainText();
    // copied is the first plain position not yet copied. For "a", a picture with "Cat", "b": "a"
    // is copied, the picture is noted as {1, 1, 3}, "Cat" is appended, copied becomes 2, and the
    // rest gives "aCatb".
    int copied = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            if (!fragment.charFormat().isImageFormat()) {
                continue;
            }
            const QString words = pictureText(fragment.charFormat());
            for (int i = 0; i < fragment.length(); ++i) {
                const int position = fragment.position() + i;
                if (position >= plain.size()) {
                    break;
                }
                readable.m_text += plain.mid(copied, position - copied);
                readable.m_pictures.push_back({position, static_cast<int>(readable.m_text.size()),
                                               static_cast<int>(words.size())});
                readable.m_text += words;
                copied = position + 1;
            }
        }
    }
    readable.m_text += plain.mid(copied);
    return readable;
}

// Each picture before the position adds length - 1, its one character having become its words: in
// "aCatb", position 2 gives 4, and position 1, the picture itself, gives 1, the start of "Cat".
int ReadableText::fromDocument(int position) const
{
    int shift = 0;
    for (const Picture& picture : m_pictures) {
        if (position <= picture.position) {
            break;
        }
        shift += picture.length - 1;
    }
    return std::clamp(position + shift, 0, static_cast<int>(m_text.size()));
}

// The reverse walk: offsets 1 to 3 of "aCatb", inside "Cat", all give the picture's position 1,
// and offset 4 gives 4 - 2 = 2.
int ReadableText::toDocument(int offset) const
{
    int shift = 0;
    for (const Picture& picture : m_pictures) {
        if (offset < picture.offset) {
            break;
        }
        if (offset < picture.offset + picture.length) {
            return picture.position;
        }
        shift += picture.length - 1;
    }
    return std::max(0, offset - shift);
}
