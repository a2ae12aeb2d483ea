// The user's read-only mark: a file or folder without any write permission bit is never
// changed, whoever runs the program (root included), as the read-only attribute on Windows.
#pragma once

#include <string>

// May the program change the existing file, or create it when it is missing? False when the
// file (or, for a missing file, its folder) carries no write bit or the system refuses access.
bool mayWriteFile(const std::string& path);

// May the program create, rename and remove entries in the folder?
bool mayWriteInFolder(const std::string& folder);

// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string parentFolder(const std::string& path);
