// The main window's side of the plug-ins: loading at start-up, first activation, the
// "PlugIns" menu's clicks and the release at closing.
#include "app/Unit1.h"
#include "help/HelpViewer.h"
#include "plugins/HostProfile.h"
#include "plugins/QtPluginMenu.h"
#include "plugins/Unit_dll_liste.h"
#include "ui/DialogLaunch.h"
#include "ui/Guard.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

void* TForm1::pluginWindow()
{
    return static_cast<void*>(static_cast<QMainWindow*>(this));
}

void TForm1::loadPlugIns()
{
    startLog("Lade PlugIns... ", true);
    const bool disabled = m_store.plugInsSwitchedOff();
    m_plugIns.setPlugInsDisabled(disabled);
    startLog(disabled ? "PlugIns sind deaktiviert\r\n" : "PlugIns sind aktiviert\r\n");

    m_pluginMenu = std::make_unique<QtPluginMenu>(*addin1, [this](QAction* entry) {
        runGuarded(this, [this, entry] { PlugInMenuClick(entry); });
        askAboutPluginFailures();
    });
    prepareForPlugIns(
        {m_plugIns, *m_services.messages, *m_services.logs, m_paths.ConfigFile, m_pluginFailures});
    // Without a known program folder nothing is loaded, least of all from the current one.
    if (!m_paths.ProgramFolder.empty()) {
        m_plugIns.LoadPlugIns(m_paths.ProgramFolder, m_paths.ConfigFile, m_services.userFolder);
    }
    makeCalls(CallMoment::StartUp, {m_plugIns, m_pluginMenu.get(), pluginWindow()});
    startLog("ok\r\n");
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        runGuarded(this, [this] { FormActivate(); });
        askAboutPluginFailures();
    }
    return QMainWindow::event(event);
}

void TForm1::FormActivate()
{
    if (!m_firstActivation) {
        return;
    }
    // Cleared before the call: a plug-in that opens a window in it reactivates us when
    // that window closes, and must not be notified a second time.
    m_firstActivation = false;
    makeCalls(CallMoment::FirstActivation, {m_plugIns, m_pluginMenu.get(), pluginWindow()});
}

void TForm1::PlugInMenuClick(QAction* sender)
{
    const int32_t tag = sender->data().toInt();
    if (tag != InstalledPlugInsTag) {
        m_plugIns.PlugInMenuClick(tag, pluginWindow());
        return;
    }
    // Created outside the guarded block: a failure here goes to the exception event.
    auto dialog = std::make_unique<TDLLList>(m_plugIns, m_dllListState, this);
    dialog->setSwitchOn([this](const std::string& path) {
        return askToSwitchOnPlugIn(*m_services.messages, m_paths.ConfigFile, path);
    });
    if (m_services.help != nullptr) {
        dialog->setHelp([this] {
            runGuarded(this, [this] { m_services.help->showTopic(DLLListHelpContext); });
        });
    }
    DialogLaunch::unlogged(std::move(dialog),
                           [](QDialog& list) { static_cast<TDLLList&>(list).fill(); });
}

void TForm1::askAboutPluginFailures()
{
    if (!m_pluginFailures.pending.empty()) {
        runGuarded(this, [this] {
            askAboutFailedPlugins(*m_services.messages, m_paths.ConfigFile, m_pluginFailures);
        });
    }
}

void TForm1::closePlugIns()
{
    makeCalls(CallMoment::Closing, {m_plugIns, m_pluginMenu.get(), pluginWindow()});
    if (m_pluginMenu) {
        m_plugIns.FreePlugInMenu(*m_pluginMenu);
    }
    m_plugIns.UnloadPlugIns();
}
