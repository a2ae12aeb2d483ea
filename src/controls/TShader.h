// A panel painted with a stepped gradient from one colour to another.
#pragma once

#include <QColor>
#include <QWidget>

class TShader : public QWidget {
    Q_OBJECT

public:
    explicit TShader(QWidget* parent = nullptr);

    void setFromColor(const QColor& colour);
    void setToColor(const QColor& colour);
    void setSteps(int steps);
    // false: the colour changes from top to bottom; true: from left to right.
    void setDirection(bool horizontal);
    // The colour of the captions that sit on the panel: the gradient is fixed, so their text
    // must be too, whatever the desktop's palette says.
    void setTextColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fromColor = Qt::blue;
    QColor m_toColor = Qt::white;
    int m_steps = 100;
    bool m_horizontal = false;
};
