// Matching exported names against the entry points.
#include "plugins/PluginContract.h"

#include <algorithm>

namespace {

std::string Folded(std::string_view name)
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

} // namespace

std::vector<MisspeltName> MisspeltEntryPoints(const std::vector<std::string>& exported)
{
    std::vector<MisspeltName> misspelt;
    for (const std::string& name : exported) {
        const std::string folded = Folded(name);
        for (const std::string_view entry : EntryPointNames) {
            if (name != entry && folded == Folded(entry)) {
                misspelt.push_back({name, entry});
            }
        }
    }
    return misspelt;
}
