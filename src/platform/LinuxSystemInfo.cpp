// Reads the facts of the about box's table from Linux.
#include "platform/SystemInfo.h"
#include "text/Ascii.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// A missing or unreadable file yields an empty string, which callers take as the cue to try the
// next source.
std::string readFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream content;
    content << stream.rdbuf();
    return content.str();
}

// Strips spaces, tabs and line ends at both ends, so that text made of nothing else gives an empty
// string.
std::string trimmedText(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// A shell-style value: quotes removed, backslash escapes resolved.
std::string unquoted(std::string_view value)
{
    std::string text = trimmedText(value);
    // Only a value that starts and ends with the same quote is unquoted; anything else comes back
    // trimmed but unchanged.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        const char quote = text.front();
        std::string inner;
        for (size_t i = 1; i + 1 < text.size(); ++i) {
            // Inside double quotes a backslash drops out and the character after it is kept; a
            // backslash just before the closing quote stays, and single quotes keep every
            // backslash.
            if (quote == '"' && text[i] == '\\' && i + 2 < text.size()) {
                ++i;
            }
            inner += text[i];
        }
        return inner;
    }
    return text;
}

// KEY=value assignments, one per line; the value of the first line naming key.
std::optional<std::string> assignment(const std::string& content, const std::string& key)
{
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string trimmed = trimmedText(line);
        // The trimmed line must begin with key and an equals sign, so NAME does not match a
        // PRETTY_NAME line and a commented line never matches.
        if (trimmed.compare(0, key.size() + 1, key + "=") == 0) {
            return unquoted(std::string_view(trimmed).substr(key.size() + 1));
        }
    }
    return std::nullopt;
}

std::optional<uint64_t> decimalNumber(std::string_view text)
{
    uint64_t value = 0;
    // from_chars stops at the first non-digit, so 16384 kB gives 16384; text starting with a
    // space, sign or letter gives nothing, as does a value too big for 64 bits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

// The value after "key" and a colon on a line of a /proc file.
std::optional<std::string> procField(const std::string& content, const std::string& key)
{
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        // The whole trimmed text before the first colon must equal key, so model does not match a
        // model name line; only the first matching line counts.
        if (colon != std::string::npos && trimmedText(line.substr(0, colon)) == key) {
            return trimmedText(line.substr(colon + 1));
        }
    }
    return std::nullopt;
}

std::string folderOf(const std::string& path)
{
    // The part before the last slash: /usr/lib/libc.so.6 gives /usr/lib; a name with no slash, or
    // one just under /, gives /.
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// The folder from which the C library was loaded, where the system's libraries live.
std::optional<std::string> systemLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&std::snprintf), &info) == 0 || info.dli_fname == nullptr) {
        return std::nullopt;
    }
    char resolved[PATH_MAX];
    // dladdr on snprintf names the C library's file; realpath resolves any links in that name, and
    // if it fails the name as loaded is used.
    if (realpath(info.dli_fname, resolved) == nullptr) {
        return folderOf(info.dli_fname);
    }
    return folderOf(resolved);
}

std::optional<std::string> readUserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit, and 16384 bytes are used then; a lookup that finds no
    // entry or needs a larger buffer gives nothing.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && found->pw_name[0] != '\0') {
        return std::string(found->pw_name);
    }
    return std::nullopt;
}

std::optional<std::string> readComputerName()
{
    char name[1500] = {};
    // One byte is held back, so the name ends in a zero even when gethostname cuts it short.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return std::nullopt;
    }
    return std::string(name);
}

// The standard offset of the zone that TZ or /etc/localtime names, daylight saving left out.
int32_t readStandardBiasMinutes()
{
    tzset();
    // tzset sets timezone to seconds west of UTC, so a zone one hour east gives -3600, or -60
    // minutes.
    return static_cast<int32_t>(timezone / 60);
}

uint64_t millisecondsSinceBoot()
{
    timespec now{};
    // CLOCK_BOOTTIME also counts time spent suspended; 12 s and 345678901 ns give 12345 ms, and a
    // failing clock gives 0.
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return 0;
    }
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

