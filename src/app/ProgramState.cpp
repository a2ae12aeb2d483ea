// The version text.
#include "app/ProgramState.h"

std::string composeVersionText(const ProgramVersion& version)
{
    // Main and sub are joined unchecked: two empty parts give ".".
    std::string text = version.mainVersion + "." + version.subVersion;
    const auto counts = [](const std::string& part) {
        return !part.empty() && part != "0";
    };
    // Beta is appended before alpha, so beta "3" with alpha "1" gives "2.1 beta 3 alpha 1".
    if (counts(version.betaVersion)) {
        text += " beta " + version.betaVersion;
    }
    if (counts(version.alphaVersion)) {
        text += " alpha " + version.alphaVersion;
    }
    return text;
}
