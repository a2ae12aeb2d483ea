// The function names a shared object exports, read from its ELF dynamic symbol table without
// loading it, so a checker can tell "exports nothing" from "exports a misspelt name".
#pragma once

#include <optional>
#include <string>
#include <vector>

// The defined global or weak functions of an ELF shared object, sorted; nothing when the
// file cannot be read or is no ELF shared object of this machine's word size. Names longer
// than 1 KiB are left out, and reading stops after 16 MiB of names.
std::optional<std::vector<std::string>> exportedFunctionNames(const std::string& path);
