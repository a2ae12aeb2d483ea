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
    OpenFile file;
    file.fd = ::open(path.c_str(),
                     O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // A writer holds the lock for one short entry; someone holding it longer costs this
    // entry, never the program's time.
    if (!lockExclusiveWaitingOnce(file.fd, path)) {
        return false;
    }
    if (mode == AppendMode::EmptyFirst) {
        // Through the descriptor: only the file that was opened and checked is emptied.
        [[maybe_unused]] const int ignored = ::ftruncate(file.fd, 0);
    }
    ::lseek(file.fd, 0, SEEK_END);
    [[maybe_unused]] const bool written = writeAll(file.fd, bytes); // not reported
    return true;
}
