// QAction entries under the main window's "PlugIns" menu.
#include "plugins/QtPluginMenu.h"

#include <QAction>
#include <QMenu>

QtPluginMenu::QtPluginMenu(QMenu& menu, std::function<void(QAction*)> clicked)
    : m_menu(menu), m_clicked(std::move(clicked))
{}

void QtPluginMenu::show()
{
    m_menu.menuAction()->setVisible(true);
}

PluginMenu::Item QtPluginMenu::addEntry(const std::string& caption, const std::string& hint,
                                        int32_t tag)
{
    // Owned by the menu, so entries not freed at closing still go with the window.
    auto* action = new QAction(QString::fromUtf8(caption), &m_menu);
    action->setStatusTip(QString::fromUtf8(hint));
    action->setToolTip(QString::fromUtf8(hint));
    action->setData(tag);
    // The lambda holds its own copy of the click handler and the action pointer; with the menu as
    // context, the connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, &m_menu, [clicked = m_clicked, action] {
        if (clicked) {
            clicked(action);
        }
    });
    m_menu.addAction(action);
    return action;
}

PluginMenu::Item QtPluginMenu::addSeparator()
{
    auto* separator = new QAction(&m_menu);
    separator->setSeparator(true);
    // Separators carry tag 0 in data(), the same place where entries carry their tag.
    separator->setData(0);
    m_menu.addAction(separator);
    return separator;
}

void QtPluginMenu::remove(Item item)
{
    // This only takes the entry off the menu; the QAction still belongs to the menu and lives
    // until free deletes it.
    m_menu.removeAction(static_cast<QAction*>(item));
}

void QtPluginMenu::free(Item item)
{
    delete static_cast<QAction*>(item);
}
