// Hands an address to the desktop's URL handler.
#include "platform/QtUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

int QtUrlOpener::open(const std::string& address)
{
    // StrictMode: an address that is not a valid URL is refused, not guessed at.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return NoAssociationResult;
    }
    return QDesktopServices::openUrl(url) ? OpenedResult : NoAssociationResult;
}
