// POSIX implementation of the locked append used by the logs.
#include "platform/LockedAppend.h"

#include "platform/WritePermission.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool AppendLocked(const std::string& path, std::string_view bytes, AppendMode mode)
{
    if (!MayWriteFile(path)) {
        return false;
    }
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
        return false;
    }
    // Blocking is fine: another writer holds the lock only for one short entry.
    while (::flock(file, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (mode == AppendMode::EmptyFirst) {
        [[maybe_unused]] const int ignored = ::ftruncate(file, 0);
    }
    ::lseek(file, 0, SEEK_END);
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    ::close(file); // also releases the lock
    return true;
}
