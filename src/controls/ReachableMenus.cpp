// Greyed menu items within the keyboard's reach.
#include "controls/ReachableMenus.h"

#include "controls/MenuItemAccessible.h"
#include "controls/SpokenResult.h"

#include <QApplication>
#include <QMenu>
#include <QProxyStyle>

namespace {

class ReachableDisabledItems final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QStyle* menuStyle()
{
    static ReachableDisabledItems* const style = [] {
        auto* made = new ReachableDisabledItems;
        made->setParent(qApp); // ends with the application
        return made;
    }();
    return style;
}

} // namespace

void letDisabledItemsBeReached(QMenu* menu)
{
    installMenuItemAccessibility();
    // Decided at opening: nothing is made at start-up, and only for a screen reader.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        if (screenReaderListens() && menu->style() != menuStyle()) {
            menu->setStyle(menuStyle());
        }
    });
}
