// Appends bytes to a file under an exclusive lock, so two processes never interleave.
#pragma once

#include <string>
#include <string_view>

enum class AppendMode { Keep, EmptyFirst };

// Opens (creating when missing, mode 0600) a regular file, never through a link, locks it
// (lockExclusiveWaitingOnce: a lock someone keeps costs one wait per run, and the entry is
// then written without it), optionally empties it, appends and closes. An entry that does
// not fit on the disk is taken back whole.
// Returns false when the file cannot be opened for writing or is marked read-only (no write
// bit on the file, or on the folder of a missing file) or is no regular file; write errors
// are not reported.
bool appendLocked(const std::string& path, std::string_view bytes, AppendMode mode);