// The locale the environment chooses for the language data, resolved as the C library does.
std::string userLocaleName()
{
    // The first non-empty one of these wins, the order in which they choose the address category
    // that localeLanguage reads; none set gives C.
    for (const char* variable : {"LC_ALL", "LC_ADDRESS", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return "C";
}

} // namespace

namespace LinuxSystemText {

std::string osReleaseName(const std::string& content)
{
    // PRETTY_NAME comes first; an empty one falls through to NAME, and with neither the name is
    // empty, which facts() fills from uname.
    for (const char* key : {"PRETTY_NAME", "NAME"}) {
        if (auto value = assignment(content, key); value && !value->empty()) {
            return *value;
        }
    }
    return {};
}

std::optional<uint64_t> memInfoBytes(const std::string& content, const std::string& key)
{
    const auto field = procField(content, key);
    if (!field) {
        return std::nullopt;
    }
    const auto kilobytes = decimalNumber(*field);
    // Values are in kB, so 16384 gives 16777216 bytes; a count whose product would overflow 64
    // bits gives nothing.
    if (!kilobytes || *kilobytes > UINT64_MAX / 1024) {
        return std::nullopt;
    }
    return *kilobytes * 1024;
}

uint16_t processorRevisionFrom(const std::string& cpuinfo)
{
    const auto model = procField(cpuinfo, "model");
    const auto stepping = procField(cpuinfo, "stepping");
    const auto modelNumber = model ? decimalNumber(*model) : std::nullopt;
    const auto steppingNumber = stepping ? decimalNumber(*stepping) : std::nullopt;
    if (!modelNumber || !steppingNumber) {
        return 0;
    }
    // Model in the high byte, stepping in the low: model 158 and stepping 10 give 0x9E0A; only the
    // first processor's lines are read, and either one missing gives 0.
    return static_cast<uint16_t>((*modelNumber & 0xFF) << 8 | (*steppingNumber & 0xFF));
}

std::string defaultLocaleName(const std::string& content)
{
    return assignment(content, "LANG").value_or("");
}

std::optional<SystemFacts::Version> kernelVersion(const std::string& release)
{
    SystemFacts::Version version;
    uint32_t* parts[] = {&version.major, &version.minor, &version.build};
    const char* position = release.data();
    const char* end = release.data() + release.size();
    // Reads up to three dot-separated numbers and stops at anything else: 6.8.0-45-generic gives
    // 6, 8, 0, and 5.15 leaves build at its default; a release not starting with a digit gives
    // nothing.
    for (size_t index = 0; index < 3; ++index) {
        const auto [next, error] = std::from_chars(position, end, *parts[index]);
        if (error != std::errc()) {
            if (index < 2) {
                return std::nullopt;
            }
            break;
        }
        position = next;
        if (position == end || *position != '.') {
            break;
        }
        ++position;
    }
    return version;
}

uint32_t processorTypeOf(const std::string& machine)
{
    if (machine == "x86_64") {
        return 8664;
    }
    if (machine == "i386") {
        return 386;
    }
    if (machine == "i486") {
        return 486;
    }
    if (machine == "i586" || machine == "i686") {
        return 586;
    }
    if (machine == "ia64") {
        return 2200;
    }
    if (machine.rfind("mips", 0) == 0) {
        return 4000;
    }
    if (machine == "alpha") {
        return 21064;
    }
    return 0;
}

uint32_t architectureOf(const std::string& machine)
{
    if (machine == "x86_64") {
        return 9;
    }
    // Any four-letter i?86 name, i386 to i686, gives 0; an unlisted machine name gives 0xFFFF.
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") {
        return 0;
    }
    if (machine.rfind("mips", 0) == 0) {
        return 1;
    }
    if (machine == "alpha") {
        return 2;
    }
    if (machine.rfind("ppc", 0) == 0) {
        return 3;
    }
    if (machine == "ia64") {
        return 6;
    }
    return 0xFFFF;
}

} // namespace LinuxSystemText

