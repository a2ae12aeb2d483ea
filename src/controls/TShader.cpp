// Paints the gradient in bands, as many as there are steps.
#include "controls/TShader.h"

#include <QPainter>

#include <algorithm>

TShader::TShader(QWidget* parent) : QWidget(parent) {}

void TShader::setFromColor(const QColor& colour)
{
    m_fromColor = colour;
    update();
}

void TShader::setToColor(const QColor& colour)
{
    m_toColor = colour;
    update();
}

void TShader::setSteps(int steps)
{
    // At least one band, so paintEvent never divides by zero.
    m_steps = std::max(1, steps);
    update();
}

void TShader::setDirection(bool horizontal)
{
    m_horizontal = horizontal;
    update();
}

void TShader::setTextColor(const QColor& colour)
{
    QPalette colours = palette();
    // Only the active and inactive groups change; disabled captions keep the palette's colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::WindowText, colour);
    }
    setPalette(colours);
}

void TShader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int extent = m_horizontal ? width() : height();
    for (int step = 0; step < m_steps; ++step) {
        // Runs from 0 to 1, so the first band is exactly the start colour and the last is exactly
        // the end colour. A single band takes the start colour.
        const double share = m_steps > 1 ? double(step) / (m_steps - 1) : 0.0;
        const QColor band = QColor::fromRgbF(
            float(m_fromColor.redF() + (m_toColor.redF() - m_fromColor.redF()) * share),
            float(m_fromColor.greenF() + (m_toColor.greenF() - m_fromColor.greenF()) * share),
            float(m_fromColor.blueF() + (m_toColor.blueF() - m_fromColor.blueF()) * share));
        // Integer division spreads the remainder without gaps. For example, 10 pixels in 3 steps
        // gives bands 0–3, 3–6 and 6–10. With more steps than pixels, some bands are zero wide.
        const int begin = extent * step / m_steps;
        const int end = extent * (step + 1) / m_steps;
        const QRect area = m_horizontal ? QRect(begin, 0, end - begin, height())
                                        : QRect(0, begin, width(), end - begin);
        painter.fillRect(area, band);
    }
}
