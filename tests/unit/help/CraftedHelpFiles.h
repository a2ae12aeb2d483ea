// Help files made byte by byte: a small writer of the container (directory chunks, an
// uncompressed section and an LZX section of stored blocks), with knobs for the damage a
// crafted file may carry, and the table of such files the reader and the window must survive.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crafted {

struct Object {
    std::string name;
    std::string data;
    bool compressed = true;
    bool listed = true; // false: only an alias names it
};

// Another name for an object's bytes, listed before all other entries.
struct Alias {
    std::string name;
    std::string object;
};

struct Entry { // one directory entry as written, whatever it points at
    std::string name;
    uint64_t section = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
};

struct Layout {
    std::vector<Object> objects;
    bool chmcmdGuid = false; // the first class identifier written twice, as chmcmd does
    // The LZX section, in 32 KiB units; zero: as large as the data needs.
    uint32_t windowUnits = 0;
    uint32_t resetUnits = 0;
    uint32_t windowsPerReset = 1;
    uint32_t frameLength = 0x8000;         // the reset table's block length
    std::optional<uint64_t> claimedPacked; // the reset table's compressed length
    uint64_t contentPadding = 0;           // zero bytes after the LZX stream
    std::vector<Alias> aliases;
    bool listInternalObjects = true; // false: only an index could find them
    uint32_t chunkSize = 4096;
    bool selfIndex = false;               // an index chunk, the root, leading to itself
    std::vector<Alias> uncounted;         // a listing chunk after the counted ones
    std::optional<uint32_t> firstListing; // default: 0
    std::optional<uint32_t> lastListing;  // default: the last listing chunk
};

inline void put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

inline void put64(std::string& out, uint64_t value)
{
    put32(out, static_cast<uint32_t>(value));
    put32(out, static_cast<uint32_t>(value >> 32));
}

inline void putEncoded(std::string& out, uint64_t value)
{
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0) {
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    }
    out += bytes;
}

inline void set32(std::string& out, size_t at, uint32_t value)
{
    std::string bytes;
    put32(bytes, value);
    out.replace(at, 4, bytes);
}

inline const std::string& controlDataName()
{
    static const std::string name = "::DataSpace/Storage/MSCompressed/ControlData";
    return name;
}

inline const std::string& resetTableName()
{
    static const std::string name =
        "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
        "InstanceData/ResetTable";
    return name;
}

inline std::string controlData(uint32_t resetUnits, uint32_t windowUnits, uint32_t windowsPerReset)
{
    std::string data;
    put32(data, 6);
    data += "LZXC";
    put32(data, 2);
    put32(data, resetUnits);
    put32(data, windowUnits);
    put32(data, windowsPerReset);
    put32(data, 0);
    return data;
}

// The data as one stored LZX block: the header bits (no E8 translation, type 3, length),
// aligned to 32 bits, the three repeat offsets, the bytes, a pad byte after an odd length.
inline std::string storedLzx(const std::string& data)
{
    const uint32_t header = (3u << 28) | (static_cast<uint32_t>(data.size()) << 4);
    std::string stream;
    put16(stream, header >> 16);
    put16(stream, header & 0xFFFF);
    for (int repeat = 0; repeat < 3; ++repeat) {
        put32(stream, 1);
    }
    stream += data;
    if (data.size() % 2 != 0) {
        stream += '\0';
    }
    return stream;
}

inline std::string listingChunk(const std::vector<Entry>& entries, size_t first, size_t count,
                                uint32_t chunkSize, int32_t previous, int32_t next)
{
    std::string body;
    for (size_t index = first; index < first + count; ++index) {
        putEncoded(body, entries[index].name.size());
        body += entries[index].name;
        putEncoded(body, entries[index].section);
        putEncoded(body, entries[index].offset);
        putEncoded(body, entries[index].length);
    }
    std::string chunk = "PMGL";
    put32(chunk, static_cast<uint32_t>(chunkSize - 20 - body.size()));
    put32(chunk, 0);
    put32(chunk, static_cast<uint32_t>(previous));
    put32(chunk, static_cast<uint32_t>(next));
    chunk += body;
    chunk.resize(chunkSize - 2, '\0');
    put16(chunk, static_cast<uint32_t>(count));
    return chunk;
}

