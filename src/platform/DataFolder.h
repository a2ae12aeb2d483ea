// Where kelta.ini and the two logs live. Beside the program when the user may write there
// (a build folder, a copy in the home folder); otherwise, as for a program installed into a
// system folder, in the user's own data folder, so no setting is lost.
#pragma once

#include <functional>
#include <string>

// Reads an environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// $XDG_DATA_HOME/fiskalo/, or ~/.local/share/fiskalo/ when XDG_DATA_HOME is unset, empty or
// relative (as the XDG base directory rules say); ends in "/". Empty without an absolute HOME.
std::string perUserDataFolder(const EnvironmentLookup& environment);

// The program folder the package installs into ("/usr/lib/fiskalo/").
std::string packageProgramFolder();

// The program folder when it may be written (see WritePermission.h) and is not the package's
// folder, else the per-user folder, created when missing; a kelta.ini in the program folder is
// copied there when the per-user folder has none yet. When that cannot be created either,
// the program folder (the files then simply are not kept, as before), except for the package's
// folder: nothing is written there, whoever runs the program, so removing the package leaves
// no file of ours behind; the result is then empty and nothing is kept.
// A folder (or the link standing for it) that belongs to another user is never used: root
// started with a user's HOME would otherwise write where that user's links lead. The result
// is then empty and refusal, when given, gets the German message naming folder and owner.
std::string chooseDataFolder(const std::string& programFolder,
                             const EnvironmentLookup& environment = std::getenv,
                             const std::string& packageFolder = packageProgramFolder(),
                             std::string* refusal = nullptr);
