// open with O_NOFOLLOW | O_NONBLOCK and fstat on the descriptor: what is checked is what is used.
#include "platform/RegularFile.h"

#include "platform/WholeWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes its descriptor when the scope ends, so every early return below releases it; a failed
// open (-1) is held too and never closed, and copying is deleted so no descriptor can be closed
// twice.
class Descriptor final {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

    // The size of the regular file behind it; nothing for anything else.
    std::optional<off_t> regularSize() const
    {
        // fstat on the open descriptor, not stat on the path, so the type checked belongs to the
        // very file that was opened.
        struct stat info {};
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            return std::nullopt;
        }
        return info.st_size;
    }

private:
    int m_fd;
};

// O_NOFOLLOW fails the open on a final symbolic link, O_NONBLOCK keeps the open from waiting on a
// FIFO, and O_NOCTTY keeps a terminal from becoming the controlling one.
constexpr int SafeFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

} // namespace

bool replaceRegularFile(const std::string& path, std::string_view text)
{
    // O_CREAT without O_TRUNC: truncating at open would empty whatever it opened before its type
    // is checked.
    const Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | SafeFlags, 0600));
    // Emptied only once it is known to be a regular file.
    if (!file.regularSize() || ::ftruncate(file.get(), 0) != 0) {
        return false;
    }
    return writeAll(file.get(), text);
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes)
{
    const Descriptor file(::open(path.c_str(), O_RDONLY | SafeFlags));
    const std::optional<off_t> size = file.regularSize();
    // A file larger than maxBytes is refused before any read; with maxBytes 0 only an empty file
    // passes.
    if (!size || static_cast<std::size_t>(*size) > maxBytes) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than treated as failure.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > maxBytes) {
            return std::nullopt; // grew while being read
        }
    }
}

bool isOtherThanRegularFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool removeEntry(const std::string& path)
{
    if (::unlink(path.c_str()) == 0) {
        return true;
    }
    // unlink on a directory fails with EISDIR on Linux or EPERM under POSIX; only then is rmdir
    // tried, which removes only an empty folder.
    return (errno == EISDIR || errno == EPERM) && ::rmdir(path.c_str()) == 0;
}