// An index chunk with one entry leading to `child`.
inline std::string indexChunk(const std::string& name, uint32_t child, uint32_t chunkSize)
{
    std::string body;
    putEncoded(body, name.size());
    body += name;
    putEncoded(body, child);
    std::string chunk = "PMGI";
    put32(chunk, static_cast<uint32_t>(chunkSize - 8 - body.size()));
    chunk += body;
    chunk.resize(chunkSize - 2, '\0');
    put16(chunk, 1);
    return chunk;
}

inline std::string layoutBytes(const Layout& layout)
{
    // The compressed section: every compressed object in a row.
    std::string plain;
    std::string uncompressed;
    std::vector<Entry> objects;
    for (const Object& object : layout.objects) {
        std::string& section = object.compressed ? plain : uncompressed;
        objects.push_back(
            {object.name, object.compressed ? 1u : 0u, section.size(), object.data.size()});
        section += object.data;
    }
    const uint64_t frames = std::max<uint64_t>(1, (plain.size() + 0x7FFF) / 0x8000);
    uint32_t units = 1;
    while (units < frames) {
        units *= 2;
    }
    const uint32_t resetUnits = layout.resetUnits ? layout.resetUnits : units;
    // The decoder fills whole reset intervals: each is one stored block, the last one padded.
    const size_t interval = size_t{resetUnits} * 0x8000;
    std::string padded = plain;
    padded.resize((plain.size() + interval - 1) / interval * interval, '\0');
    std::string stream;
    std::vector<uint64_t> resets;
    for (size_t at = 0; at < padded.size(); at += interval) {
        resets.push_back(stream.size());
        stream += storedLzx(padded.substr(at, interval));
    }
    stream += std::string(layout.contentPadding, '\0');
    std::string table;
    put32(table, 2);
    put32(table, static_cast<uint32_t>(frames));
    put32(table, 8);
    put32(table, 0x28);
    put64(table, plain.size());
    put64(table, layout.claimedPacked.value_or(stream.size()));
    put64(table, layout.frameLength);
    for (uint64_t frame = 0; frame < frames; ++frame) {
        const uint64_t reset = frame / resetUnits;
        put64(table, resets[reset] + (frame % resetUnits) * 0x8000 + (frame % resetUnits ? 16 : 0));
    }
    std::string span;
    put64(span, plain.size());
    const std::pair<std::string, std::string> internal[] = {
        {"::DataSpace/Storage/MSCompressed/Content", stream},
        {controlDataName(),
         controlData(resetUnits,
                     layout.windowUnits ? layout.windowUnits : std::max<uint32_t>(units, 2),
                     layout.windowsPerReset)},
        {"::DataSpace/Storage/MSCompressed/SpanInfo", span},
        {resetTableName(), table},
    };
    std::vector<Entry> listed;
    for (size_t index = 0; index < objects.size(); ++index) {
        if (layout.objects[index].listed) {
            listed.push_back(objects[index]);
        }
    }
    for (const auto& [name, data] : internal) {
        objects.push_back({name, 0, uncompressed.size(), data.size()});
        if (layout.listInternalObjects) {
            listed.push_back(objects.back());
        }
        uncompressed += data;
    }
    // Listed in the order a lookup ignoring case expects.
    const auto lower = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    std::stable_sort(listed.begin(), listed.end(), [&lower](const Entry& left, const Entry& right) {
        return lower(left.name) < lower(right.name);
    });
    const auto aliased = [&objects](const std::vector<Alias>& aliases) {
        std::vector<Entry> entries;
        for (const Alias& alias : aliases) {
            for (const Entry& object : objects) {
                if (object.name == alias.object) {
                    entries.push_back({alias.name, object.section, object.offset, object.length});
                }
            }
        }
        return entries;
    };
    std::vector<Entry> entries = aliased(layout.aliases);
    entries.insert(entries.end(), listed.begin(), listed.end());

    // Directory: listing chunks of as many entries as fit.
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t first = 0; first < entries.size();) {
        size_t count = 0;
        size_t used = 0;
        while (first + count < entries.size()) {
            const Entry& entry = entries[first + count];
            std::string bytes;
            putEncoded(bytes, entry.name.size());
            putEncoded(bytes, entry.section);
            putEncoded(bytes, entry.offset);
            putEncoded(bytes, entry.length);
            if (used + bytes.size() + entry.name.size() > layout.chunkSize - 24) {
                break;
            }
            used += bytes.size() + entry.name.size();
            ++count;
        }
        ranges.emplace_back(first, count);
        first += std::max<size_t>(count, 1);
    }
    const auto listingCount = static_cast<int32_t>(ranges.size());
    std::vector<std::string> chunks;
    for (int32_t index = 0; index < listingCount; ++index) {
        const auto [first, count] = ranges[static_cast<size_t>(index)];
        chunks.push_back(listingChunk(entries, first, count, layout.chunkSize, index - 1,
                                      index + 1 < listingCount ? index + 1 : -1));
    }
    if (layout.selfIndex) {
        // Its one entry sorts before every name: each lookup goes down to this chunk again.
        chunks.push_back(indexChunk("::", static_cast<uint32_t>(listingCount), layout.chunkSize));
    }
    const size_t counted = chunks.size();
    if (!layout.uncounted.empty()) {
        const std::vector<Entry> extra = aliased(layout.uncounted);
        chunks.push_back(listingChunk(extra, 0, extra.size(), layout.chunkSize, -1, -1));
    }

    std::string file = "ITSF";
    put32(file, 3);
    put32(file, 0x60);
    put32(file, 1);
    put32(file, 0x12345678);
    put32(file, 0x407);
    const unsigned char guid[16] = {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                    0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
    file.append(reinterpret_cast<const char*>(guid), 16);
    file.append(reinterpret_cast<const char*>(guid), 16);
    if (!layout.chmcmdGuid) {
        file[0x28] = 0x11;
    }
    const uint64_t directoryLength = 0x54 + uint64_t{layout.chunkSize} * chunks.size();
    const uint64_t contentStart = 0x78 + directoryLength;
    put64(file, 0x60);
    put64(file, 0x18);
    put64(file, 0x78);
    put64(file, directoryLength);
    put64(file, contentStart);
    put32(file, 0x1FE);
    put32(file, 0);
    put64(file, contentStart + uncompressed.size());
    put32(file, 0);
    put32(file, 0);
    file += "ITSP";
    put32(file, 1);
    put32(file, 0x54);
    put32(file, 0x0A);
    put32(file, layout.chunkSize);
    put32(file, 2);
    put32(file, layout.selfIndex ? 2 : 1);
    put32(file, layout.selfIndex ? static_cast<uint32_t>(listingCount) : 0xFFFFFFFF);
    put32(file, layout.firstListing.value_or(0));
    put32(file, layout.lastListing.value_or(static_cast<uint32_t>(listingCount - 1)));
    put32(file, 0xFFFFFFFF);
    put32(file, static_cast<uint32_t>(counted));
    put32(file, 0x407);
    const unsigned char directoryGuid[16] = {0x6A, 0x92, 0x02, 0x5D, 0x2E, 0x21, 0xD0, 0x11,
                                             0x9D, 0xF9, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
    file.append(reinterpret_cast<const char*>(directoryGuid), 16);
    put32(file, 0x54);
    put32(file, 0xFFFFFFFF);
    put32(file, 0xFFFFFFFF);
    put32(file, 0xFFFFFFFF);
    for (const std::string& chunk : chunks) {
        file += chunk;
    }
    return file + uncompressed;
}

// The records a help window needs: the default page and a context map (40 -> the page).
inline std::vector<Object> pageObjects(const std::string& page, const std::string& text,
                                       bool compressed = true)
{
    std::string system;
    put32(system, 3);
    put16(system, 2);
    put16(system, static_cast<uint32_t>(page.size() + 1));
    system += page + '\0';
    const std::string strings = std::string(1, '\0') + page + '\0';
    std::string map;
    put32(map, 8);
    put32(map, 40);
    put32(map, 1);
    return {{"/#SYSTEM", system, false},
            {"/#IVB", map, compressed},
            {"/#STRINGS", strings, compressed},
            {"/" + page, text, compressed}};
}

inline const std::string& pageText()
{
    static const std::string text =
        "<html><body><h1>Startseite</h1><p>Ein Absatz.</p></body></html>";
    return text;
}

// Shown: context 40 leads to index.html and its text. Missing: the file opens, its pages
// cannot be read. Refused: the file does not open.
enum class Outcome { Shown, Missing, Refused };

struct CraftedFile {
    std::string name;
    std::string bytes;
    Outcome outcome;
};

// A page that names things outside the help file: the endless /dev/zero, a picture on the
// disk (by file: address, absolute path and a way up out of the file), a style sheet, and
// links to a local file and to the network. Its heading is "Startseite" as in pageText().
inline std::string outsidePage(const std::string& localPicture)
{
    return "<html><head><link rel=\"stylesheet\" href=\"file:///dev/zero\"></head><body>"
           "<h1>Startseite</h1>"
           "<p><img src=\"file:///dev/zero\"><img src=\"file://" +
           localPicture + "\"><img src=\"" + localPicture + "\"><img src=\"../../../../../../.." +
           localPicture +
           "\"></p>"
           "<p><a href=\"file:///etc/passwd\">Datei</a> <a href=\"http://127.0.0.1:9/\">Netz</a> "
           "<a href=\"fehlt.html\">Fehlt</a></p></body></html>";
}

// A reset table of no blocks, each of no length.
inline std::string emptyResetTable()
{
    std::string table;
    put32(table, 2);
    put32(table, 0);
    put32(table, 8);
    put32(table, 0x28);
    put64(table, 0x8000);
    put64(table, 0x100);
    put64(table, 0);
    return table;
}

inline std::string lowerCase(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The damage that reached faults of the earlier reader, each in a file of its own.
inline std::vector<CraftedFile> craftedFiles()
{
    std::vector<CraftedFile> files;
    const auto add = [&files](std::string name, Outcome outcome, auto change) {
        Layout layout;
        layout.objects = pageObjects("index.html", pageText());
        change(layout);
        files.push_back({std::move(name), layoutBytes(layout), outcome});
    };
    const Object badControl{"bad-control", controlData(0, 1, 0), false, false};
    const Object badTable{"bad-table", emptyResetTable(), false, false};
    add("plain.chm", Outcome::Shown, [](Layout&) {});
    add("chmcmd-guid.chm", Outcome::Shown, [](Layout& layout) { layout.chmcmdGuid = true; });
    // One 32 KiB block that claims 256 KiB of compressed data.
    add("block-claims-256k.chm", Outcome::Shown, [](Layout& layout) {
        layout.claimedPacked = 0x40000;
        layout.contentPadding = 0x40000;
    });
    // Blocks and resets of 64 KiB in a window of 32 KiB, with a page that fills both.
    add("blocks-beyond-window.chm", Outcome::Shown, [](Layout& layout) {
        layout.windowUnits = 1;
        layout.resetUnits = 2;
        layout.frameLength = 0x10000;
        layout.objects.push_back({"/fill.html", std::string(0x10000, 'x')});
    });
    // Lower-case duplicates, listed first, of the control data (no windows between resets)
    // and of the reset table (no blocks, of no length).
    add("lowercase-control-data.chm", Outcome::Shown, [&badControl](Layout& layout) {
        layout.objects.push_back(badControl);
        layout.aliases = {{lowerCase(controlDataName()), "bad-control"}};
    });
    add("lowercase-reset-table.chm", Outcome::Shown, [&badTable](Layout& layout) {
        layout.objects.push_back(badTable);
        layout.aliases = {{lowerCase(resetTableName()), "bad-table"}};
    });
    // The first listing chunk beyond the counted chunks, listing broken control data.
    add("listing-beyond-count.chm", Outcome::Refused, [&badControl](Layout& layout) {
        layout.objects.push_back(badControl);
        layout.uncounted = {{controlDataName(), "bad-control"}};
        layout.firstListing = 1;
        layout.lastListing = 1;
    });
    // The internal objects listed nowhere, and an index whose root leads to itself.
    add("index-leads-to-itself.chm", Outcome::Missing, [](Layout& layout) {
        layout.listInternalObjects = false;
        layout.selfIndex = true;
    });
    return files;
}

} // namespace crafted
