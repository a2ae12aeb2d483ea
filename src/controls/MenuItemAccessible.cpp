// A menu item's accessible: what Qt's own says, with the shortcut in the shown key names.
#include "controls/MenuItemAccessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

namespace {

// Makes one QAction of a QMenu or QMenuBar accessible. Its parent is the owning widget's
// interface, its only possible child is the action's submenu, and it serves the action interface
// through interface_cast.
class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QWidget* owner, QAction* action) : m_owner(owner), m_action(action) {}

    // Both pointers are QPointers and turn null when the widget or the action is destroyed, which
    // makes the interface invalid.
    bool isValid() const override { return m_owner != nullptr && m_action != nullptr; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override
    {
        return m_owner != nullptr && m_owner->window() != nullptr
                   ? m_owner->window()->windowHandle()
                   : nullptr;
    }

    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_owner);
    }
    QAccessibleInterface* child(int index) const override
    {
        // A submenu, if any, is child 0; childAt reports it only for a point inside its rectangle.
        return index == 0 && m_action->menu() != nullptr
                   ? QAccessible::queryAccessibleInterface(m_action->menu())
                   : nullptr;
    }
    int childCount() const override { return m_action->menu() != nullptr ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child != nullptr && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* submenu = child(0);
        return submenu != nullptr && submenu->rect().contains(x, y) ? submenu : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            // The name drops the mnemonic markers, so a screen reader says "Kopieren" for
            // "&Kopieren".
            return withoutMnemonic(m_action->text());
        }
        if (kind == QAccessible::Accelerator) {
            // NativeText goes through the program's translations: "Strg+X", as the menu shows.
            const QKeySequence shortcut = m_action->shortcut();
            // Without a shortcut, the Alt key's native name followed by the mnemonic letter is
            // reported: "&Kopieren" gives Alt and "K"; with neither, the text is empty.
            return shortcut.isEmpty() ? mnemonic(m_action->text())
                                      : shortcut.toString(QKeySequence::NativeText);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QRect area;
        if (auto* bar = qobject_cast<QMenuBar*>(m_owner)) {
            area = bar->actionGeometry(m_action);
        } else if (auto* menu = qobject_cast<QMenu*>(m_owner)) {
            area = menu->actionGeometry(m_action);
        }
        // actionGeometry is in the owner's coordinates; shifting it by the owner's global origin
        // gives screen coordinates.
        return area.translated(m_owner->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override
    {
        return m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_owner->isVisible() || !m_action->isVisible()) {
            state.invisible = true;
        }
        QAction* active = nullptr;
        if (auto* bar = qobject_cast<QMenuBar*>(m_owner)) {
            active = bar->activeAction();
        } else if (auto* menu = qobject_cast<QMenu*>(m_owner)) {
            active = menu->activeAction();
        }
        // Separators are neither focusable nor enabled; focus is reported for the owner's active
        // action only.
        state.focusable = !m_action->isSeparator();
        state.focused = active == m_action;
        // Hot tracking follows the owner's style hint, so every item of one owner reports the
        // same.
        state.hotTracked = m_owner->style()->styleHint(QStyle::SH_Menu_MouseTracking);
        state.disabled = m_action->isSeparator() || !m_action->isEnabled();
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        if (m_action->menu() != nullptr) {
            state.hasPopup = true;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        if (m_action->isSeparator()) {
            return {};
        }
        // An item with a submenu offers only "show menu", any other item only "press", and a
        // separator offers nothing.
        return {m_action->menu() != nullptr ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        // A disabled action ignores every request, whatever its name.
        if (!m_action->isEnabled()) {
            return;
        }
        if (name == pressAction()) {
            m_action->trigger();
        } else if (name == showMenuAction()) {
            // "Show menu" hides a submenu that is showing; otherwise the action becomes the active
            // action of the bar or menu.
            if (m_action->menu() != nullptr && m_action->menu()->isVisible()) {
                m_action->menu()->hide();
            } else if (auto* bar = qobject_cast<QMenuBar*>(m_owner)) {
                bar->setActiveAction(m_action);
            } else if (auto* menu = qobject_cast<QMenu*>(m_owner)) {
                menu->setActiveAction(m_action);
            }
        }
    }
    // No key bindings are reported for any action.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    static QString withoutMnemonic(QString text)
    {
        // "&Kopieren" is "Kopieren"; "&&" is a literal ampersand.
        QString plain;
        plain.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Each '&' that is not last is dropped and the next character kept, so "Drag && &Drop"
            // gives "Drag & Drop"; a trailing '&' stays.
            if (text[i] == u'&' && i + 1 < text.size()) {
                ++i;
            }
            plain += text[i];
        }
        return plain;
    }
    static QString mnemonic(const QString& text)
    {
        // Finds the first '&' followed by something other than '&', skipping "&&" pairs: "A&&B
        // &Cut" skips index 1 and yields Alt plus "C"; none found gives an empty string.
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == u'&') {
                if (text[i + 1] != u'&') {
                    return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) +
                           text[i + 1].toUpper();
                }
                ++i;
            }
        }
        return {};
    }

    QPointer<QWidget> m_owner;
    QPointer<QAction> m_action;
};

QAccessibleInterface* menuItemFactory(const QString& className, QObject* object)
{
    auto* action = qobject_cast<QAction*>(object);
    // Only objects whose class name is exactly QAction are answered here.
    if (action == nullptr || className != QLatin1String("QAction")) {
        return nullptr;
    }
    // The first associated menu or menu bar that also lists the action among its actions becomes
    // the owner; any other associated widget is passed over.
    for (QObject* associated : action->associatedObjects()) {
        auto* owner = qobject_cast<QWidget*>(associated);
        if ((qobject_cast<QMenu*>(owner) != nullptr || qobject_cast<QMenuBar*>(owner) != nullptr) &&
            owner->actions().contains(action)) {
            return new MenuItemAccessible(owner, action);
        }
    }
    // An action in no menu or menu bar gets no interface from this factory.
    return nullptr;
}

} // namespace

void installMenuItemAccessibility()
{
    QAccessible::installFactory(menuItemFactory); // no-op when installed already
}
