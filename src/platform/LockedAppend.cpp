// POSIX implementation of the locked append used by the logs.
#include "platform/LockedAppend.h"

#include "platform/BoundedLock.h"
#include "platform/WholeWrite.h"
#include "platform/WritePermission.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct OpenFile {
    int fd = -1;
    ~OpenFile()
    {
        if (fd >= 0) {
            ::close(fd); // also releases the lock
        }
    }
};

} // namespace

bool appendLocked(const std::string& path, std::string_view bytes, AppendMode mode)
{
    if (!mayWriteFile(path)) {
        return false;
    }
    // A link is not followed (it could point at any file the user may write), and a named
    // pipe or device must not block the open: only a regular file of this name is a log.
    // A new log is the user's alone: no one else reads it or can hold its lock.
    OpenFile file;
    file.fd = ::open(path.c_str(),
                     O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                     0600);
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // A writer holds the lock for one short entry. Someone who holds it longer costs the run
    // one wait; after it the entry is written without the lock, appended in one write.
    [[maybe_unused]] const bool locked = lockExclusiveWaitingOnce(file.fd, path);
    if (mode == AppendMode::EmptyFirst) {
        // Through the descriptor: only the file that was opened and checked is emptied.
        [[maybe_unused]] const int ignored = ::ftruncate(file.fd, 0);
    }
    const off_t before = ::lseek(file.fd, 0, SEEK_END);
    if (!writeAll(file.fd, bytes) && before >= 0) {
        // A full disk: the entry goes whole or not at all, never a half line.
        [[maybe_unused]] const int ignored = ::ftruncate(file.fd, before);
    }
    return true;
}
