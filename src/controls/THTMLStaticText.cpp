// The HTML text control on QLabel's rich text.
#include "controls/THTMLStaticText.h"

#include "controls/HTMLStaticTextAccessible.h"
#include "controls/RichTextAccessible.h"
#include "controls/RichTextResources.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

THTMLStaticText::THTMLStaticText(QWidget* parent) : QLabel(parent)
{
    // Before anything here tells a screen reader of a change: that asks for the accessible,
    // which is then kept for the control's life.
    installHTMLStaticTextAccessibility();
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(this, &QLabel::linkActivated, this, &THTMLStaticText::anchorClick);
}

void THTMLStaticText::setHTMLText(const QStringList& lines)
{
    m_lines = lines;
    render();
}

void THTMLStaticText::setLineSpacing(int pixels)
{
    m_lineSpacing = pixels;
    render();
}

QString THTMLStaticText::joinLines(const QStringList& lines)
{
    QString joined;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (index > 0) {
            const QString& earlier = lines.at(index - 1);
            const bool endsWithOnlyBreak =
                earlier.endsWith(QLatin1String("<BR>"), Qt::CaseInsensitive) &&
                earlier.count(QLatin1String("<BR>"), Qt::CaseInsensitive) == 1;
            if (!endsWithOnlyBreak) {
                joined += QLatin1Char(' ');
            }
        }
        joined += lines.at(index);
    }
    return joined;
}

bool THTMLStaticText::focusNextPrevChild(bool next)
{
    // Tab inside the text moves from link to link.
    const bool moved = QLabel::focusNextPrevChild(next);
    if (moved && hasFocus()) {
        noteFocusedLink(this);
    }
    return moved;
}

void THTMLStaticText::clickAnchor(const QString& anchor)
{
    emit anchorClick(anchor);
}

// A FONT size counts in points, "+N" and "-N" relative to the control's font; Qt's own
// reading of HTML sizes would make "+3" twice as large.
QString THTMLStaticText::withPixelSizes(const QString& html) const
{
    static const QRegularExpression size(
        QStringLiteral("(<font\\b[^>]*?)\\bsize\\s*=\\s*\"?([+-]?)(\\d+)\"?"),
        QRegularExpression::CaseInsensitiveOption);
    const QFontInfo base(font());
    QString result;
    qsizetype last = 0;
    auto matches = size.globalMatch(html);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const int value = match.captured(3).toInt();
        const QString sign = match.captured(2);
        const double basePoints = base.pixelSize() * 0.75;
        const double points = sign.isEmpty()               ? value
                              : sign == QLatin1String("+") ? basePoints + value
                                                           : basePoints - value;
        const int pixels = std::max(1, static_cast<int>(points / 0.75 + 0.5));
        result += html.mid(last, match.capturedStart() - last);
        result += match.captured(1) + QStringLiteral("style=\"font-size:%1px\"").arg(pixels);
        last = match.capturedEnd();
    }
    result += html.mid(last);
    return result;
}

void THTMLStaticText::render()
{
    QString html = withPixelSizes(joinLines(m_lines));
    html.replace(QLatin1Char('\n'), QLatin1Char(' '));
    html.remove(QLatin1Char('\r'));
    if (m_lineSpacing > 0) {
        const int lineHeight = fontMetrics().height() + m_lineSpacing;
        html = QStringLiteral("<div style=\"line-height:%1px\">%2</div>").arg(lineHeight).arg(html);
    }
    // Nothing a text names is ever loaded (the texts carry no pictures of their own). The
    // label's document must exist first; it keeps its resources from one text to the next.
    if (findChild<QTextDocument*>() == nullptr) {
        setText(QStringLiteral("<p></p>"));
        sizeHint(); // makes the label fill its document
    }
    if (auto* document = findChild<QTextDocument*>()) {
        answerEveryResource(*document, html);
    }
    setText(html);
}
