// The "PlugIns" menu of the main window as the plug-in host fills it: one QAction per entry.
#pragma once

#include "plugins/PluginHost.h"

#include <functional>

class QAction;
class QMenu;

class QtPluginMenu final : public PluginMenu {
public:
    // clicked runs for every picked entry; the entry's tag is its data() as int.
    QtPluginMenu(QMenu& menu, std::function<void(QAction*)> clicked);

    void show() override;
    Item addEntry(const std::string& caption, const std::string& hint, int32_t tag) override;
    Item addSeparator() override;
    void remove(Item item) override;
    void free(Item item) override;

private:
    QMenu& m_menu;
    std::function<void(QAction*)> m_clicked;
};
