// Hands an address to the desktop's URL handler.
#include "platform/QtUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

int QtUrlOpener::open(const std::string& address)
{
    // Callers check where an address leads before it comes here; the rest is read as a
    // browser would, so a blank in a file name goes out as %20.
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return NoAssociationResult;
    }
    return QDesktopServices::openUrl(url) ? OpenedResult : NoAssociationResult;
}
