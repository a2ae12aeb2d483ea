// The show request over a Unix socket.
#include "platform/ShowRequest.h"

#include "text/Ascii.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Fills a Unix socket address; false for an empty path or one that does not fit sun_path together
// with its terminating zero, which is copied with it.
bool makeAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int connectSocket(const std::string& path)
{
    sockaddr_un address;
    if (!makeAddress(path, address)) {
        return -1;
    }
    // A blocking socket: connect succeeds only when some process listens at the path and fails at
    // once otherwise.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string showRequestSocketPath(const std::function<const char*(const char*)>& environment)
{
    // Without an environment function, or with XDG_RUNTIME_DIR unset or relative, there is no
    // socket path.
    const char* folder = environment ? environment("XDG_RUNTIME_DIR") : nullptr;
    if (folder == nullptr || folder[0] != '/') {
        return {};
    }
    // Only a folder of this user's that nobody else can enter.
    struct stat info {};
    if (::stat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0) {
        return {};
    }
    return std::string(folder) + "/fiskalo-zeigen";
}

std::string programShowRequestPath(const std::string& userPath, const std::string& programFolder)
{
    if (userPath.empty() || programFolder.empty()) {
        return {};
    }
    // FNV-1a: a short, fixed-length name for any folder that fits a socket address.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char byte : programFolder) {
        hash = (hash ^ byte) * 1099511628211ULL;
    }
    char name[20];
    std::snprintf(name, sizeof name, "-%016llx", static_cast<unsigned long long>(hash));
    return userPath + name;
}

bool showHiddenWindowInstead(int argc, const char* const* argv,
                             const std::function<const char*(const char*)>& environment,
                             const std::function<std::string()>& programFolder)
{
    // A start without arguments asks only a run from the same program folder; when the runtime
    // folder is unusable the path is empty and the connect fails in makeAddress, so false is
    // returned.
    if (argc == 1) {
        return sendShowRequest(
            programShowRequestPath(showRequestSocketPath(environment), programFolder()));
    }
    for (int index = 1; index < argc; ++index) {
        if (equalsIgnoringAsciiCase(argv[index], "/zeigen")) {
            return sendShowRequest(showRequestSocketPath(environment));
        }
    }
    return false;
}

bool sendShowRequest(const std::string& path)
{
    const int fd = connectSocket(path);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

ShowRequestSocket::ShowRequestSocket(const std::string& path)
{
    sockaddr_un address;
    if (!makeAddress(path, address)) {
        return;
    }
    // Non-blocking, so accept in takeRequest returns at once when no connection waits.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return;
    }
    const auto bindTo = [&] {
        return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    };
    bool bound = bindTo();
    // EADDRINUSE means an entry already exists at the path; it is removed and bound again only if
    // nothing answers a connect there.
    if (!bound && errno == EADDRINUSE) {
        // Another hidden program that answers is asked to show (the user then sees one of
        // the two); a socket nobody answers was left by a program that ended.
        if (!sendShowRequest(path)) {
            ::unlink(path.c_str());
            bound = bindTo();
        }
    }
    // A backlog of 4 pending connections; each one is a request, and takeRequest takes one per
    // call.
    if (!bound || ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    // Set only after listen succeeded, so m_fd -1 means not listening and the destructor unlinks
    // only a path this object bound itself.
    m_fd = fd;
    m_path = path;
}

ShowRequestSocket::~ShowRequestSocket()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
}

bool ShowRequestSocket::takeRequest()
{
    if (m_fd < 0) {
        return false;
    }
    // The connection carries no data; accepting and closing it is the whole request.
    const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
        return false;
    }
    ::close(connection);
    return true;
}
