// The field button sits inside the frame and never takes the focus from the text.
#include "controls/TAdvEditBtn.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

TAdvEditBtn::TAdvEditBtn(QWidget* parent) : TAdvEdit(parent), m_button(new QToolButton(this))
{
    // Clicks never take the focus, so the caret and selection stay in the text.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setArrowType(Qt::LeftArrow);
    m_button->setIconSize(QSize(8, 8));
    m_button->setAutoRaise(false);
    // The right margin keeps the text from running under the button.
    setTextMargins(0, 0, ButtonWidth, 0);
    connect(m_button, &QToolButton::clicked, this, &TAdvEditBtn::clickBtn);
}

void TAdvEditBtn::resizeEvent(QResizeEvent* event)
{
    TAdvEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // Placed inside the frame at the right edge, as tall as the field minus the top and bottom
    // frames.
    m_button->setGeometry(width() - frame - ButtonWidth, frame, ButtonWidth, height() - 2 * frame);
}

void TAdvEditBtn::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is masked out, so either Enter key counts. Ctrl must be the only other
    // modifier, so Ctrl+Shift+Enter goes on to the field.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        event->accept();
        m_button->click(); // exactly what a click does
        return;
    }
    TAdvEdit::keyPressEvent(event);
}
