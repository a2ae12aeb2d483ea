// libmspack reads through an mspack_system of ours: the input is the bytes in memory, the
// output a string with a cap, and the library's warnings go nowhere.
#include "help/ChmArchive.h"

#include "platform/MspackLibrary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mspack.h>

struct ChmArchive::System : mspack_system {
    const std::string* input = nullptr;
    std::string* output = nullptr;
    size_t outputLimit = 0;
};

namespace {

// The header's two class identifiers. chmcmd writes the first one twice; the library insists
// on the standard pair, so such a file is shown to it with the standard second one.
constexpr size_t FirstGuidAt = 0x18;
constexpr size_t SecondGuidAt = 0x28;
constexpr unsigned char FirstGuid[16] = {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                         0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
constexpr unsigned char SecondGuidFirstByte = 0x11;

// The name the library opens the input by; any name gives the same bytes.
constexpr const char* InputName = "help";

struct MemoryFile {
    ChmArchive::System* system;
    bool writing;
    off_t position;
};

MemoryFile* asMemory(mspack_file* file)
{
    return reinterpret_cast<MemoryFile*>(file);
}

mspack_file* openMemoryFile(mspack_system* self, const char* /*name*/, int mode)
{
    auto* system = static_cast<ChmArchive::System*>(self);
    const bool writing = mode == MSPACK_SYS_OPEN_WRITE;
    if ((writing && system->output == nullptr) || (!writing && mode != MSPACK_SYS_OPEN_READ)) {
        return nullptr;
    }
    return reinterpret_cast<mspack_file*>(new MemoryFile{system, writing, 0});
}

void closeFile(mspack_file* file)
{
    delete asMemory(file);
}

int readFile(mspack_file* file, void* buffer, int bytes)
{
    MemoryFile* memory = asMemory(file);
    const std::string& input = *memory->system->input;
    if (memory->writing || bytes < 0) {
        return -1;
    }
    const auto position = static_cast<size_t>(memory->position);
    const size_t count = std::min(static_cast<size_t>(bytes), input.size() - position);
    std::memcpy(buffer, input.data() + position, count);
    memory->position += static_cast<off_t>(count);
    return static_cast<int>(count);
}

int writeFile(mspack_file* file, void* buffer, int bytes)
{
    MemoryFile* memory = asMemory(file);
    std::string* output = memory->system->output;
    if (!memory->writing || bytes < 0 ||
        static_cast<size_t>(bytes) > memory->system->outputLimit - output->size()) {
        return -1;
    }
    output->append(static_cast<const char*>(buffer), static_cast<size_t>(bytes));
    return bytes;
}

int seekFile(mspack_file* file, off_t offset, int mode)
{
    MemoryFile* memory = asMemory(file);
    const auto size = static_cast<off_t>(memory->system->input->size());
    off_t base = 0;
    if (mode == MSPACK_SYS_SEEK_CUR) {
        base = memory->position;
    } else if (mode == MSPACK_SYS_SEEK_END) {
        base = size;
    } else if (mode != MSPACK_SYS_SEEK_START) {
        return -1;
    }
    // Offsets come from the file: anything outside it is refused, without overflowing.
    if (memory->writing || offset < -base || offset > size - base) {
        return -1;
    }
    memory->position = base + offset;
    return 0;
}

off_t tellFile(mspack_file* file)
{
    return asMemory(file)->position;
}

void ignoreMessage(mspack_file* /*file*/, const char* /*format*/, ...) {}

void* allocate(mspack_system* /*self*/, size_t bytes)
{
    return std::malloc(bytes);
}

void freeMemory(void* pointer)
{
    std::free(pointer);
}

void copyBytes(void* source, void* target, size_t bytes)
{
    std::memmove(target, source, bytes);
}

} // namespace

ChmArchive::ChmArchive() : m_system(std::make_unique<System>()) {}

ChmArchive::~ChmArchive()
{
    if (m_decompressor != nullptr) {
        if (m_header != nullptr) {
            m_decompressor->close(m_decompressor, m_header);
        }
        mspackChm()->destroy(m_decompressor);
    }
}

std::unique_ptr<ChmArchive> ChmArchive::Open(std::string bytes)
{
    const MspackChmFunctions* mspack = mspackChm();
    if (mspack == nullptr || mspack->selftest(static_cast<int>(sizeof(off_t))) != MSPACK_ERR_OK) {
        return nullptr;
    }
    if (bytes.size() >= SecondGuidAt + sizeof FirstGuid &&
        std::memcmp(bytes.data() + FirstGuidAt, FirstGuid, sizeof FirstGuid) == 0 &&
        std::memcmp(bytes.data() + SecondGuidAt, FirstGuid, sizeof FirstGuid) == 0) {
        bytes[SecondGuidAt] = static_cast<char>(SecondGuidFirstByte);
    }
    std::unique_ptr<ChmArchive> archive(new ChmArchive);
    archive->m_bytes = std::move(bytes);
    System& system = *archive->m_system;
    system.open = openMemoryFile;
    system.close = closeFile;
    system.read = readFile;
    system.write = writeFile;
    system.seek = seekFile;
    system.tell = tellFile;
    system.message = ignoreMessage;
    system.alloc = allocate;
    system.free = freeMemory;
    system.copy = copyBytes;
    system.null_ptr = nullptr;
    system.input = &archive->m_bytes;

    archive->m_decompressor = mspack->create(&system);
    if (archive->m_decompressor == nullptr) {
        return nullptr;
    }
    // The full directory listing, read chunk by chunk in order; the index is never used.
    archive->m_header = archive->m_decompressor->open(archive->m_decompressor, InputName);
    // A file shorter than its header says has lost its end: refused, not read in part.
    if (archive->m_header == nullptr ||
        archive->m_header->length > static_cast<off_t>(archive->m_bytes.size())) {
        return nullptr;
    }
    // An internal object the listing lacks would be searched for through the index, whose
    // links may run in circles: it gets an empty stand-in, which the library refuses.
    mschmd_sec_mscompressed& compressed = archive->m_header->sec1;
    mschmd_file** internal[] = {&compressed.content, &compressed.control, &compressed.spaninfo,
                                &compressed.rtable};
    archive->m_absent = std::make_unique<mschmd_file[]>(std::size(internal));
    for (size_t index = 0; index < std::size(internal); ++index) {
        if (*internal[index] == nullptr) {
            *internal[index] = &archive->m_absent[index];
        }
    }
    for (const mschmd_file* file = archive->m_header->files; file != nullptr; file = file->next) {
        // The first of equal names counts, as a lookup in the listing finds it.
        archive->m_objects.try_emplace(file->filename, file);
    }
    return archive;
}

std::vector<std::string> ChmArchive::Names() const
{
    std::vector<std::string> names;
    names.reserve(m_objects.size());
    for (const auto& [name, file] : m_objects) {
        names.push_back(name);
    }
    return names;
}

std::optional<std::string> ChmArchive::extract(const std::string& name, uint64_t limit) const
{
    const auto found = m_objects.find(name);
    if (found == m_objects.end()) {
        return std::nullopt;
    }
    const mschmd_file& file = *found->second;
    if (file.length < 0 || file.offset < 0 || static_cast<uint64_t>(file.length) > limit ||
        (file.section->id == 1 &&
         static_cast<uint64_t>(file.offset) > limit - static_cast<uint64_t>(file.length))) {
        return std::nullopt;
    }
    std::string data;
    m_system->output = &data;
    m_system->outputLimit = static_cast<size_t>(file.length);
    const int result =
        m_decompressor->extract(m_decompressor, const_cast<mschmd_file*>(&file), "output");
    m_system->output = nullptr;
    if (result != MSPACK_ERR_OK || data.size() != static_cast<size_t>(file.length)) {
        return std::nullopt;
    }
    return data;
}
