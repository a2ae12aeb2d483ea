// Program entry: the application, the main window and the message loop.
#include "app/Unit1.h"
#include "common/Common.h"
#include "help/HelpWindow.h"
#include "platform/DataFolder.h"
#include "platform/DisplayPlatform.h"
#include "platform/DynamicLibrary.h"
#include "platform/EndingSignals.h"
#include "platform/ModuleHttpFetcher.h"
#include "platform/NetworkModule.h"
#include "platform/ProgramLocation.h"
#include "platform/QtClipboard.h"
#include "platform/QtLibraryVersion.h"
#include "platform/QtMessageService.h"
#include "platform/QtSystemColours.h"
#include "platform/QtSystemInfo.h"
#include "platform/QtUrlOpener.h"
#include "platform/ShowRequest.h"
#include "ui/ProgramStyle.h"
#include "ui/TApplication.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

#include "ProgramIconPixels.inc"

// The icon from pixels compiled in: no image file to decode, no image plug-in to load.
QIcon programIcon()
{
    const QImage pixels(reinterpret_cast<const uchar*>(ProgramIconPixels), ProgramIconSize,
                        ProgramIconSize, ProgramIconSize * 4, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(pixels));
}

bool hasDisplay()
{
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

// Qt ends the process with exit() when the display goes away (a logout that ends the X
// server before its clients): the window still closes as far as it can without one.
TForm1* formAtExit = nullptr;

void closeFormAtExit()
{
    if (formAtExit != nullptr) {
        formAtExit->closeAtLostDisplay();
    }
}

int runProgram(int argc, char** argv)
{
    rememberProgramArgument(argc > 0 ? argv[0] : nullptr);
    // "/zeigen", or a plain start of the same program, brings back a window hidden in the tray.
    if (showHiddenWindowInstead(argc, argv, std::getenv, runningProgramFolder)) {
        return 0;
    }
    ApplicationArguments qtArguments(argc, argv,
                                     [](const char* name) { return std::getenv(name); });
    TApplication application(qtArguments.count(), qtArguments.values());
    // The window may be hidden in the tray while a message box closes; the program ends
    // only when the main window closes.
    TApplication::setQuitOnLastWindowClosed(false);
    application.setApplicationName(QStringLiteral("Fiskalo"));
    application.setTitle("Fiskalo");
    TApplication::setStyle(new ProgramStyle);
    TApplication::setWindowIcon(programIcon());

    QtMessageService messages;
    application.setMessageService(&messages);
    QtSystemColours systemColours;

    LogFiles& logs = programLogs();
    logs.setStartLogDenied([&messages] {
        messages.showMessage("Fiskalo",
                             "Die angeforderte Start-Protokollierung konnte nicht vollständig "
                             "durchgeführt werden (Zugriff auf StartLog.txt verweigert)",
                             MessageIcon::None);
    });

    FormServices services;
    services.messages = &messages;
    services.logs = &logs;
    services.systemColours = &systemColours;
    services.regional = logs.regionalSettings(); // read once, for the logs and the window
    services.clock = std::make_shared<SystemClock>();
    services.commonControlsVersion = runningWidgetsVersion;
    services.arguments.assign(argv, argv + argc);
    services.programFolder = runningProgramFolder();
    services.dataFolder = logs.folder(); // decided once, for the logs and kelta.ini
    services.userFolder = perUserDataFolder(std::getenv);
    DlLibraryLoader libraries;
    // A plug-in's code stays mapped until the window and every widget a plug-in may have
    // left in it are gone: the loader outlives the window below.
    DlLibraryLoader plugInLibraries(DlLibraryLoader::Unmapping::WithLoader);
    services.libraries = &plugInLibraries;
    QtClipboard clipboard;
    services.clipboard = &clipboard;
    QtUrlOpener urls;
    services.urls = &urls;
    QtSystemInfo systemInfo;
    services.systemInfo = &systemInfo;
    // The network module is loaded with the first update check.
    ModuleHttpFetcher http(libraries, services.programFolder + NetworkModuleFile);
    services.http = &http;
    if (const char* address = std::getenv("FISKALO_UPDATE_URL")) {
        services.updateAddress = address; // a mirror of the update-information file
    }
    services.systemTrayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
    services.showRequestPath = [] {
        return showRequestSocketPath(std::getenv);
    };

    // Before the window: the plug-in call marker passes these signals on to us.
    constexpr unsigned EndingBoundSeconds = 5;
    const int endingSignals = EndingSignals::install(EndingBoundSeconds);

    AppSettings settings;
    ProgramPaths paths;
    HelpWindowViewer help([&paths] { return paths.HelpFile; });
    services.help = &help;
    try {
        TForm1 form(settings, paths, std::move(services));
        if (form.terminationRequested()) {
            return 0;
        }
        form.placeFrameBeforeShowing();
        form.show();
        std::unique_ptr<QSocketNotifier> ending;
        if (endingSignals >= 0) {
            ending = std::make_unique<QSocketNotifier>(endingSignals, QSocketNotifier::Read);
            QObject::connect(ending.get(), &QSocketNotifier::activated, &form, [&form] {
                EndingSignals::drain();
                form.closeAsEnded();
            });
        }
        formAtExit = &form;
        struct Forget {
            ~Forget() { formAtExit = nullptr; }
        } forget; // however exec() ends here, the window is gone after it
        static const bool registered = std::atexit(closeFormAtExit) == 0;
        (void)registered;
        TApplication::exec();
    } catch (const std::exception& failure) {
        application.showException(failure);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!hasDisplay()) {
        std::fputs("fiskalo: Keine grafische Sitzung gefunden (DISPLAY ist nicht gesetzt); "
                   "das Programm braucht einen X- oder Wayland-Bildschirm.\n",
                   stderr);
        return 1;
    }
    return runProgram(argc, argv);
}
