// Each setting as kelta.ini holds it, with the default for a missing or unreadable key.
#pragma once

#include "config/SettingsTable.h"

#include <string>

// Puts the stored value of `row` into `settings`; a row without a member is left alone.
void readStored(const std::string& configFile, const SettingsTable::Row& row, AppSettings& settings,
                char systemSeparator);
// The stored text of a text row or the rate.
std::string storedText(const std::string& configFile, const SettingsTable::Row& row,
                       char systemSeparator);
// Whether the file has the row's key at all.
bool inFile(const std::string& configFile, const SettingsTable::Row& row);
