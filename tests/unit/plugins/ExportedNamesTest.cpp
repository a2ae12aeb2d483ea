// The exported-names reader on shared objects made byte by byte: the one dynamic symbol table
// is read once, however many section headers name it, and long names stay bounded.
#include "platform/ExportedNames.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <link.h>

namespace {

// A shared object of `headers` dynamic-symbol section headers, all naming one table of the
// given functions, whose names follow one another in one string table.
std::string sharedObject(const std::vector<std::string>& functions, int headers)
{
    // The string table starts with a NUL byte, so offset 0 is the empty name. Each symbol's
    // st_name is the table's size just before its name is appended. For example, "ORVX_Init" gets
    // offset 1 and "ORVX_Calc" gets offset 11.
    std::string strings(1, '\0');
    // Index 0 holds the all-zero null symbol that ELF reserves, so the real functions start at
    // index 1.
    std::vector<ElfW(Sym)> symbols(1);
    for (const std::string& name : functions) {
        ElfW(Sym) symbol{};
        symbol.st_name = static_cast<ElfW(Word)>(strings.size());
        symbol.st_info = ELF64_ST_INFO(STB_GLOBAL, STT_FUNC);
        // A section index other than SHN_UNDEF (0) marks the function as defined in this object,
        // not imported.
        symbol.st_shndx = 1;
        symbols.push_back(symbol);
        strings += name + '\0';
    }
    ElfW(Ehdr) header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    header.e_type = ET_DYN;
    header.e_shentsize = sizeof(ElfW(Shdr));
    // There is one header for the string table plus `headers` dynamic-symbol headers. The string
    // table is section 0, which is why every sh_link below is 0.
    header.e_shnum = static_cast<ElfW(Half)>(headers + 1);
    // The layout is the ELF header, then the symbols, then the strings, then the section headers.
    // On 64-bit with two functions, the symbols start at 64 and the strings at 64 + 3 × 24 = 136.
    const size_t symbolsAt = sizeof header;
    const size_t stringsAt = symbolsAt + symbols.size() * sizeof(ElfW(Sym));
    header.e_shoff = stringsAt + strings.size();
    std::string file(reinterpret_cast<const char*>(&header), sizeof header);
    file.append(reinterpret_cast<const char*>(symbols.data()), symbols.size() * sizeof(ElfW(Sym)));
    file += strings;
    ElfW(Shdr) stringTable{};
    stringTable.sh_type = SHT_STRTAB;
    stringTable.sh_offset = stringsAt;
    stringTable.sh_size = strings.size();
    file.append(reinterpret_cast<const char*>(&stringTable), sizeof stringTable);
    for (int index = 0; index < headers; ++index) {
        ElfW(Shdr) table{};
        table.sh_type = SHT_DYNSYM;
        table.sh_offset = symbolsAt;
        table.sh_size = symbols.size() * sizeof(ElfW(Sym));
        table.sh_entsize = sizeof(ElfW(Sym));
        // Every dynamic-symbol header points at section 0, the one string table written above, so
        // all of them describe the same table.
        table.sh_link = 0;
        file.append(reinterpret_cast<const char*>(&table), sizeof table);
    }
    return file;
}

} // namespace

TEST(ExportedNames, TheOneTableIsReadOnceAndLongNamesAreLeftOut)
{
    TemporaryFolder folder;
    // A 1 KiB name is expected back and a 100 KiB name is expected to be dropped, so the reader's
    // length bound lies between the two.
    const std::string longName(100 * 1024, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> functions;
        int headers;
        std::vector<std::string> expected;
    };
    // Expected names are sorted. With 500 headers naming one table, each name must still appear
    // once rather than 500 times.
    const std::vector<Case> cases{
        {"one table", {"ORVX_Init", "ORVX_Calc"}, 1, {"ORVX_Calc", "ORVX_Init"}},
        {"one table named by many headers",
         {"ORVX_Init", "ORVX_Calc"},
         500,
         {"ORVX_Calc", "ORVX_Init"}},
        {"a name of 1 KiB", {std::string(1024, 'k')}, 1, {std::string(1024, 'k')}},
        {"a name of 100 KiB, named by many headers", {longName, "ORVX_Init"}, 500, {"ORVX_Init"}},
    };
    for (const Case& test : cases) {
        // Every case rewrites the same file in one folder, so each case's result comes only from
        // the bytes it wrote.
        folder.write("PLUGIN01.DLL", sharedObject(test.functions, test.headers));
        const auto names = exportedFunctionNames(folder.file("PLUGIN01.DLL"));
        ASSERT_TRUE(names.has_value()) << test.name;
        EXPECT_EQ(*names, test.expected) << test.name;
    }
}
