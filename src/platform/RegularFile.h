// Small files of our own in a folder others might also write: never through a link, never
// blocking on a named pipe or device, a regular file only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Creates or empties the regular file at path (mode 0600) and writes all of text; false
// when path is a link, no regular file, or cannot be written whole.
bool replaceRegularFile(const std::string& path, std::string_view text);

// The whole content of the regular file at path, checked and opened in one step; nothing
// when it is a link, no regular file, larger than maxBytes or unreadable.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes);

// True when path names an entry (of any kind, a dangling link included) that is not a
// regular file.
bool isOtherThanRegularFile(const std::string& path);

// Removes the entry itself (a link, not its target; an empty folder); false when it stays.
bool removeEntry(const std::string& path);
