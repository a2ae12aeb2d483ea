// Reading and writing the INI profile file, one key per call, nothing kept open between calls.
//
// Rules shared by all calls:
// - Section and key names compare without regard to letter case (ASCII and Latin-1 letters);
//   blanks around names are ignored; the first matching section and the first matching key
//   in it win.
// - Lines whose first non-blank character is ';' or '#' are comments; lines that are neither
//   a section, a key nor a comment are kept but ignored.
// - Values lose blanks (spaces, tabs) at both ends and one pair of matching enclosing double
//   or single quotes.
// - Each line is read as UTF-8 when it is valid UTF-8, otherwise as Windows-1252, so files
//   written on Windows read correctly; a UTF-8 byte-order mark is skipped.
// - A file that is missing, not a regular file, unreadable or larger than
//   MaxProfileFileBytes reads as empty, so every read gives its default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Files beyond this size are treated as unreadable instead of being loaded into memory.
inline constexpr std::size_t MaxProfileFileBytes = 16u * 1024u * 1024u;

// The value as a decimal integer: the default when the file, section or key is missing;
// otherwise an optional '-' and the leading decimal digits, 0 when there are none
// ("12abc" is 12, "abc" and "" are 0). Values beyond 32 bits are clamped to the range.
int32_t readProfileInt(const std::string& path, std::string_view section, std::string_view key,
                       int32_t defaultValue);

// The value as UTF-8 text, or the default when the file, section or key is missing; either
// is cut to at most bufferSize - 1 characters (never inside a character).
std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize);

// Sets the key to the value, creating the file, the section (appended at the end of the file)
// or the key (after the section's last key) as needed; every other line stays byte for byte.
// New lines end in CR LF and are UTF-8 (a value that is not valid UTF-8 is taken as
// Windows-1252). Line breaks inside the value become blanks so that a
// value cannot add lines. The new content goes to a temporary file in the same folder that
// replaces the old file by a rename, keeping its mode and owner; a symbolic link is followed
// and kept. A file without any write permission bit, or a folder without one, is the user's
// read-only mark and is left alone even when the system would allow the write (root).
// Returns false when nothing could be written (the file then is as it was); never throws.
bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) noexcept;

// A series of writes to one file that lands as one replacement, so a reader, another
// program closing at the same moment or a crash sees the file as it was before the series or
// after it, never in between. Each set() follows the rules of writeProfileString (a name that
// could not read back is skipped); commit() writes the file once and returns as
// writeProfileString does. Another program's writes wait while this one replaces the file.
class ProfileUpdate final {
public:
    explicit ProfileUpdate(std::string path);

    void set(std::string_view section, std::string_view key, std::string_view value);
    void setInt(std::string_view section, std::string_view key, int32_t value);
    void setBool(std::string_view section, std::string_view key, bool value);
    bool commit() noexcept;
    // Why the last commit wrote nothing, in German; empty after a write, with nothing to
    // write, and for the user's read-only mark.
    const std::string& failure() const { return m_failure; }

private:
    struct Pending {
        std::string section;
        std::string key;
        std::string keyLine;
    };

    bool commitUnguarded();

    std::string m_path;
    std::vector<Pending> m_writes;
    std::string m_failure;
};

// Decimal text with a leading '-' when negative.
bool writeProfileInt(const std::string& path, std::string_view section, std::string_view key,
                     int32_t value) noexcept;

// Truth values: on only when the stored integer is exactly 1; written as "1" or "0".
bool readProfileBool(const std::string& path, std::string_view section, std::string_view key,
                     bool defaultValue);
bool writeProfileBool(const std::string& path, std::string_view section, std::string_view key,
                      bool value) noexcept;

// The integer rule of readProfileInt applied to a value that is present.
int32_t profileTextToInt(std::string_view value);
