// Reads qVersion() of the loaded Qt library.
#include "platform/QtLibraryVersion.h"

#include <QString>
#include <QStringList>

LibraryVersion runningWidgetsVersion()
{
    // For example, "6.5.3" gives the parts "6", "5" and "3": major 6, minor 5, and the patch part
    // is ignored.
    const QStringList parts = QString::fromLatin1(qVersion()).split(QLatin1Char('.'));
    if (parts.size() < 2) {
        return {};
    }
    bool majorRead = false;
    bool minorRead = false;
    const int major = parts.at(0).toInt(&majorRead);
    const int minor = parts.at(1).toInt(&minorRead);
    // A text that is too short or not numeric gives a default LibraryVersion.
    if (!majorRead || !minorRead) {
        return {};
    }
    return {major, minor};
}
