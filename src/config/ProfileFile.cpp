// The INI profile file: a small line-based parser and a writer that replaces the file atomically.
#include "config/ProfileFile.h"

#include "config/TextEncoding.h"
#include "platform/FileReplacement.h"
#include "platform/WriteFailure.h"
#include "platform/WritePermission.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view NewLine = "\r\n";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Next code point of a UTF-8 text; a stray byte stands for itself so that any input compares.
char32_t nextCodePoint(std::string_view text, size_t& index)
{
    const auto lead = static_cast<unsigned char>(text[index]);
    size_t length = 1;
    char32_t codePoint = lead;
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
        codePoint = lead & 0x07;
    }
    if (length == 1 || text.size() - index < length) {
        ++index;
        return lead;
    }
    for (size_t offset = 1; offset < length; ++offset) {
        const auto next = static_cast<unsigned char>(text[index + offset]);
        if ((next & 0xC0) != 0x80) {
            ++index;
            return lead;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    index += length;
    return codePoint;
}

// Folds ASCII and Latin-1 capitals, enough for the German names plug-ins may use.
char32_t foldCase(char32_t codePoint)
{
    if ((codePoint >= 'A' && codePoint <= 'Z') ||
        (codePoint >= 0xC0 && codePoint <= 0xDE && codePoint != 0xD7)) {
        return codePoint + 0x20;
    }
    return codePoint;
}

bool namesEqual(std::string_view left, std::string_view right)
{
    size_t leftIndex = 0;
    size_t rightIndex = 0;
    while (leftIndex < left.size() && rightIndex < right.size()) {
        if (foldCase(nextCodePoint(left, leftIndex)) !=
            foldCase(nextCodePoint(right, rightIndex))) {
            return false;
        }
    }
    return leftIndex == left.size() && rightIndex == right.size();
}

std::string_view unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// One line of the file as bytes: [begin, contentEnd) is the text, [contentEnd, end) its break.
struct RawLine {
    size_t begin = 0;
    size_t contentEnd = 0;
    size_t end = 0;

    bool hasLineBreak() const { return end > contentEnd; }
};

// The line starting at begin (which must lie inside the content).
RawLine rawLineAt(std::string_view content, size_t begin)
{
    const size_t feed = content.find('\n', begin);
    if (feed == std::string_view::npos) {
        return {begin, content.size(), content.size()};
    }
    const size_t contentEnd = (feed > begin && content[feed - 1] == '\r') ? feed - 1 : feed;
    return {begin, contentEnd, feed + 1};
}

enum class LineKind { Section, Key, Other };

// A line split at its ASCII delimiters, which mean the same in UTF-8 and in Windows-1252.
// Name and value stay raw bytes until they are needed.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value; // of a key: trimmed, quotes not yet removed
    bool isUtf8 = true;
};

ParsedLine parseLine(std::string_view text, bool isFirstLine)
{
    if (isFirstLine && text.starts_with(Utf8ByteOrderMark)) {
        text.remove_prefix(Utf8ByteOrderMark.size());
    }
    text = trimBlanks(text);
    ParsedLine parsed;
    if (text.empty() || text.front() == ';' || text.front() == '#') {
        return parsed;
    }
    if (text.front() == '[') {
        const size_t close = text.find(']');
        parsed.kind = LineKind::Section;
        parsed.name = trimBlanks(close == std::string_view::npos ? text.substr(1)
                                                                 : text.substr(1, close - 1));
    } else {
        const size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            return parsed;
        }
        parsed.kind = LineKind::Key;
        parsed.name = trimBlanks(text.substr(0, equals));
        parsed.value = trimBlanks(text.substr(equals + 1));
    }
    // Decided per line, so a Windows file that we later extended with UTF-8 lines reads right.
    parsed.isUtf8 = isValidUtf8(text);
    return parsed;
}

bool nameMatches(const ParsedLine& parsed, std::string_view wanted)
{
    if (parsed.isUtf8) {
        return namesEqual(parsed.name, wanted);
    }
    return namesEqual(windows1252ToUtf8(parsed.name), wanted);
}

enum class LoadResult { Loaded, Missing, Unusable };

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Non-blocking open so a FIFO planted at the path cannot hang the program.
LoadResult loadFile(const std::string& path, std::string& content, struct stat& info)
{
    content.clear();
    FileDescriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? LoadResult::Missing : LoadResult::Unusable;
    }
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > MaxProfileFileBytes) {
        return LoadResult::Unusable;
    }
    content.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {
            // The file may have grown since fstat; read on, but never past the cap.
            if (content.size() > MaxProfileFileBytes) {
                return LoadResult::Unusable;
            }
            content.resize(std::min(content.size() + 4096, MaxProfileFileBytes + 1));
        }
        const ssize_t got = ::read(file.fd, content.data() + filled, content.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LoadResult::Unusable;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<size_t>(got);
    }
    content.resize(filled);
    return content.size() > MaxProfileFileBytes ? LoadResult::Unusable : LoadResult::Loaded;
}

