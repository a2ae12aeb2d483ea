// Program-wide values that live beside the main window for the whole run.
#pragma once

#include "config/AppSettings.h"

#include <string>

struct ProgramPaths {
    std::string ProgramFolder; // ends in "/"
    std::string HelpFile;
    std::string ConfigFile;
};

// The program's version values; VersionText is built from them at start-up.
struct ProgramVersion {
    std::string mainVersion = "2";
    std::string subVersion = "1";
    std::string betaVersion = "0";
    std::string alphaVersion = "0";
};

// "2.1", with " beta N" and " alpha N" where those are neither "0" nor empty.
std::string composeVersionText(const ProgramVersion& version);
