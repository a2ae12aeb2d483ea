// Builds the main window in a temporary program folder with recorded message boxes,
// a fixed clock and German regional settings.
#pragma once

#include "app/Unit1.h"
#include "common/Common.h"
#include "platform/DynamicLibrary.h"
#include "platform/QtClipboard.h"
#include "platform/SystemColours.h"
#include "support/CountingSystemInfo.h"
#include "support/FakeHttpFetcher.h"
#include "support/FixedClock.h"
#include "support/RecordingMessageService.h"
#include "support/RecordingUrlOpener.h"
#include "support/TemporaryFolder.h"

#include <QTest>

#include <memory>
#include <string>
#include <vector>

class FixedSystemColours final : public SystemColours {
public:
    Rgb systemColour(int index) const override { return {static_cast<uint8_t>(index), 0x22, 0x33}; }
};

struct FormFixture {
    FormFixture()
        : logs(folder.path(), RegionalSettings::German(),
               std::make_shared<FixedClock>(2010, 12, 24, 14, 5, 9))
    {
        folder.write("kelta.chm", "");
        logs.setStartLogDenied([this] { ++startLogDenials; });
    }

    // Starts the window; FormCreate runs inside.
    TForm1& start()
    {
        FormServices services;
        services.messages = &messages;
        services.logs = &logs;
        services.systemColours = &systemColours;
        services.regional = RegionalSettings::German();
        services.clock = std::make_shared<FixedClock>(2010, 12, 24, 14, 5, 9);
        services.commonControlsVersion = [this] {
            return widgetsVersion;
        };
        services.arguments = arguments;
        services.programFolder = folder.path();
        services.dataFolder = dataFolder;
        services.libraries = &libraries;
        services.clipboard = clipboard;
        services.urls = &urls;
        services.systemInfo = &systemInfo;
        services.http = http;
        services.help = help;
        services.systemTrayAvailable = [this] {
            return trayAvailable;
        };
        services.showRequestPath = [this] {
            return showRequestPath;
        };
        form = std::make_unique<TForm1>(settings, paths, std::move(services));
        return *form;
    }

    // Starts the window, rounding results to ROUND places, and shows it; true once it is the
    // active window, which keys need.
    [[nodiscard]] bool startShown(int round)
    {
        start();
        settings.Round = round;
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }

    std::string config() const { return folder.read("kelta.ini"); }

    TemporaryFolder folder;
    RecordingMessageService messages;
    FixedSystemColours systemColours;
    LogFiles logs;
    DlLibraryLoader libraries;
    QtClipboard systemClipboard;
    Clipboard* clipboard = &systemClipboard;
    RecordingUrlOpener urls;
    CountingSystemInfo systemInfo;
    FakeHttpFetcher fakeHttp;
    HttpFetcher* http = &fakeHttp; // no window test reaches the network unless it says so
    bool trayAvailable = true;
    std::string showRequestPath; // empty: no way back but the tray
    HelpViewer* help = nullptr;
    int startLogDenials = 0;
    LibraryVersion widgetsVersion{5, 82};
    std::string dataFolder; // empty: kelta.ini beside the program
    std::vector<std::string> arguments{"/opt/fiskalo/fiskalo"};
    AppSettings settings;
    ProgramPaths paths;
    std::unique_ptr<TForm1> form;
};
