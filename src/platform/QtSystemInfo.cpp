// Adds the screen depth and the Qt version to the Linux facts.
#include "platform/QtSystemInfo.h"

#include "platform/QtLibraryVersion.h"

#include <QGuiApplication>
#include <QScreen>

SystemFacts QtSystemInfo::facts() const
{
    SystemFacts facts = m_linux.facts();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        facts.colourDepth = screen->depth();
    }
    const LibraryVersion version = runningWidgetsVersion();
    facts.widgetsMajor = version.major;
    facts.widgetsMinor = version.minor;
    return facts;
}
