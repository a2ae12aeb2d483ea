/*
 * Lets Return, and Enter on the keypad, click a focused button: an event filter owned by the
 * button watches its key presses, clicks it on a plain press and swallows that press, while any
 * other event or key goes on to the button.
 */
#include "controls/ReturnPressesButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace {

class ReturnPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter arrives with the keypad modifier, which still counts as plain.
        const bool plain = key->modifiers() == Qt::NoModifier ||
                           (key->key() == Qt::Key_Enter && key->modifiers() == Qt::KeypadModifier);
        if (!returnKey || !plain) {
            return false;
        }
        auto* button = static_cast<QAbstractButton*>(watched);
        // A held key presses once: a repeated "Leeren" would stack its question boxes.
        if (button->isEnabled() && !key->isAutoRepeat()) {
            button->click();
        }
        return true;
    }
};

} // namespace

void pressWithReturn(QAbstractButton& button)
{
    button.installEventFilter(new ReturnPresses(&button));
}