LanguageNames localeLanguage(const std::string& localeName)
{
    LanguageNames names;
    names.localeName = localeName;
    locale_t locale =
        newlocale(LC_ADDRESS_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
    // A locale that is unknown or not installed leaves only localeName set.
    if (locale == static_cast<locale_t>(nullptr)) {
        return names;
    }
    // Copied into strings before freelocale, since the text that nl_langinfo_l returns belongs to
    // the locale.
    const std::string language = nl_langinfo_l(_NL_ADDRESS_LANG_NAME, locale);
    const std::string country = nl_langinfo_l(_NL_ADDRESS_COUNTRY_NAME, locale);
    std::string term = nl_langinfo_l(_NL_ADDRESS_LANG_TERM, locale);
    freelocale(locale);
    term = asciiUppered(term);
    if (!language.empty()) {
        names.fullName = country.empty() ? language : language + " (" + country + ")";
    }
    names.abbreviation = term;
    names.nativeName = language;
    return names;
}

SystemFacts LinuxSystemInfo::facts() const
{
    using namespace LinuxSystemText;
    SystemFacts facts;
    // root always ends in a slash: empty gives /, and /mnt/sys gives /mnt/sys/. Only the files
    // read go through root; uname, sysconf, the user, the host name, the zone and the locales come
    // from the running system.
    const std::string root = m_root.empty() || m_root.back() != '/' ? m_root + "/" : m_root;

    std::string osRelease = readFile(root + "etc/os-release");
    if (osRelease.empty()) {
        // The second place is read only when the first file is missing or empty.
        osRelease = readFile(root + "usr/lib/os-release");
    }
    facts.systemName = osReleaseName(osRelease);

    utsname names{};
    if (uname(&names) == 0) {
        if (facts.systemName.empty()) {
            facts.systemName = names.sysname;
        }
        if (auto version = kernelVersion(names.release)) {
            version->extra = std::string(names.release) + " " + names.version;
            // Not one of the Windows platforms: the table shows "(unbekannt)".
            version->platformId = 0xFFFF;
            facts.version = version;
        }
        facts.processorType = processorTypeOf(names.machine);
        facts.architecture = architectureOf(names.machine);
    }

    struct stat status {};
    if (stat((root + "usr").c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        facts.windowsFolder = "/usr";
    }
    facts.systemFolder = systemLibraryFolder();

    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell; the count is then 0, and so is the page size below.
    facts.processors = processors > 0 ? static_cast<uint32_t>(processors) : 0;
    facts.processorRevision = processorRevisionFrom(readFile(root + "proc/cpuinfo"));
    const long pageSize = sysconf(_SC_PAGESIZE);
    facts.pageSize = pageSize > 0 ? static_cast<uint64_t>(pageSize) : 0;

    const std::string memInfo = readFile(root + "proc/meminfo");
    facts.memoryTotal = memInfoBytes(memInfo, "MemTotal").value_or(0);
    // When MemAvailable is missing, MemFree is used.
    facts.memoryFree = memInfoBytes(memInfo, "MemAvailable")
                           .value_or(memInfoBytes(memInfo, "MemFree").value_or(0));
    facts.swapTotal = memInfoBytes(memInfo, "SwapTotal").value_or(0);
    facts.swapFree = memInfoBytes(memInfo, "SwapFree").value_or(0);
    // The test rules out dividing by zero and an unsigned wrap; 16 GiB in total with 4 GiB free
    // gives 75.
    if (facts.memoryTotal > 0 && facts.memoryFree <= facts.memoryTotal) {
        const double used = static_cast<double>(facts.memoryTotal - facts.memoryFree);
        facts.memoryLoad =
            static_cast<uint32_t>(used * 100.0 / static_cast<double>(facts.memoryTotal));
    }

    facts.standardBiasMinutes = readStandardBiasMinutes();
    facts.uptimeMilliseconds = millisecondsSinceBoot();
    facts.userName = readUserName();
    facts.computerName = readComputerName();

    // LANG from etc/default/locale under root, then from etc/locale.conf, and C when neither has
    // it.
    std::string systemLocale = defaultLocaleName(readFile(root + "etc/default/locale"));
    if (systemLocale.empty()) {
        systemLocale = defaultLocaleName(readFile(root + "etc/locale.conf"));
    }
    facts.systemLanguage = localeLanguage(systemLocale.empty() ? "C" : systemLocale);
    facts.userLanguage = localeLanguage(userLocaleName());
    return facts;
}
