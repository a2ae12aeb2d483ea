// Whether a plug-in folder or file may be loaded, as OpenSSH judges ~/.ssh: the file and
// every folder above it up to / belong to this user or to root and no one else may write
// them. The path is walked one step at a time on open descriptors, so what is judged is
// what is used: no link or folder can be swapped between the check and the load.
#pragma once

#include <string>
#include <utility>

// The outcome of opening a path for trusted use.
class TrustedFile {
public:
    TrustedFile() = default;
    TrustedFile(int fd, std::string reason, bool missing)
        : m_fd(fd), m_reason(std::move(reason)), m_missing(missing)
    {}
    // A file: its descriptor, and the judged folder it was opened from with its name there.
    TrustedFile(int fd, int folder, std::string name)
        : m_fd(fd), m_folder(folder), m_name(std::move(name))
    {}
    ~TrustedFile();
    TrustedFile(TrustedFile&& other) noexcept;
    TrustedFile& operator=(TrustedFile&& other) noexcept;
    TrustedFile(const TrustedFile&) = delete;
    TrustedFile& operator=(const TrustedFile&) = delete;

    // Open for reading (a regular file) or O_PATH (a folder); -1 unless trusted.
    int fd() const { return m_fd; }
    // Why it is not trusted, in German, with the command that fixes it; empty when trusted
    // or missing.
    const std::string& reason() const { return m_reason; }
    // The path as given names nothing (not reached through a link: a link into nothing is
    // refused with a reason).
    bool missing() const { return m_missing; }
    // Hands the descriptor over; the caller closes it.
    int release();
    // For a file: the folder (O_PATH) it lies in, handed over like release(); -1 for a folder.
    int releaseFolder();
    // For a file: its own name in that folder, no link.
    const std::string& name() const { return m_name; }

private:
    int m_fd = -1;
    int m_folder = -1;
    std::string m_name;
    std::string m_reason;
    bool m_missing = false;
};

// Opens path (a regular file or a folder) after judging every step of it. A path that
// cannot be judged (too many or too long links, a step that vanishes, no /proc) is refused.
TrustedFile openTrusted(const std::string& path);

// Empty when path may be trusted (or does not exist, so nothing would load from it);
// otherwise why not, in German, with the command that fixes it.
std::string untrustedReason(const std::string& path);
