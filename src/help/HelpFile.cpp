// Reading the compiled help file through chmlib.
#include "help/HelpFile.h"

#include <algorithm>
#include <chm_lib.h>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>

namespace {

// Nothing in our help comes near this; a larger object is taken as damage.
constexpr uint64_t MaximumObjectSize = 64ull * 1024 * 1024;

uint32_t ReadUint32(const std::string& data, size_t offset)
{
    uint32_t value = 0;
    for (int index = 3; index >= 0; --index) {
        value = (value << 8) | static_cast<unsigned char>(data[offset + index]);
    }
    return value;
}

uint16_t ReadUint16(const std::string& data, size_t offset)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(data[offset]) |
                                 (static_cast<unsigned char>(data[offset + 1]) << 8));
}

std::string CString(const std::string& data, size_t offset)
{
    if (offset >= data.size()) {
        return {};
    }
    const size_t end = data.find('\0', offset);
    return data.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

std::string WithLeadingSlash(std::string path)
{
    if (path.empty() || path.front() != '/') {
        path.insert(path.begin(), '/');
    }
    return path;
}

uint64_t ReadUint64(const std::string& data, size_t offset)
{
    return ReadUint32(data, offset) | (uint64_t{ReadUint32(data, offset + 4)} << 32);
}

// A variable-length number: seven bits a byte, high bit set while more follow.
bool ReadEncodedInt(const std::string& data, size_t& offset, size_t end, uint64_t& value)
{
    value = 0;
    for (int bytes = 0; offset < end && bytes < 9; ++bytes) {
        const auto byte = static_cast<unsigned char>(data[offset++]);
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

bool IsShownObject(const std::string& path)
{
    // Pages and pictures only: no directories, no internal "#" or "$" objects.
    return !path.empty() && path.back() != '/' && path.rfind("/#", 0) != 0 &&
           path.rfind("/$", 0) != 0 && path.rfind("::", 0) != 0;
}

std::string DecodeEntities(const std::string& text)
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

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The value of an attribute inside one tag's text, quoted or not.
std::string Attribute(const std::string& tag, const std::string& name)
{
    const std::string lowered = Lower(tag);
    size_t at = 0;
    while ((at = lowered.find(name, at)) != std::string::npos) {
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
            const size_t end = tag.find(tag[next], next + 1);
            return DecodeEntities(tag.substr(next + 1, end == std::string::npos ? std::string::npos
                                                                                : end - next - 1));
        }
        size_t end = next;
        while (end < tag.size() && tag[end] != ' ' && tag[end] != '>') {
            ++end;
        }
        return DecodeEntities(tag.substr(next, end - next));
    }
    return {};
}

} // namespace

struct HelpFile::Archive {
    chmFile* handle = nullptr;
    std::map<std::string, chmUnitInfo> directory;
    ~Archive()
    {
        if (handle != nullptr) {
            chm_close(handle);
        }
    }
};

namespace {

// The file's directory, read by us: chmlib follows the chunk links of a damaged file in
// circles, so only a directory whose index can only lead downwards is handed to it.
// Returns false for anything that is not such a directory.
bool ReadDirectory(const std::string& bytes, std::map<std::string, chmUnitInfo>& directory)
{
    if (bytes.size() < 0x58 || bytes.compare(0, 4, "ITSF") != 0) {
        return false;
    }
    const uint64_t start = ReadUint64(bytes, 0x48);
    if (start > bytes.size() || bytes.size() - start < 0x54 ||
        bytes.compare(static_cast<size_t>(start), 4, "ITSP") != 0) {
        return false;
    }
    const auto header = static_cast<size_t>(start);
    const uint32_t headerLength = ReadUint32(bytes, header + 8);
    const uint32_t chunkSize = ReadUint32(bytes, header + 16);
    const auto indexRoot = static_cast<int32_t>(ReadUint32(bytes, header + 28));
    const uint32_t chunkCount = ReadUint32(bytes, header + 44);
    if (chunkSize < 32 || chunkSize > (1u << 20) || headerLength > bytes.size() - header ||
        uint64_t{chunkCount} * chunkSize > bytes.size() - header - headerLength) {
        return false;
    }
    if (indexRoot < -1 || indexRoot >= static_cast<int64_t>(chunkCount)) {
        return false;
    }
    for (uint32_t chunk = 0; chunk < chunkCount; ++chunk) {
        const size_t base = header + headerLength + size_t{chunk} * chunkSize;
        const bool listing = bytes.compare(base, 4, "PMGL") == 0;
        const bool index = bytes.compare(base, 4, "PMGI") == 0;
        if (!listing && !index) {
            continue;
        }
        const uint32_t freeSpace = ReadUint32(bytes, base + 4);
        const size_t first = base + (listing ? 20 : 8);
        if (freeSpace > chunkSize - (first - base)) {
            return false;
        }
        const size_t end = base + chunkSize - freeSpace;
        for (size_t offset = first; offset < end;) {
            uint64_t nameLength = 0;
            if (!ReadEncodedInt(bytes, offset, end, nameLength) || nameLength > end - offset) {
                return false;
            }
            std::string name = bytes.substr(offset, static_cast<size_t>(nameLength));
            offset += static_cast<size_t>(nameLength);
            if (index) {
                uint64_t child = 0;
                // Every index entry leads to an earlier chunk, so a lookup always ends.
                if (!ReadEncodedInt(bytes, offset, end, child) || child >= chunk) {
                    return false;
                }
                continue;
            }
            uint64_t section = 0;
            uint64_t objectStart = 0;
            uint64_t objectLength = 0;
            if (!ReadEncodedInt(bytes, offset, end, section) ||
                !ReadEncodedInt(bytes, offset, end, objectStart) ||
                !ReadEncodedInt(bytes, offset, end, objectLength) || section > 1 ||
                name.size() > CHM_MAX_PATHLEN) {
                return false;
            }
            chmUnitInfo unit{};
            unit.start = objectStart;
            unit.length = objectLength;
            unit.space = static_cast<int>(section);
            std::memcpy(unit.path, name.data(), name.size());
            directory.emplace(std::move(name), unit);
        }
    }
    return !directory.empty();
}

// The bytes of an uncompressed object, straight from the file.
std::optional<std::string> UncompressedObject(const std::string& bytes,
                                              const std::map<std::string, chmUnitInfo>& directory,
                                              const std::string& path)
{
    const auto found = directory.find(path);
    if (found == directory.end() || found->second.space != 0) {
        return std::nullopt;
    }
    // Version 3 names where the contents begin; earlier ones put them after the directory.
    const uint64_t contents = ReadUint32(bytes, 4) >= 3 && bytes.size() >= 0x60
                                  ? ReadUint64(bytes, 0x58)
                                  : ReadUint64(bytes, 0x48) + ReadUint64(bytes, 0x50);
    const uint64_t start = found->second.start;
    const uint64_t length = found->second.length;
    if (contents > bytes.size() || start > bytes.size() - contents ||
        length > bytes.size() - contents - start) {
        return std::nullopt;
    }
    return bytes.substr(static_cast<size_t>(contents + start), static_cast<size_t>(length));
}

// The compressed section's reset table must describe blocks the decompressor can hold and
// cover every compressed object; chmlib trusts it and copies out of bounds otherwise.
bool CompressedSectionIsSound(const std::string& bytes,
                              const std::map<std::string, chmUnitInfo>& directory)
{
    uint64_t compressedObjectsEnd = 0;
    for (const auto& [path, unit] : directory) {
        if (unit.space == 1) {
            compressedObjectsEnd =
                std::max<uint64_t>(compressedObjectsEnd, unit.start + unit.length);
            if (unit.start + unit.length < unit.start) {
                return false;
            }
        }
    }
    if (compressedObjectsEnd == 0) {
        return true;
    }
    const std::optional<std::string> table = UncompressedObject(
        bytes, directory,
        "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
        "InstanceData/ResetTable");
    const std::optional<std::string> content =
        UncompressedObject(bytes, directory, "::DataSpace/Storage/MSCompressed/Content");
    const std::optional<std::string> control =
        UncompressedObject(bytes, directory, "::DataSpace/Storage/MSCompressed/ControlData");
    if (!table || !content || !control || table->size() < 0x28 || control->size() < 24 ||
        control->compare(4, 4, "LZXC") != 0) {
        return false;
    }
    // The decompressor's reset count, worked out as chmlib does in 32 bits: a window of
    // 32 KiB to 2 MiB, and at least one block between resets (it divides by that count).
    uint32_t resetInterval = ReadUint32(*control, 12);
    uint32_t windowSize = ReadUint32(*control, 16);
    const uint32_t windowsPerReset = ReadUint32(*control, 20);
    if (ReadUint32(*control, 8) == 2) {
        resetInterval *= 0x8000;
        windowSize *= 0x8000;
    }
    const bool powerOfTwo = windowSize != 0 && (windowSize & (windowSize - 1)) == 0;
    if (!powerOfTwo || windowSize < 0x8000 || windowSize > 0x200000 || resetInterval == 0 ||
        resetInterval % (windowSize / 2) != 0 ||
        static_cast<uint32_t>(resetInterval / (windowSize / 2) * windowsPerReset) == 0) {
        return false;
    }
    const uint32_t blockCount = ReadUint32(*table, 4);
    const uint32_t tableOffset = ReadUint32(*table, 12);
    const uint64_t uncompressedLength = ReadUint64(*table, 16);
    const uint64_t compressedLength = ReadUint64(*table, 24);
    const uint64_t blockLength = ReadUint64(*table, 32);
    constexpr uint64_t LargestBlock = 2u * 1024 * 1024; // the largest LZX window
    if (blockLength == 0 || blockLength > LargestBlock || blockCount == 0 ||
        tableOffset > table->size() || uint64_t{blockCount} * 8 > table->size() - tableOffset ||
        uint64_t{blockCount} * blockLength < uncompressedLength ||
        compressedObjectsEnd > uncompressedLength || compressedLength > content->size()) {
        return false;
    }
    uint64_t previous = 0;
    for (uint32_t block = 0; block < blockCount; ++block) {
        const uint64_t address = ReadUint64(*table, tableOffset + size_t{block} * 8);
        if (address < previous || address > compressedLength) {
            return false;
        }
        previous = address;
    }
    return true;
}

} // namespace

HelpFile::HelpFile(const std::string& fileName)
    : m_fileName(fileName), m_archive(std::make_unique<Archive>())
{
    const std::string unreadable =
        "Die Hilfedatei \"" + fileName + "\" fehlt oder ist keine lesbare Hilfedatei.";
    std::ifstream file(fileName, std::ios::binary);
    std::string bytes;
    if (file) {
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        if (size > 0 && static_cast<uint64_t>(size) <= MaximumObjectSize) {
            bytes.resize(static_cast<size_t>(size));
            file.seekg(0);
            file.read(bytes.data(), size);
        }
    }
    if (bytes.empty() || !ReadDirectory(bytes, m_archive->directory) ||
        !CompressedSectionIsSound(bytes, m_archive->directory)) {
        throw EHelpFileError(unreadable);
    }
    m_archive->handle = chm_open(fileName.c_str());
    if (m_archive->handle == nullptr) {
        throw EHelpFileError(unreadable);
    }
    for (const auto& [path, unit] : m_archive->directory) {
        if (IsShownObject(path)) {
            m_paths.push_back(path);
        }
    }
    if (m_paths.empty()) {
        throw EHelpFileError("Die Hilfedatei \"" + fileName + "\" enthält keine Seiten.");
    }
    readSystemData();
}

HelpFile::~HelpFile() = default;

std::optional<std::string> HelpFile::readObject(const std::string& path) const
{
    const auto found = m_archive->directory.find(path);
    if (found == m_archive->directory.end() || found->second.length > MaximumObjectSize) {
        return std::nullopt;
    }
    chmUnitInfo unit = found->second;
    std::string data(static_cast<size_t>(unit.length), '\0');
    if (unit.length == 0) {
        return data;
    }
    const LONGINT64 read =
        chm_retrieve_object(m_archive->handle, &unit, reinterpret_cast<unsigned char*>(data.data()),
                            0, static_cast<LONGINT64>(unit.length));
    if (read != static_cast<LONGINT64>(unit.length)) {
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> HelpFile::Read(const std::string& path) const
{
    const std::string wanted = WithLeadingSlash(path);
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
        size_t offset = 4;
        while (offset + 4 <= system->size()) {
            const uint16_t code = ReadUint16(*system, offset);
            const uint16_t length = ReadUint16(*system, offset + 2);
            offset += 4;
            if (length > system->size() - offset) {
                break;
            }
            const std::string value = CString(system->substr(offset, length), 0);
            if (code == 0) {
                m_contentsFile = existingPath(value);
            } else if (code == 2) {
                m_defaultTopic = existingPath(value);
            }
            offset += length;
        }
    }
    if (m_contentsFile.empty()) {
        const auto contents = std::find_if(m_paths.begin(), m_paths.end(), [](const auto& path) {
            return Lower(path).ends_with(".hhc");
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
    const std::string candidate = WithLeadingSlash(stored);
    for (const std::string& path : m_paths) {
        if (candidate.ends_with(path) && path.size() > best.size()) {
            best = path;
        }
    }
    return best;
}

std::optional<std::string> HelpFile::TopicOfContext(int context) const
{
    // The map: a byte count, then pairs of context number and offset into the strings.
    const std::optional<std::string> map = readObject("/#IVB");
    const std::optional<std::string> strings = readObject("/#STRINGS");
    if (!map || !strings || map->size() < 4) {
        return std::nullopt;
    }
    const size_t end = std::min<size_t>(map->size(), 4 + size_t{ReadUint32(*map, 0)});
    for (size_t offset = 4; offset + 8 <= end; offset += 8) {
        if (static_cast<int32_t>(ReadUint32(*map, offset)) == context) {
            const std::string path = existingPath(CString(*strings, ReadUint32(*map, offset + 4)));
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
    std::vector<HelpTopic> contents = ParseSitemap(*text);
    // Pages named relative to the contents file, as they are written.
    const auto resolve = [this](auto& self, std::vector<HelpTopic>& topics) -> void {
        for (HelpTopic& topic : topics) {
            if (!topic.path.empty()) {
                topic.path = ResolveHelpPath(m_contentsFile, topic.path);
            }
            self(self, topic.children);
        }
    };
    resolve(resolve, contents);
    return contents;
}

std::string HelpFile::DefaultTopic() const
{
    if (!m_defaultTopic.empty()) {
        return m_defaultTopic;
    }
    const auto page = std::find_if(m_paths.begin(), m_paths.end(), [](const auto& path) {
        const std::string lowered = Lower(path);
        return lowered.ends_with(".html") || lowered.ends_with(".htm");
    });
    return page != m_paths.end() ? *page : std::string();
}

std::vector<HelpTopic> ParseSitemap(const std::string& text)
{
    // Nesting follows the lists; a contents page deeper than this is taken as damage.
    constexpr size_t MaximumDepth = 64;
    std::vector<HelpTopic> root;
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
        const std::string lowered = Lower(tag);
        position = close + 1;
        if (lowered.rfind("ul", 0) == 0) {
            std::vector<HelpTopic>* level = levels.back();
            if (levels.size() < MaximumDepth && !level->empty()) {
                levels.push_back(&level->back().children);
            } else {
                levels.push_back(level);
            }
        } else if (lowered.rfind("/ul", 0) == 0) {
            if (levels.size() > 1) {
                levels.pop_back();
            }
        } else if (lowered.rfind("object", 0) == 0 &&
                   Lower(Attribute(tag, "type")) == "text/sitemap") {
            inObject = true;
            current = HelpTopic{};
        } else if (lowered.rfind("/object", 0) == 0 && inObject) {
            inObject = false;
            if (!current.name.empty() || !current.path.empty()) {
                levels.back()->push_back(std::move(current));
            }
        } else if (inObject && lowered.rfind("param", 0) == 0) {
            const std::string name = Lower(Attribute(tag, "name"));
            if (name == "name" && current.name.empty()) {
                current.name = Attribute(tag, "value");
            } else if (name == "local") {
                current.path = Attribute(tag, "value");
            }
        }
    }
    // The first <ul> opens the top level itself, not a child of a topic.
    return root;
}

std::string ResolveHelpPath(const std::string& from, const std::string& link)
{
    std::string target = link;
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
    return result.empty() ? "/" : result;
}
