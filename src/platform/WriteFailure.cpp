// German reasons for the usual ways a write fails.
#include "platform/WriteFailure.h"

#include <cerrno>
#include <sys/stat.h>

// Maps the errno values a write usually fails with to one German sentence each; ENOENT and ENOTDIR
// share a sentence, as do EACCES and EPERM.
std::string writeFailureReason(int error)
{
    switch (error) {
    case ENOSPC:
        return "Der Datenträger ist voll.";
    case EDQUOT:
        return "Der zugeteilte Speicherplatz ist ausgeschöpft.";
    case ENOENT:
    case ENOTDIR:
        return "Der Ordner existiert nicht mehr.";
    case EISDIR:
        return "An Stelle der Datei steht ein Ordner.";
    case EACCES:
    case EPERM:
        return "Der Zugriff wurde verweigert.";
    case EROFS:
        return "Das Dateisystem ist schreibgeschützt.";
    case ENOMEM:
        return "Der Arbeitsspeicher reicht nicht aus.";
    case EIO:
        return "Beim Schreiben ist ein Ein-/Ausgabefehler aufgetreten.";
    default:
        // Any other value is shown by its number, so an unknown 9999 gives "Systemfehler 9999.".
        return "Systemfehler " + std::to_string(error) + ".";
    }
}

bool markedReadOnly(const std::string& path)
{
    struct stat info {};
    // A path that stat cannot read counts as unmarked, so a missing file is never read-only; mode
    // 0444 has no write bit and is marked.
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::string notARegularFileReason(unsigned int mode)
{
    // A directory reuses the EISDIR sentence, so both ways of finding it word it alike; unknown
    // kinds get the last, general sentence.
    if (S_ISDIR(mode)) {
        return writeFailureReason(EISDIR);
    }
    if (S_ISFIFO(mode)) {
        return "An Stelle der Datei steht eine benannte Pipe.";
    }
    if (S_ISSOCK(mode)) {
        return "An Stelle der Datei steht ein Socket.";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "An Stelle der Datei steht eine Gerätedatei.";
    }
    return "An Stelle der Datei steht keine gewöhnliche Datei.";
}
