// The facts of this computer that the about box lists, and where they come from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A locale's language as its three names; an empty name is one the locale does not give.
struct LanguageNames {
    std::string fullName;     // "Deutsch (Deutschland)"
    std::string abbreviation; // "DEU"
    std::string nativeName;   // "Deutsch"
    std::string localeName;   // "de_DE.UTF-8", the locale the names were asked of
};

struct SystemFacts {
    std::string systemName; // empty when no name is known
    // The operating system's version; empty when it cannot be read.
    struct Version {
        uint32_t major = 0;
        uint32_t minor = 0;
        uint32_t build = 0;
        std::string extra;
        uint32_t platformId = 0;
    };
    std::optional<Version> version;
    std::optional<std::string> windowsFolder;
    std::optional<std::string> systemFolder;
    uint32_t processors = 0;
    uint32_t processorType = 0;
    uint32_t architecture = 0xFFFF;
    uint16_t processorRevision = 0;
    uint64_t pageSize = 0;
    uint64_t memoryFree = 0;
    uint64_t memoryTotal = 0;
    uint64_t swapFree = 0;
    uint64_t swapTotal = 0;
    uint32_t memoryLoad = 0; // per cent
    int32_t colourDepth = 0; // bits per pixel of the screen
    int32_t standardBiasMinutes = 0;
    uint64_t uptimeMilliseconds = 0;
    int32_t widgetsMajor = -1; // -1 when unknown
    int32_t widgetsMinor = -1;
    std::optional<std::string> userName;
    std::optional<std::string> computerName;
    LanguageNames systemLanguage;
    LanguageNames userLanguage;
};

class SystemInfoSource {
public:
    virtual ~SystemInfoSource() = default;
    // Reads the facts anew; a fact that cannot be read keeps its "unknown" value.
    virtual SystemFacts facts() const = 0;
};

// The Linux sources: os-release, uname, sysconf, /proc, the time zone database, the
// boot-time clock, the password database and the C library's locale data. The screen's
// depth and the widget library's version are left unknown here. Files are read below
// root, so tests can give a fake /etc and /proc.
class LinuxSystemInfo : public SystemInfoSource {
public:
    explicit LinuxSystemInfo(std::string root = "/") : m_root(std::move(root)) {}
    SystemFacts facts() const override;

private:
    std::string m_root;
};

// The parts of the Linux sources that read text, exposed for tests.
namespace LinuxSystemText {
// PRETTY_NAME of an os-release file, else NAME, else empty.
std::string osReleaseName(const std::string& content);
// A value of /proc/meminfo in bytes ("MemTotal:  16384 kB").
std::optional<uint64_t> memInfoBytes(const std::string& content, const std::string& key);
// (model << 8) | stepping of the first processor in /proc/cpuinfo; 0 when not given.
uint16_t processorRevisionFrom(const std::string& cpuinfo);
// LANG of /etc/default/locale or /etc/locale.conf ("de_DE.UTF-8"); empty when not set.
std::string defaultLocaleName(const std::string& content);
// Major, minor and patch of a kernel release such as "6.1.0-18-amd64".
std::optional<SystemFacts::Version> kernelVersion(const std::string& release);
// The processor type and architecture numbers for a uname machine name.
uint32_t processorTypeOf(const std::string& machine);
uint32_t architectureOf(const std::string& machine);
} // namespace LinuxSystemText

// The three names of a locale from the C library's data; empty names when the locale
// is not installed or has no such data.
LanguageNames localeLanguage(const std::string& localeName);
