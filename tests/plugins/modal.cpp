// A test plug-in built with Qt: its menu click opens a modal box and waits in it; with
// FISKALO_TEST_TIMER_CRASH set its own timer crashes after _DoCreate has returned; with
// FISKALO_TEST_ASK_ON_CLOSE set _DoCanClose asks whether to save and refuses unless "Ja".
#include "fiskalo_plugin.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

int* volatile nowhere = nullptr;

void crashFromTimer()
{
    *nowhere = 1;
}

} // namespace

FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint)
{
    std::snprintf(caption, FISKALO_MENU_TEXT_SIZE, "%s", "&Modal");
    std::snprintf(hint, FISKALO_MENU_TEXT_SIZE, "%s", "");
}

FISKALO_PLUGIN_EXPORT void _DoCreate(void* window, int32_t, const char*)
{
    if (const char* delay = std::getenv("FISKALO_TEST_TIMER_CRASH")) {
        QTimer::singleShot(std::atoi(delay), static_cast<QMainWindow*>(window), &crashFromTimer);
    }
}

FISKALO_PLUGIN_EXPORT void _DoMenuClick(void* window, const char*)
{
    QMessageBox::information(static_cast<QMainWindow*>(window), QStringLiteral("Modal"),
                             QStringLiteral("Ein Fenster des PlugIns"));
}

FISKALO_PLUGIN_EXPORT unsigned char _DoCanClose(void* window, int32_t, const char*)
{
    if (std::getenv("FISKALO_TEST_ASK_ON_CLOSE") == nullptr) {
        return 1;
    }
    return QMessageBox::question(static_cast<QMainWindow*>(window), QStringLiteral("Notizen"),
                                 QStringLiteral("Notizen speichern?")) == QMessageBox::Yes
               ? 1
               : 0;
}
