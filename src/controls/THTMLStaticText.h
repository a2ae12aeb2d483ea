// HTML text with links whose clicks raise an anchor event with the link's target.
// The markup: <FONT size="+3">, <b>, <u>, <BR>, <a href="name">.
#pragma once

#include <QLabel>
#include <QStringList>

class THTMLStaticText : public QLabel {
    Q_OBJECT

public:
    explicit THTMLStaticText(QWidget* parent = nullptr);

    // The text as a list of lines, joined by the control's rule (see joinLines).
    void setHTMLText(const QStringList& lines);
    const QStringList& htmlText() const { return m_lines; }
    // Extra pixels between two lines.
    void setLineSpacing(int pixels);
    int lineSpacing() const { return m_lineSpacing; }

    // One text from the lines: a blank between two lines, unless the earlier line ends
    // with its only "<BR>" (in any capitals). Line ends never break lines themselves.
    static QString joinLines(const QStringList& lines);

    // Raises the anchor event as a click on the link with this target would.
    void clickAnchor(const QString& anchor);

signals:
    void anchorClick(const QString& anchor);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void render();
    QString withPixelSizes(const QString& html) const;

    QStringList m_lines;
    int m_lineSpacing = 0;
};
