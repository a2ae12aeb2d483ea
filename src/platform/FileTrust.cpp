// The path walked from / one name at a time with openat(O_PATH | O_NOFOLLOW): each folder
// is judged on its descriptor before the next name is looked up in it, a link is read and
// its target walked the same way, and the file is opened from the folder that was judged.
#include "platform/FileTrust.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// As many links as the kernel follows in one lookup.
constexpr int MaxLinks = 40;
// Names looked up in all, links included: bounds the time a crafted chain can cost.
constexpr std::size_t MaxSteps = 65536;

// Appended to every reason from uncheckable(), so each path the walk cannot judge ends with the
// same remedy.
const char* const UncheckableFix =
    "; abhelfen mit: das PlugIn in einen eigenen Ordner ohne Verknüpfungen kopieren";

// Owns one descriptor, -1 meaning none, and closes it when destroyed or replaced; copying is
// deleted so no descriptor is closed twice.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// One judged step of the walk: its name in the folder above and the stat taken from its own
// descriptor, kept so that a later ".." can be checked against it.
struct Folder {
    std::string name; // empty for /
    struct stat info;
};

// Builds the path shown in messages from the judged chain, skipping root's empty name: folders /,
// home and u with name p give /home/u/p; only / and no name give /.
std::string shownPath(const std::vector<Folder>& folders, const std::string& name = {})
{
    std::string path;
    for (const Folder& folder : folders) {
        if (!folder.name.empty()) {
            path += "/" + folder.name;
        }
    }
    if (!name.empty()) {
        path += "/" + name;
    }
    return path.empty() ? std::string("/") : path;
}

// Empty when the owner is the effective user or root; otherwise the reason, with a chown and a
// chmod that fix it.
std::string ownerProblem(const std::string& path, const struct stat& info)
{
    if (info.st_uid == ::geteuid() || info.st_uid == 0) {
        return {};
    }
    return path + " gehört weder Ihnen noch root (Besitzer: Benutzernummer " +
           std::to_string(info.st_uid) + "); abhelfen mit: chown " + std::to_string(::geteuid()) +
           " " + path + " und chmod go-w " + path;
}

// A folder above the plug-ins may be writable by others only as /tmp is: sticky (no one
// removes or renames another's entry) and root's.
std::string judgeFolder(const std::string& path, const struct stat& info, bool holdsPlugins)
{
    if (std::string problem = ownerProblem(path, info); !problem.empty()) {
        return problem;
    }
    // Example: /tmp with mode 1777 owned by root is shared and stickyRoots, so it passes as a
    // folder on the way but is refused when it holds the plug-ins.
    const bool shared = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    const bool stickyRoots = (info.st_mode & S_ISVTX) != 0 && info.st_uid == 0;
    if (shared && (holdsPlugins || !stickyRoots)) {
        return path + " ist für andere beschreibbar; abhelfen mit: chmod go-w " + path;
    }
    return {};
}

// Like judgeFolder without the sticky exception: a file that others may write is refused.
std::string judgeFile(const std::string& path, const struct stat& info)
{
    if (std::string problem = ownerProblem(path, info); !problem.empty()) {
        return problem;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return path + " ist für andere beschreibbar; abhelfen mit: chmod go-w " + path;
    }
    return {};
}

