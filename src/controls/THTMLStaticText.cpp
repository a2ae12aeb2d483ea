// The HTML text control on QLabel's rich text.
#include "controls/THTMLStaticText.h"

THTMLStaticText::THTMLStaticText(QWidget* parent) : QLabel(parent)
{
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

QString THTMLStaticText::JoinLines(const QStringList& lines)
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

void THTMLStaticText::clickAnchor(const QString& anchor)
{
    emit anchorClick(anchor);
}

void THTMLStaticText::render()
{
    QString html = JoinLines(m_lines);
    html.replace(QLatin1Char('\n'), QLatin1Char(' '));
    html.remove(QLatin1Char('\r'));
    if (m_lineSpacing > 0) {
        const int lineHeight = fontMetrics().height() + m_lineSpacing;
        html = QStringLiteral("<div style=\"line-height:%1px\">%2</div>").arg(lineHeight).arg(html);
    }
    setText(html);
}
