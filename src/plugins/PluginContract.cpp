// Matching exported names against the entry points.
#include "plugins/PluginContract.h"

#include "plugins/HostProfile.h"
#include "text/Ascii.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace {

// Strips every leading underscore, then lowercases only ASCII A to Z, so "__DoCreate", "_docreate"
// and "DoCreate" all fold to "docreate". Names are compared in this form to catch slips of case or
// underscores.
std::string foldedName(std::string_view name)
{
    while (name.starts_with('_')) {
        name.remove_prefix(1);
    }
    std::string folded(name);
    std::ranges::transform(folded, folded.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return folded;
}

// Levenshtein distance, ignoring letter case.
std::size_t editDistance(std::string_view left, std::string_view right)
{
    const std::string a = foldedName(left);
    const std::string b = foldedName(right);
    // Uses one row of the dynamic-programming table. After the outer step for i, row[j] is the
    // distance between the first i letters of a and the first j letters of b. For example,
    // "domenuclicked" against "domenuclick" ends at 2, which is two deletions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value at j-1, because row[j-1] has already been overwritten by
        // the time row[j] needs it.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three candidates are deleting from a (the cell above + 1), inserting into a (the
            // cell to the left + 1), and a match or substitution (the diagonal + 0 or 1).
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool isEntryPoint(std::string_view name)
{
    return std::ranges::find(EntryPointNames, name) != EntryPointNames.end();
}

// The function's own name in a demangled C++ name: "ns::_GetDLLMenu(char*, char*)" gives
// "_GetDLLMenu"; empty when it is no function.
std::string_view functionName(std::string_view demangled)
{
    // Cuts at the first '(' and keeps only what follows the last "::". This drops both the
    // namespace and the parameter list.
    const std::size_t open = demangled.find('(');
    if (open == std::string_view::npos) {
        return {};
    }
    demangled = demangled.substr(0, open);
    const std::size_t colons = demangled.rfind("::");
    return colons == std::string_view::npos ? demangled : demangled.substr(colons + 2);
}

} // namespace

std::vector<MisspeltName> misspeltEntryPoints(const std::vector<std::string>& exported)
{
    std::vector<MisspeltName> misspelt;
    for (const std::string& name : exported) {
        const std::string folded = foldedName(name);
        for (const std::string_view entry : EntryPointNames) {
            // An exact match is the entry point itself and is skipped. A name reaches the result
            // only when its folded form equals an entry point's folded form.
            if (name != entry && folded == foldedName(entry)) {
                misspelt.push_back({name, entry});
            }
        }
    }
    return misspelt;
}

std::vector<MisspeltName> nearEntryPoints(const std::vector<std::string>& exported)
{
    std::vector<MisspeltName> near;
    for (const std::string& name : exported) {
        const bool looksLikeOne =
            name.starts_with("_Do") || name.starts_with("_Get") || name.starts_with("_Inform");
        // Names that fold to an entry point are left out here, so each such name is reported by
        // misspeltEntryPoints alone.
        if (!looksLikeOne || isEntryPoint(name)) {
            continue;
        }
        const std::string folded = foldedName(name);
        if (std::ranges::any_of(EntryPointNames, [&](std::string_view entry) {
                return foldedName(entry) == folded;
            })) {
            continue; // reported as misspelt
        }
        // Only a strictly smaller distance replaces the current best, so on a tie the entry that
        // comes earlier in EntryPointNames is kept.
        std::string_view nearest = EntryPointNames.front();
        std::size_t best = editDistance(name, nearest);
        for (const std::string_view entry : EntryPointNames) {
            const std::size_t distance = editDistance(name, entry);
            if (distance < best) {
                best = distance;
                nearest = entry;
            }
        }
        near.push_back({name, nearest});
    }
    return near;
}

std::vector<MisspeltName> mangledEntryPoints(const std::vector<std::string>& exported)
{
    std::vector<MisspeltName> mangled;
    for (const std::string& name : exported) {
        // Only names in the Itanium C++ ABI form start with "_Z". __cxa_demangle returns a
        // malloc'd buffer, which is why std::free is the deleter, and a nonzero status means the
        // name did not demangle.
        if (!name.starts_with("_Z")) {
            continue;
        }
        int status = 0;
        const std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
        if (status != 0 || demangled == nullptr) {
            continue;
        }
        const std::string_view function = functionName(demangled.get());
        const auto entry = std::ranges::find(EntryPointNames, function);
        if (entry != EntryPointNames.end()) {
            mangled.push_back({name, *entry});
        }
    }
    return mangled;
}

PluginFileName classifyPluginFileName(std::string_view fileName)
{
    // The order of these tests matters. A name no folder loads is Never, and the PLUGIN prefix
    // test is reached only for names that load from PLUGINS folders but not from the program
    // folder. The prefix is compared upper-cased, so "plugin123.dll" also counts.
    if (foldersLoading(fileName).empty()) {
        return PluginFileName::Never;
    }
    if (folderLoads(PluginFolder::Program, fileName)) {
        return PluginFileName::ProgramFolder;
    }
    return asciiUppered(fileName).starts_with("PLUGIN") ? PluginFileName::MeantForProgramFolder
                                                        : PluginFileName::PluginsFolder;
}
