/*
 * Reads one row of the settings table from an ini-style profile file into the member of
 * AppSettings that the row names. The row's member is a variant of member pointers, and std::visit
 * picks the read by its type: text rows go through storedText, while int and bool rows go through
 * readProfileInt with the row's default number. inFile tells a missing key from a present one by
 * passing a sentinel as the default.
 */
#include "config/StoredSettings.h"

#include "config/ProfileFile.h"

#include <string_view>

namespace {

// Merges the lambdas handed to std::visit into one callable, whose overloaded call operators pick
// the lambda for the type the variant holds.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for clang before 17, which deduces no aggregate's arguments.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

std::string storedText(const std::string& configFile, const SettingsTable::Row& row,
                       char systemSeparator)
{
    // A row with no default text falls back to the system separator as a one-character string, so
    // with ',' the default is ",".
    const std::string fallback =
        row.defaultText.empty() ? std::string(1, systemSeparator) : std::string(row.defaultText);
    return readProfileString(configFile, row.section, row.key, fallback, row.bufferSize);
}

void readStored(const std::string& configFile, const SettingsTable::Row& row, AppSettings& settings,
                char systemSeparator)
{
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](std::string AppSettings::*text) {
                       settings.*text = storedText(configFile, row, systemSeparator);
                   },
                   [&](int32_t AppSettings::*number) {
                       settings.*number =
                           readProfileInt(configFile, row.section, row.key, row.defaultNumber);
                   },
                   [&](bool AppSettings::*on) {
                       // Only a stored 1 turns a flag on: 0, 2 or -1 all read as false, and a
                       // missing key gives true only when defaultNumber is 1.
                       settings.*on =
                           readProfileInt(configFile, row.section, row.key, row.defaultNumber) == 1;
                   },
               },
               row.member);
}

bool inFile(const std::string& configFile, const SettingsTable::Row& row)
{
    constexpr std::string_view absent = "\x01";
    // A present key returns its own text instead of the default, so only a missing key yields the
    // sentinel back; 4 bytes of buffer are enough to hold and compare it.
    return readProfileString(configFile, row.section, row.key, absent, 4) != absent;
}
