// Each setting as kelta.ini holds it, with the default for a missing or unreadable key.
#pragma once

#include <cstdint>
#include <string>

int32_t StoredRound(const std::string& configFile);
std::string StoredHighlightChanges(const std::string& configFile);
bool StoredKeepVAT(const std::string& configFile);
bool StoredForeground(const std::string& configFile);
bool StoredMinimizeToTray(const std::string& configFile);
bool StoredCommercialRounding(const std::string& configFile);
bool StoredThousandsSeparators(const std::string& configFile);
// Whether the file has the key at all (each is written only once in use).
bool CommercialRoundingInFile(const std::string& configFile);
bool ThousandsSeparatorsInFile(const std::string& configFile);
