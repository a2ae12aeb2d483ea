// A small ELF reader: section headers, the dynamic symbol table and its string table, each
// checked against the file's size before it is read.
#include "platform/ExportedNames.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <link.h>

namespace {

using Header = ElfW(Ehdr);
using Section = ElfW(Shdr);
using Symbol = ElfW(Sym);

constexpr std::size_t MaxFileBytes = 256u * 1024u * 1024u;
// Far beyond any real export (C++ names of large libraries stay under a few hundred bytes),
// and small enough that a file of repeated references to one long string stays harmless.
constexpr std::size_t MaxNameBytes = 1024;
constexpr std::size_t MaxTotalNameBytes = 16u * 1024u * 1024u;

// Does [offset, offset + length) lie inside a file of size bytes? Never overflows.
bool fitsWithin(std::size_t offset, std::size_t length, std::size_t size)
{
    return offset <= size && length <= size - offset;
}

template <typename T> bool readAt(const std::string& bytes, std::size_t offset, T& out)
{
    if (!fitsWithin(offset, sizeof(T), bytes.size())) {
        return false;
    }
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

} // namespace

std::optional<std::vector<std::string>> exportedFunctionNames(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0));
    if (size > MaxFileBytes) {
        return std::nullopt;
    }
    file.seekg(0);
    std::string bytes(size, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(size));

    Header header{};
    if (!readAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_type != ET_DYN || header.e_shentsize != sizeof(Section)) {
        return std::nullopt;
    }
    // An ELF file has one dynamic symbol table: the first section of that type is read, once.
    Section table{};
    bool found = false;
    for (std::size_t index = 0; index < header.e_shnum && !found; ++index) {
        if (!readAt(bytes, header.e_shoff + index * sizeof(Section), table)) {
            return std::nullopt;
        }
        found = table.sh_type == SHT_DYNSYM;
    }
    Section strings{};
    std::vector<std::string> names;
    if (!found || table.sh_entsize != sizeof(Symbol) ||
        !readAt(bytes, header.e_shoff + std::size_t{table.sh_link} * sizeof(Section), strings)) {
        return names;
    }
    std::size_t total = 0;
    for (std::size_t at = 0; at + sizeof(Symbol) <= table.sh_size; at += sizeof(Symbol)) {
        Symbol symbol{};
        if (!readAt(bytes, table.sh_offset + at, symbol)) {
            return std::nullopt;
        }
        const unsigned binding = ELF64_ST_BIND(symbol.st_info);
        if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_FUNC ||
            (binding != STB_GLOBAL && binding != STB_WEAK) || symbol.st_name >= strings.sh_size ||
            !fitsWithin(strings.sh_offset, std::size_t{symbol.st_name} + 1, bytes.size())) {
            continue;
        }
        const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
        const std::size_t limit =
            std::min({std::size_t{strings.sh_size} - symbol.st_name,
                      bytes.size() - strings.sh_offset - symbol.st_name, MaxNameBytes + 1});
        const std::size_t length = strnlen(name, limit);
        // A longer name is no entry point nor a misspelling of one.
        if (length > MaxNameBytes) {
            continue;
        }
        total += length;
        if (total > MaxTotalNameBytes) {
            break;
        }
        names.emplace_back(name, length);
    }
    std::ranges::sort(names);
    return names;
}