// Where a section and a key sit in the file.
struct Location {
    std::optional<RawLine> section;
    std::optional<RawLine> key;
    RawLine lastKeyOrHeader; // the line after which a new key of the section goes
    std::string value;       // of the key: UTF-8, trimmed, quotes not yet removed
};

// One pass over the lines without keeping them, so even a file at the size cap of nothing
// but line breaks costs no more memory than the file itself.
Location locate(std::string_view content, std::string_view section, std::string_view key,
                bool stopAtKey)
{
    Location location;
    for (size_t begin = 0; begin < content.size();) {
        const RawLine line = rawLineAt(content, begin);
        begin = line.end;
        const ParsedLine parsed =
            parseLine(content.substr(line.begin, line.contentEnd - line.begin), line.begin == 0);
        if (parsed.kind == LineKind::Other) {
            continue;
        }
        if (!location.section) {
            if (parsed.kind == LineKind::Section && nameMatches(parsed, section)) {
                location.section = line;
                location.lastKeyOrHeader = line;
            }
            continue;
        }
        if (parsed.kind == LineKind::Section) {
            break; // only the first matching section counts
        }
        location.lastKeyOrHeader = line;
        if (!location.key && nameMatches(parsed, key)) {
            location.key = line;
            location.value =
                parsed.isUtf8 ? std::string(parsed.value) : windows1252ToUtf8(parsed.value);
            if (stopAtKey) {
                break;
            }
        }
    }
    return location;
}

std::optional<std::string> findValue(const std::string& path, std::string_view section,
                                     std::string_view key)
{
    std::string content;
    struct stat info {};
    if (loadFile(path, content, info) != LoadResult::Loaded) {
        return std::nullopt;
    }
    const Location location = locate(content, trimBlanks(section), trimBlanks(key), true);
    if (!location.key) {
        return std::nullopt;
    }
    return std::string(unquote(location.value));
}

bool containsLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Names that would not read back as the same section or key are refused.
bool isWritableName(std::string_view section, std::string_view key)
{
    if (key.empty() || containsLineBreak(section) || containsLineBreak(key) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) {
        return false;
    }
    // A name that is not UTF-8 would be read back as Windows-1252, i.e. as another name.
    if (!isValidUtf8(section) || !isValidUtf8(key)) {
        return false;
    }
    return key.front() != '[' && key.front() != ';' && key.front() != '#';
}

std::string buildContent(std::string_view content, const Location& location,
                         std::string_view section, std::string_view keyLine)
{
    std::string result;
    result.reserve(content.size() + section.size() + keyLine.size() + 8);
    if (location.key) {
        const RawLine& line = *location.key;
        result.append(content.substr(0, line.begin));
        result.append(keyLine);
        result.append(content.substr(line.contentEnd)); // keeps the line's own break
        return result;
    }
    if (location.section) {
        const RawLine& line = location.lastKeyOrHeader;
        result.append(content.substr(0, line.end));
        if (!line.hasLineBreak()) {
            result.append(NewLine);
        }
        result.append(keyLine);
        result.append(NewLine);
        result.append(content.substr(line.end));
        return result;
    }
    result.append(content);
    if (!result.empty() && result.back() != '\n') {
        result.append(NewLine);
    }
    result.append("[");
    result.append(section);
    result.append("]");
    result.append(NewLine);
    result.append(keyLine);
    result.append(NewLine);
    return result;
}

std::string keyLineText(std::string_view key, std::string_view value)
{
    // The file stays UTF-8: a value that is not is taken as Windows-1252, as reading would,
    // so the line and with it its key stay readable.
    const std::string utf8Value = decodeUtf8OrWindows1252(value);
    std::string keyLine;
    keyLine.reserve(key.size() + 1 + utf8Value.size());
    keyLine.append(key);
    keyLine.push_back('=');
    keyLine.append(utf8Value);
    std::replace_if(
        keyLine.begin() + static_cast<std::ptrdiff_t>(key.size()), keyLine.end(),
        [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return keyLine;
}

} // namespace

ProfileUpdate::ProfileUpdate(std::string path) : m_path(std::move(path)) {}

void ProfileUpdate::set(std::string_view section, std::string_view key, std::string_view value)
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    if (isWritableName(section, key)) {
        m_writes.push_back({std::string(section), std::string(key), keyLineText(key, value)});
    }
}

void ProfileUpdate::setInt(std::string_view section, std::string_view key, int32_t value)
{
    set(section, key, std::to_string(value));
}

void ProfileUpdate::setBool(std::string_view section, std::string_view key, bool value)
{
    set(section, key, value ? "1" : "0");
}

