// Each window of the program opened on screen with what it needs, by a name, for the tests
// that look at every window alike.
#pragma once

#include "PluginFixture.h"
#include "config/Unit_einstellungen.h"
#include "help/HelpViewer.h"
#include "info/Unit_about.h"
#include "platform/EmbeddedResource.h"
#include "plugins/Unit_dll_liste.h"
#include "tape/CalculationTape.h"
#include "tape/TapeWindow.h"

#include <QTest>

#include <memory>

// The names openWindow tells apart; a window added here needs a branch of its own in openWindow,
// which compares these strings exactly.
inline constexpr const char* WindowNames[] = {"Hauptfenster", "Einstellungen", "Über das Programm",
                                              "Installierte PlugIns", "Rechenstreifen"};

// Help viewer that ignores every topic, so the settings dialog can be built with a help viewer
// without any help ever being shown.
class NoHelp final : public HelpViewer {
public:
    void showTopic(int) override {}
};

// A window open on screen, with what it needs to live.
struct Opened {
    // Declared first, so it is destroyed last: the dialog in owned and the state objects below all
    // go before the main window and its folder.
    std::unique_ptr<PluginFixture> fixture;
    AppSettings settings;
    NoHelp help;
    TDLLListState listState;
    CalculationTape tape;
    // Holds the dialogs made here; it stays empty for the main window, which the fixture keeps
    // owning.
    std::unique_ptr<QWidget> owned;
    // Points either at owned's widget or at the fixture's main window, whichever was opened.
    QWidget* window = nullptr;
};

inline std::unique_ptr<Opened> openWindow(const QString& name)
{
    auto opened = std::make_unique<Opened>();
    opened->fixture = std::make_unique<PluginFixture>();
    // The plug-in dialog needs rows to show: one traced library and one without information, both
    // installed before start so they load.
    if (name == QStringLiteral("Installierte PlugIns")) {
        opened->fixture->install("TRACE.DLL", "PLUGIN01.DLL");
        opened->fixture->install("NONE.DLL", "PLUGIN02.DLL");
    }
    // The main window is started for every name, because the dialogs take the fixture's services
    // and the plug-in list takes form.PlugIns().
    TForm1& form = opened->fixture->start();
    if (name == QStringLiteral("Hauptfenster")) {
        opened->window = &form;
    } else if (name == QStringLiteral("Einstellungen")) {
        opened->owned = std::make_unique<TEinstellungen>(
            opened->settings, opened->fixture->systemColours, &opened->help, nullptr);
    } else if (name == QStringLiteral("Über das Programm")) {
        opened->owned = std::make_unique<TAbout>(
            AboutServices{opened->fixture->messages, opened->fixture->logs, opened->fixture->urls,
                          *opened->fixture->clipboard, opened->fixture->systemInfo, ',', nullptr,
                          [] {
                              // The resource factory hands out an empty pointer, so the about box
                              // gets no embedded resource.
                              return std::unique_ptr<EmbeddedResource>();
                          }},
            "2.1");
    } else if (name == QStringLiteral("Installierte PlugIns")) {
        // The list has the form as parent and is also held by owned; owned is destroyed before
        // fixture, so the list goes while its parent still exists.
        auto list = std::make_unique<TDLLList>(form.PlugIns(), opened->listState, &form);
        list->fill();
        opened->owned = std::move(list);
    } else if (name == QStringLiteral("Rechenstreifen")) {
        // One tape line, so the tape window has a row to show.
        opened->tape.append(
            {"24.12.2010 14:05:09", "1234,56", "19", "234,57", "1469,13", "Brutto"});
        TapeWindowServices services;
        services.clipboard = opened->fixture->clipboard;
        services.messages = &opened->fixture->messages;
        opened->owned = std::make_unique<TapeWindow>(opened->tape, services);
    }
    if (opened->owned) {
        opened->window = opened->owned.get();
    }
    opened->window->show();
    // A window that is not exposed in time yields null, which lets the caller fail the test
    // instead of inspecting a hidden window.
    if (!QTest::qWaitForWindowExposed(opened->window)) {
        return nullptr;
    }
    return opened;
}
