// Each setting as kelta.ini holds it, with the default for a missing or unreadable key.
#pragma once

#include <cstdint>
#include <string>

int32_t storedRound(const std::string& configFile);
std::string storedHighlightChanges(const std::string& configFile);
bool storedKeepVAT(const std::string& configFile);
bool storedForeground(const std::string& configFile);
bool storedMinimizeToTray(const std::string& configFile);
bool storedCommercialRounding(const std::string& configFile);
bool storedThousandsSeparators(const std::string& configFile);
// Whether the file has the key at all (each is written only once in use).
bool commercialRoundingInFile(const std::string& configFile);
bool thousandsSeparatorsInFile(const std::string& configFile);