bool sameFile(const struct stat& left, const struct stat& right)
{
    return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

// Splits on slashes, dropping the empty pieces from leading, doubled or trailing slashes, and puts
// the names in front of what is pending: pending c, d with x//y/ becomes x, y, c, d, so a link's
// target is walked before the rest.
void pushNames(std::deque<std::string>& pending, std::string_view path)
{
    std::vector<std::string> names;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        if (end > begin) {
            names.emplace_back(path.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    pending.insert(pending.begin(), names.begin(), names.end());
}

// m_folder is the descriptor of the folder reached so far and m_folders the judged chain from /
// down to it, so the two must change together.
class Walk {
public:
    explicit Walk(const std::string& path) : m_given(path) {}
    TrustedFile run();

private:
    TrustedFile refused(std::string reason) { return {-1, std::move(reason), false}; }
    TrustedFile uncheckable(const std::string& why)
    {
        return refused(m_given + " lässt sich nicht prüfen: " + why + UncheckableFix);
    }
    bool enterRoot();
    TrustedFile fileAt(int fd, const std::string& name, const struct stat& seen);

    std::string m_given;
    Descriptor m_folder;
    std::vector<Folder> m_folders; // from / to the folder m_folder holds
};

// Starts the chain afresh at /, both at the beginning and for an absolute link target; false when
// / cannot be opened or examined.
bool Walk::enterRoot()
{
    m_folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    m_folders.clear();
    m_folders.push_back({{}, {}});
    return m_folder.get() >= 0 && ::fstat(m_folder.get(), &m_folders.back().info) == 0;
}

TrustedFile Walk::run()
{
    std::string path = m_given;
    // A relative path is put under the current folder, so the walk always starts from / and judges
    // every folder above.
    if (!path.starts_with('/')) {
        char current[PATH_MAX];
        if (::getcwd(current, sizeof current) == nullptr) {
            return uncheckable("der aktuelle Ordner ist unbekannt");
        }
        path = std::string(current) + "/" + path;
    }
    if (!enterRoot()) {
        return uncheckable("/ lässt sich nicht öffnen");
    }
    // / itself must pass, with the sticky exception, before any name is looked up in it.
    if (std::string problem = judgeFolder("/", m_folders.back().info, false); !problem.empty()) {
        return refused(problem);
    }
    std::deque<std::string> pending;
    pushNames(pending, path);
    // links counts every link followed in the whole walk and is never reset; steps counts every
    // name taken, "." and ".." included.
    int links = 0;
    std::size_t steps = 0;
    while (!pending.empty()) {
        if (++steps > MaxSteps) {
            return uncheckable("der Pfad ist zu lang");
        }
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            // At / a ".." stays at /, as the kernel resolves it.
            if (m_folders.size() > 1) {
                // The folder above is the one judged on the way down, or the walk stops.
                Descriptor parent(::openat(m_folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                struct stat info {};
                // Popped first, so back() is the folder judged above this one, and the parent just
                // opened is compared with it.
                m_folders.pop_back();
                if (parent.get() < 0 || ::fstat(parent.get(), &info) != 0 ||
                    !sameFile(info, m_folders.back().info)) {
                    return uncheckable(shownPath(m_folders) +
                                       " wurde während der Prüfung verschoben");
                }
                m_folder.reset(parent.release());
            }
            continue;
        }
        // With O_PATH and O_NOFOLLOW a link is opened itself rather than followed, so its owner is
        // checked and its target read here.
        const int opened = ::openat(m_folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        // Saved at once: building the shown path allocates and may change errno.
        const int openError = errno;
        Descriptor step(opened);
        const std::string shown = shownPath(m_folders, name);
        if (opened < 0) {
            // A name that does not exist, reached without any link, means the path names nothing:
            // missing, with no reason; the same behind a link is refused.
            if (openError == ENOENT && links == 0) {
                return {-1, {}, true};
            }
            return uncheckable(openError == ENOENT ? shown + " fehlt"
                                                   : shown + ": " + std::strerror(openError));
        }
        struct stat info {};
        if (::fstat(step.get(), &info) != 0) {
            return uncheckable(shown + ": " + std::strerror(errno));
        }
        if (S_ISLNK(info.st_mode)) {
            // The link's folder was judged, so no one else put it there; its owner still
            // must be one we trust, as the kernel's protected_symlinks asks.
            if (info.st_uid != ::geteuid() && info.st_uid != 0) {
                return refused(shown +
                               " ist eine Verknüpfung, die weder Ihnen noch root gehört "
                               "(Besitzer: Benutzernummer " +
                               std::to_string(info.st_uid) + "); abhelfen mit: rm " + shown +
                               " und eine eigene Verknüpfung anlegen");
            }
            if (++links > MaxLinks) {
                return uncheckable("mehr als " + std::to_string(MaxLinks) +
                                   " Verknüpfungen hintereinander");
            }
            std::string target(PATH_MAX, '\0');
            // An empty name makes readlinkat read the link that the O_PATH descriptor itself
            // refers to.
            const ssize_t length = ::readlinkat(step.get(), "", target.data(), target.size());
            // A length filling the whole buffer may be cut short, and an empty target names
            // nothing, so both are refused.
            if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
                return uncheckable("das Ziel von " + shown + " lässt sich nicht lesen");
            }
            target.resize(static_cast<std::size_t>(length));
            // A relative target is resolved from the current folder, which is still the link's own
            // folder, since a link is never entered.
            if (target.starts_with('/') && !enterRoot()) {
                return uncheckable("/ lässt sich nicht öffnen");
            }
            pushNames(pending, target);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // A folder on the way gets the sticky exception; the last folder, the one holding the
            // plug-ins, is judged strictly after the loop or in fileAt.
            if (std::string problem = judgeFolder(shown, info, false); !problem.empty()) {
                return refused(problem);
            }
            m_folder.reset(step.release());
            m_folders.push_back({name, info});
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            return refused(shown +
                           " ist weder eine gewöhnliche Datei noch ein Ordner; abhelfen mit: "
                           "eine gewöhnliche Datei an ihre Stelle legen");
        }
        // A regular file with names still after it, as in /a/file/x, cannot be walked further.
        if (!pending.empty()) {
            return uncheckable(shown + " ist kein Ordner");
        }
        return fileAt(m_folder.get(), name, info);
    }
    // The path names a folder: the one plug-ins are searched in, so no sticky exception.
    if (std::string problem = judgeFolder(shownPath(m_folders), m_folders.back().info, true);
        !problem.empty()) {
        return refused(problem);
    }
    // The caller gets the O_PATH descriptor of the judged folder itself, and this Walk is left
    // without one.
    return {m_folder.release(), {}, false};
}

TrustedFile Walk::fileAt(int folder, const std::string& name, const struct stat& seen)
{
    const std::string shown = shownPath(m_folders, name);
    if (std::string problem = judgeFolder(shownPath(m_folders), m_folders.back().info, true);
        !problem.empty()) {
        return refused(problem);
    }
    // O_NONBLOCK and O_NOCTTY keep the open from waiting on a named pipe or taking a terminal if
    // the name was swapped for one.
    const int opened =
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    Descriptor file(opened);
    struct stat info {};
    if (opened < 0 || ::fstat(opened, &info) != 0) {
        const int error = errno;
        return uncheckable(shown + ": " + std::strerror(error));
    }
    // seen came from the O_PATH descriptor; a different device or inode means the name was
    // replaced between the two opens.
    if (!sameFile(info, seen)) {
        return uncheckable(shown + " wurde während der Prüfung ausgetauscht");
    }
    if (std::string problem = judgeFile(shown, info); !problem.empty()) {
        return refused(problem);
    }
    // The judged folder goes along with the name, so the caller can reach the file again relative
    // to what was checked.
    return TrustedFile(file.release(), m_folder.release(), name);
}

} // namespace

TrustedFile::~TrustedFile()
{
    for (const int fd : {m_fd, m_folder}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

TrustedFile::TrustedFile(TrustedFile&& other) noexcept
    : m_fd(other.release()), m_folder(other.releaseFolder()), m_name(std::move(other.m_name)),
      m_reason(std::move(other.m_reason)), m_missing(other.m_missing)
{}

TrustedFile& TrustedFile::operator=(TrustedFile&& other) noexcept
{
    if (this != &other) {
        // old takes over this object's descriptors and closes them at the end of the block; the
        // test above keeps a self-move from closing what it would take.
        TrustedFile old(std::move(*this)); // closes what this held
        m_fd = other.release();
        m_folder = other.releaseFolder();
        m_name = std::move(other.m_name);
        m_reason = std::move(other.m_reason);
        m_missing = other.m_missing;
    }
    return *this;
}

int TrustedFile::release()
{
    return std::exchange(m_fd, -1);
}

int TrustedFile::releaseFolder()
{
    return std::exchange(m_folder, -1);
}

TrustedFile openTrusted(const std::string& path)
{
    // An empty path counts as missing, with no reason, so untrustedReason returns empty for it.
    if (path.empty()) {
        return {-1, {}, true};
    }
    return Walk(path).run();
}

std::string untrustedReason(const std::string& path)
{
    // The temporary result closes its descriptors here; only the reason is kept, empty both when
    // trusted and when missing.
    return openTrusted(path).reason();
}
