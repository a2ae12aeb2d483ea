// Closing the main window: asking, then writing the settings back.
#include "app/Unit1.h"
#include "common/Common.h"
#include "controls/TAdvEdit.h"
#include "platform/DisplayPlatform.h"
#include "platform/MessageService.h"
#include "plugins/QtPluginMenu.h"
#include "tape/TapeWindow.h"
#include "ui/Guard.h"

#include <QGuiApplication>

void TForm1::FormCloseQuery(bool& canClose)
{
    if (!tapeLetsClose()) {
        canClose = false;
        return;
    }
    // A refusal cancels the close before anything is written.
    canClose = m_plugIns.DoCanClose(pluginWindow(), 0);
}

void TForm1::FormClose()
{
    m_closed = true;
    // The plug-ins are closed and released even when the settings cannot be written.
    runGuarded(this, [this] { writeSettings(); });
    if (m_tapeWindow) {
        m_tapeWindow->close(); // keeps its place for the next run
    }
    runGuarded(this, [this] { closePlugIns(); });
    if (!m_endedFromOutside) {
        askAboutPluginFailures(); // the plug-in is gone, but the next start can leave it off
    }
}

void TForm1::closeAtLostDisplay() noexcept
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_endedFromOutside = true;
    // Only the file and the plug-ins: any window or box now would wait for a display that
    // is gone. A failure is logged, never shown.
    try {
        writeSettings();
    } catch (const std::exception& failure) {
        m_services.logs->ErrorLog(std::string("Einstellungen beim Verlust der Anzeige nicht "
                                              "gespeichert: ") +
                                  failure.what());
    } catch (...) {
    }
    try {
        // Their failures are logged by the host; their code stays mapped until the end.
        makeCalls(CallMoment::Closing, {m_plugIns, m_pluginMenu.get(), pluginWindow()});
    } catch (...) {
    }
}

void TForm1::writeSettings()
{
    // Where the platform never tells the window's place, the stored one stays.
    std::optional<StoredPosition> position;
    if (platformReportsWindowPosition(QGuiApplication::platformName().toStdString())) {
        const QPoint shown = normalPosition();
        position = StoredPosition{shown.x(), shown.y()};
    }
    if (!m_store.write(m_settings, position, AdvEdit1->text().toStdString()) &&
        !m_store.writeFailure().empty()) {
        if (m_endedFromOutside) {
            // The session is ending: no box that nobody can answer, but a trace.
            m_services.logs->ErrorLog("Die Einstellungen konnten beim Beenden von außen nicht in "
                                      "der Datei \"" +
                                      m_paths.ConfigFile + "\" gespeichert werden. " +
                                      m_store.writeFailure());
            return;
        }
        // Every change of the run would be lost without a word otherwise.
        m_services.messages->showMessage(
            "Fehler",
            "Die Einstellungen konnten nicht in der Datei \"" + m_paths.ConfigFile +
                "\" gespeichert werden. " + m_store.writeFailure() +
                "\r\n\r\nDie Änderungen dieser Sitzung gehen verloren.",
            MessageIcon::Warning);
    }
}
