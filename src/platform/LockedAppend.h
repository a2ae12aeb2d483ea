// Appends bytes to a file under an exclusive lock, so two processes never interleave.
#pragma once

#include <string>
#include <string_view>

enum class AppendMode { Keep, EmptyFirst };

// Opens (creating when missing) a regular file, never through a link, locks it (waiting at
// most two seconds), optionally empties it, appends and closes.
// Returns false when the file cannot be opened for writing or is marked read-only (no write
// bit on the file, or on the folder of a missing file), is no regular file, or stays locked
// by another holder; write errors are not reported.
bool appendLocked(const std::string& path, std::string_view bytes, AppendMode mode);
