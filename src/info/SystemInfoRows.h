// The 25 rows of the about box's system information table, built from the facts.
#pragma once

#include "platform/SystemInfo.h"

#include <string>
#include <utility>
#include <vector>

using InfoRows = std::vector<std::pair<std::string, std::string>>;

InfoRows systemInfoRows(const SystemFacts& facts, char decimalSeparator);

// A language row's value; a name the locale does not give reads "(unbekannt)", and
// without any name the locale's own name stands first.
std::string languageRowText(const LanguageNames& names);
