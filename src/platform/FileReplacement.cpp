// Whole-file replacement by rename, and the folder lock that serialises writers.
#include "platform/FileReplacement.h"

#include "platform/BoundedLock.h"
#include "platform/WholeWrite.h"
#include "platform/WritePermission.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folders this process holds locked, with their lock descriptors and nesting depth.
struct HeldLock {
    int fd = -1;
    int depth = 0;
};

std::recursive_mutex& lockMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::map<std::string, HeldLock>& heldLocks()
{
    static std::map<std::string, HeldLock> locks;
    return locks;
}

} // namespace

bool replaceFile(const std::string& target, std::string_view content, const struct stat* previous)
{
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.rfind('/');
    const std::string folder = parentFolder(target);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary name must fit where the name itself just fits: the name is cut for it.
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = longest > 0 ? static_cast<std::size_t>(longest) : 255;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        const std::string suffix =
            ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const std::size_t room = nameMax > suffix.size() + 1 ? nameMax - suffix.size() - 1 : 0;
        temporary = folder + "/." + name.substr(0, room) + suffix;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    if (previous) {
        // Owner first: changing it may clear set-id bits that the mode then restores.
        [[maybe_unused]] const int ignored = ::fchown(fd, previous->st_uid, previous->st_gid);
        ok = ::fchmod(fd, previous->st_mode & 07777) == 0;
    }
    ok = ok && writeAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

FolderLock::FolderLock(const std::string& path) : m_folder(parentFolder(path))
{
    lockMutex().lock();
    HeldLock* entry = nullptr;
    try {
        entry = &heldLocks()[m_folder];
    } catch (...) {
        lockMutex().unlock();
        throw;
    }
    HeldLock& held = *entry;
    if (held.depth++ > 0) {
        return;
    }
    // A folder stays the same file while kelta.ini is renamed over, so it carries the lock.
    held.fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Anyone who may read the folder can hold its lock. Past the wait the file is written
    // without it: the replacement by rename still keeps it whole.
    if (held.fd >= 0 && !lockExclusiveWaitingOnce(held.fd, m_folder)) {
        ::close(held.fd);
        held.fd = -1;
    }
}

FolderLock::~FolderLock()
{
    auto& locks = heldLocks();
    const auto found = locks.find(m_folder);
    if (--found->second.depth == 0) {
        if (found->second.fd >= 0) {
            ::close(found->second.fd); // also releases the lock
        }
        locks.erase(found);
    }
    lockMutex().unlock();
}