bool ProfileUpdate::commitUnguarded()
{
    if (m_path.empty() || m_writes.empty()) {
        return false;
    }
    // Write through a symbolic link instead of replacing the link by a file, but only the
    // user's own link to the user's own file: root must never write where another user's
    // link leads.
    std::string target = m_path;
    struct stat linkInfo {};
    if (::lstat(m_path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        if (linkInfo.st_uid != ::geteuid()) {
            m_failure = "Die Datei ist eine Verknüpfung eines anderen Benutzers.";
            return false;
        }
        char* resolved = ::realpath(m_path.c_str(), nullptr);
        if (!resolved) {
            m_failure = writeFailureReason(errno);
            return false;
        }
        target = resolved;
        std::free(resolved);
        struct stat targetInfo {};
        if (::stat(target.c_str(), &targetInfo) == 0 && targetInfo.st_uid != ::geteuid()) {
            m_failure = "Die Verknüpfung führt zur Datei eines anderen Benutzers.";
            return false;
        }
    }

    // The replacement needs the folder as well as the file; either marked read-only stops it.
    const std::string folder = parentFolder(target);
    if (!mayWriteInFolder(folder) || !mayWriteFile(target)) {
        // The user's read-only mark is kept silently; anything else is a failure to tell.
        if (!markedReadOnly(folder) && !markedReadOnly(target)) {
            struct stat folderInfo {};
            const bool folderThere = ::stat(folder.c_str(), &folderInfo) == 0;
            m_failure = writeFailureReason(!folderThere                   ? ENOENT
                                           : !S_ISDIR(folderInfo.st_mode) ? ENOTDIR
                                                                          : EACCES);
        }
        return false;
    }
    const FolderLock lock(target);

    std::string content;
    struct stat info {};
    const LoadResult loaded = loadFile(target, content, info);
    if (loaded == LoadResult::Unusable) {
        const int error = errno;
        struct stat targetInfo {};
        if (::stat(target.c_str(), &targetInfo) != 0) {
            m_failure = writeFailureReason(error);
        } else if (!S_ISREG(targetInfo.st_mode)) {
            m_failure = notARegularFileReason(targetInfo.st_mode);
        } else if (static_cast<unsigned long long>(targetInfo.st_size) > MaxProfileFileBytes) {
            m_failure = "Die Datei ist größer als " +
                        std::to_string(MaxProfileFileBytes / (1024 * 1024)) +
                        " MB und wird nicht gelesen.";
        } else {
            m_failure = writeFailureReason(error);
        }
        return false; // rewriting what we cannot read would lose it
    }
    for (const Pending& write : m_writes) {
        const Location location = locate(content, write.section, write.key, false);
        content = buildContent(content, location, write.section, write.keyLine);
    }
    if (!replaceFile(target, content, loaded == LoadResult::Loaded ? &info : nullptr)) {
        m_failure = writeFailureReason(errno);
        return false;
    }
    return true;
}

bool ProfileUpdate::commit() noexcept
{
    m_failure.clear();
    try {
        const bool written = commitUnguarded();
        m_writes.clear();
        return written;
    } catch (...) {
        m_writes.clear();
        try {
            m_failure = writeFailureReason(ENOMEM);
        } catch (...) {
        }
        return false; // out of memory: the settings are simply not kept
    }
}

int32_t profileTextToInt(std::string_view value)
{
    size_t index = 0;
    while (index < value.size() && isBlank(value[index])) {
        ++index;
    }
    const bool negative = index < value.size() && value[index] == '-';
    if (negative) {
        ++index;
    }
    // One beyond the largest magnitude is enough to decide the clamp.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; index < value.size() && value[index] >= '0' && value[index] <= '9'; ++index) {
        magnitude = std::min(magnitude * 10 + (value[index] - '0'), limit);
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(
        signedValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t readProfileInt(const std::string& path, std::string_view section, std::string_view key,
                       int32_t defaultValue)
{
    const std::optional<std::string> value = findValue(path, section, key);
    return value ? profileTextToInt(*value) : defaultValue;
}

std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize)
{
    if (bufferSize == 0) {
        return {};
    }
    const std::optional<std::string> value = findValue(path, section, key);
    const std::string_view text = value ? std::string_view(*value) : defaultValue;
    return std::string(cutToCharacters(text, bufferSize - 1));
}

bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) noexcept
{
    try {
        ProfileUpdate update(path);
        update.set(section, key, value);
        return update.commit();
    } catch (...) {
        return false; // out of memory: the settings are simply not kept
    }
}

bool writeProfileInt(const std::string& path, std::string_view section, std::string_view key,
                     int32_t value) noexcept
{
    return writeProfileString(path, section, key, std::to_string(value));
}

bool readProfileBool(const std::string& path, std::string_view section, std::string_view key,
                     bool defaultValue)
{
    return readProfileInt(path, section, key, defaultValue ? 1 : 0) == 1;
}

bool writeProfileBool(const std::string& path, std::string_view section, std::string_view key,
                      bool value) noexcept
{
    return writeProfileString(path, section, key, value ? "1" : "0");
}
