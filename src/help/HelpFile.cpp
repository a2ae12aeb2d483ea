// The help file's own records: the system data, the context map and the contents page.
#include "help/HelpFile.h"

#include "help/ChmArchive.h"
#include "platform/MspackLibrary.h"
#include "text/Ascii.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

namespace {

// Nothing in our help comes near this; a larger object is taken as damage.
constexpr uint64_t MaximumObjectSize = 64ull * 1024 * 1024;

// Little-endian: bytes offset+3 down to offset are shifted in, so 01 02 03 04 reads as 0x04030201.
// The caller must make sure four bytes exist.
uint32_t readUint32(const std::string& data, size_t offset)
{
    uint32_t value = 0;
    for (int index = 3; index >= 0; --index) {
        value = (value << 8) | static_cast<unsigned char>(data[offset + index]);
    }
    return value;
}

// Little-endian: the byte at offset is the low byte. The caller must make sure two bytes exist.
uint16_t readUint16(const std::string& data, size_t offset)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(data[offset]) |
                                 (static_cast<unsigned char>(data[offset + 1]) << 8));
}

// Returns the text from offset up to the first NUL, or up to the end. An offset past the end gives
// an empty string, so offsets read from the file need no check of their own.
std::string cStringAt(const std::string& data, size_t offset)
{
    if (offset >= data.size()) {
        return {};
    }
    const size_t end = data.find('\0', offset);
    return data.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

// An empty path becomes "/".
std::string withLeadingSlash(std::string path)
{
    if (path.empty() || path.front() != '/') {
        path.insert(path.begin(), '/');
    }
    return path;
}

// Names are compared with their leading slash. Each check is a prefix match through rfind(…, 0).
bool isShownObject(const std::string& path)
{
    // Pages and pictures only: no directories, no internal "#" or "$" objects.
    return !path.empty() && path.back() != '/' && path.rfind("/#", 0) != 0 &&
           path.rfind("/$", 0) != 0 && path.rfind("::", 0) != 0;
}

// Only the five listed entities are replaced, and anything else is kept as written. This is a
// single pass, so "&amp;lt;" gives "&lt;", not "<".
std::string decodeEntities(const std::string& text)
{
    static const std::pair<const char*, const char*> Entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
    std::string result;
    for (size_t index = 0; index < text.size();) {
        bool replaced = false;
        if (text[index] == '&') {
            for (const auto& [entity, character] : Entities) {
                if (text.compare(index, std::strlen(entity), entity) == 0) {
                    result += character;
                    index += std::strlen(entity);
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            result += text[index++];
        }
    }
    return result;
}

// The value of an attribute inside one tag's text, quoted or not.
std::string attributeValue(const std::string& tag, const std::string& name)
{
    // The name is searched for in the lowered copy so that any case matches, while the value is
    // cut from the original tag so its case is kept. The name passed in must already be lowercase.
    const std::string lowered = asciiLowered(tag);
    size_t at = 0;
    while ((at = lowered.find(name, at)) != std::string::npos) {
        // A match counts only when no letter or digit comes before it and an '=' follows it.
        // Searching "name" therefore skips "filename=" and a "name" that appears inside another
        // attribute's value.
        const bool wordStart =
            at == 0 || !std::isalnum(static_cast<unsigned char>(lowered[at - 1]));
        size_t next = at + name.size();
        while (next < tag.size() && tag[next] == ' ') {
            ++next;
        }
        if (!wordStart || next >= tag.size() || tag[next] != '=') {
            at += name.size();
            continue;
        }
        ++next;
        while (next < tag.size() && tag[next] == ' ') {
            ++next;
        }
        if (next < tag.size() && (tag[next] == '"' || tag[next] == '\'')) {
            // A quoted value runs to the matching quote, or to the end of the tag if the quote is
            // never closed.
            const size_t end = tag.find(tag[next], next + 1);
            return decodeEntities(tag.substr(next + 1, end == std::string::npos ? std::string::npos
                                                                                : end - next - 1));
        }
        size_t end = next;
        // An unquoted value ends at a space or at '>'.
        while (end < tag.size() && tag[end] != ' ' && tag[end] != '>') {
            ++end;
        }
        return decodeEntities(tag.substr(next, end - next));
    }
    return {};
}

} // namespace

HelpFile::HelpFile(const std::string& fileName) : m_fileName(fileName)
{
    const std::string unreadable =
        "Die Hilfedatei \"" + fileName + "\" fehlt oder ist keine lesbare Hilfedatei.";
    // Only a regular file: opening a pipe or a device would wait or read for ever.
    std::error_code error;
    std::ifstream file;
    if (std::filesystem::is_regular_file(fileName, error)) {
        file.open(fileName, std::ios::binary);
    }
    std::string bytes;
    if (file) {
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        // Empty files and files over 64 MiB are left unread. bytes then stays empty, and the file
        // is reported as unreadable.
        if (size > 0 && static_cast<uint64_t>(size) <= MaximumObjectSize) {
            bytes.resize(static_cast<size_t>(size));
            file.seekg(0);
            file.read(bytes.data(), size);
        }
    }
    // Tells a missing library apart from a damaged file. It is checked only once there are bytes,
    // so a missing file gets the plain message.
    if (!bytes.empty() && mspackChm() == nullptr) {
        throw EHelpFileError("Die Hilfedatei \"" + fileName +
                             "\" kann nicht gelesen werden: " + mspackChmError());
    }
    if (bytes.empty() || (m_archive = ChmArchive::Open(std::move(bytes))) == nullptr) {
        throw EHelpFileError(unreadable);
    }
    // Names are sorted, so m_paths stays sorted. Read's binary_search depends on that order.
    for (const std::string& path : m_archive->Names()) {
        if (isShownObject(path)) {
            m_paths.push_back(path);
        }
    }
    if (m_paths.empty()) {
        throw EHelpFileError("Die Hilfedatei \"" + fileName + "\" enthält keine Seiten.");
    }
    // Has to come after m_paths is filled, because existingPath matches against it.
    readSystemData();
}

HelpFile::~HelpFile() = default;

std::optional<std::string> HelpFile::readObject(const std::string& path) const
{
    return m_archive->extract(path, MaximumObjectSize);
}

std::optional<std::string> HelpFile::Read(const std::string& path) const
{
    const std::string wanted = withLeadingSlash(path);
    // Only listed pages and pictures can be read this way, so a link cannot reach the internal "#"
    // and "$" objects.
    if (!std::binary_search(m_paths.begin(), m_paths.end(), wanted)) {
        return std::nullopt;
    }
    return readObject(wanted);
}

void HelpFile::readSystemData()
{
    // Records of code, length and data after a version number: 0 names the contents file,
    // 2 the default topic.
    const std::optional<std::string> system = readObject("/#SYSTEM");
    if (system) {
        // Skips the four-byte version number.
        size_t offset = 4;
        while (offset + 4 <= system->size()) {
            const uint16_t code = readUint16(*system, offset);
            const uint16_t length = readUint16(*system, offset + 2);
            offset += 4;
            // A record whose length runs past the end stops the reading. Values found before it
            // are kept.
            if (length > system->size() - offset) {
                break;
            }
            // The value is cut at its first NUL.
            const std::string value = cStringAt(system->substr(offset, length), 0);
            if (code == 0) {
                // A later record with the same code replaces an earlier one. A value that names no
                // listed page leaves an empty path.
                m_contentsFile = existingPath(value);
            } else if (code == 2) {
                m_defaultTopic = existingPath(value);
            }
            offset += length;
        }
    }
    if (m_contentsFile.empty()) {
        // The fallback is the first path, in sorted order, that ends in ".hhc".
        const auto contents = std::find_if(m_paths.begin(), m_paths.end(), [](const auto& path) {
            return asciiLowered(path).ends_with(".hhc");
        });
        if (contents != m_paths.end()) {
            m_contentsFile = *contents;
        }
    }
}

std::string HelpFile::existingPath(const std::string& stored) const
{
    if (stored.empty()) {
        return {};
    }
    // Compilers may store the project folder in front of a page's path: take the longest
    // object path that the stored text ends with.
    std::string best;
    const std::string candidate = withLeadingSlash(stored);
    // Every path starts with '/', so a match always ends at a folder boundary. A stored
    // "proj/html/a.htm" prefers "/html/a.htm" over "/a.htm" when both are listed.
    for (const std::string& path : m_paths) {
        if (candidate.ends_with(path) && path.size() > best.size()) {
            best = path;
        }
    }
    return best;
}

std::optional<std::string> HelpFile::topicOfContext(int context) const
{
    // The map: a byte count, then pairs of context number and offset into the strings.
    const std::optional<std::string> map = readObject("/#IVB");
    const std::optional<std::string> strings = readObject("/#STRINGS");
    if (!map || !strings || map->size() < 4) {
        return std::nullopt;
    }
    // The stored byte count is capped by the object's size, and each entry takes 8 bytes. A count
    // of 16 with a 12-byte object reads one entry.
    const size_t end = std::min<size_t>(map->size(), 4 + size_t{readUint32(*map, 0)});
    for (size_t offset = 4; offset + 8 <= end; offset += 8) {
        // The context number is compared as a signed 32-bit value.
        if (static_cast<int32_t>(readUint32(*map, offset)) == context) {
            const std::string path = existingPath(cStringAt(*strings, readUint32(*map, offset + 4)));
            // An entry whose string names no listed page is skipped, and later entries for the
            // same context are still tried.
            if (!path.empty()) {
                return path;
            }
        }
    }
    return std::nullopt;
}

std::vector<HelpTopic> HelpFile::Contents() const
{
    if (m_contentsFile.empty()) {
        return {};
    }
    const std::optional<std::string> text = readObject(m_contentsFile);
    if (!text) {
        return {};
    }
    std::vector<HelpTopic> contents = parseSitemap(*text);
    // Pages named relative to the contents file, as they are written.
    const auto resolve = [this](auto& self, std::vector<HelpTopic>& topics) -> void {
        for (HelpTopic& topic : topics) {
            if (!topic.path.empty()) {
                // With the contents file /help/toc.hhc, "a.htm" becomes /help/a.htm.
                topic.path = resolveHelpPath(m_contentsFile, topic.path);
            }
            self(self, topic.children);
        }
    };
    resolve(resolve, contents);
    return contents;
}

std::string HelpFile::defaultTopic() const
{
    if (!m_defaultTopic.empty()) {
        return m_defaultTopic;
    }
    // The fallback is the first page, in sorted order, that ends in .html or .htm.
    const auto page = std::find_if(m_paths.begin(), m_paths.end(), [](const auto& path) {
        const std::string lowered = asciiLowered(path);
        return lowered.ends_with(".html") || lowered.ends_with(".htm");
    });
    return page != m_paths.end() ? *page : std::string();
}

std::vector<HelpTopic> parseSitemap(const std::string& text)
{
    // Nesting follows the lists; a contents page deeper than this is taken as damage.
    constexpr size_t MaximumDepth = 64;
    std::vector<HelpTopic> root;
    // The top of this stack is the list that new topics are added to.
    std::vector<std::vector<HelpTopic>*> levels{&root};
    bool inObject = false;
    HelpTopic current;
    size_t position = 0;
    while ((position = text.find('<', position)) != std::string::npos) {
        const size_t close = text.find('>', position);
        if (close == std::string::npos) {
            break;
        }
        const std::string tag = text.substr(position + 1, close - position - 1);
        const std::string lowered = asciiLowered(tag);
        position = close + 1;
        if (lowered.rfind("ul", 0) == 0) {
            std::vector<HelpTopic>* level = levels.back();
            // A <ul> that follows a topic opens that topic's children. With no topic before it, or
            // at the depth cap, the same level is pushed again, so the matching </ul> still pops
            // exactly one entry.
            if (levels.size() < MaximumDepth && !level->empty()) {
                levels.push_back(&level->back().children);
            } else {
                levels.push_back(level);
            }
        } else if (lowered.rfind("/ul", 0) == 0) {
            // A stray </ul> never pops the root.
            if (levels.size() > 1) {
                levels.pop_back();
            }
        } else if (lowered.rfind("object", 0) == 0 &&
                   asciiLowered(attributeValue(tag, "type")) == "text/sitemap") {
            inObject = true;
            current = HelpTopic{};
        } else if (lowered.rfind("/object", 0) == 0 && inObject) {
            inObject = false;
            // An object that has neither a name nor a page is dropped.
            if (!current.name.empty() || !current.path.empty()) {
                levels.back()->push_back(std::move(current));
            }
        } else if (inObject && lowered.rfind("param", 0) == 0) {
            const std::string name = asciiLowered(attributeValue(tag, "name"));
            // The first Name param is kept, while a later Local replaces an earlier one.
            if (name == "name" && current.name.empty()) {
                current.name = attributeValue(tag, "value");
            } else if (name == "local") {
                current.path = attributeValue(tag, "value");
            }
        }
    }
    // The first <ul> opens the top level itself, not a child of a topic.
    return root;
}

std::string resolveHelpPath(const std::string& from, const std::string& link)
{
    std::string target = link;
    // The fragment and the query are dropped, so "a.htm#x" names the page a.htm.
    if (const size_t cut = target.find_first_of("#?"); cut != std::string::npos) {
        target.erase(cut);
    }
    std::vector<std::string> parts;
    if (target.empty() || target.front() != '/') {
        // Relative to the folder of the page it appears on.
        const std::string folder = from.substr(0, from.rfind('/') + 1);
        target = folder + target;
    }
    size_t start = 0;
    // The "<=" lets the part after the last slash be read too. A ".." at the top is ignored, so
    // the result never climbs above the root.
    while (start <= target.size()) {
        const size_t end = std::min(target.find('/', start), target.size());
        const std::string part = target.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts) {
        result += "/" + part;
    }
    // A link that collapses to nothing, such as "..", gives "/".
    return result.empty() ? "/" : result;
}
