#include "config/StoredSettings.h"

#include "config/ConfigKeys.h"
#include "config/ProfileFile.h"

#include <string_view>

namespace Keys = ConfigKeys;

int32_t storedRound(const std::string& configFile)
{
    return readProfileInt(configFile, Keys::Calculation, Keys::Round, Keys::DefaultRound);
}

std::string storedHighlightChanges(const std::string& configFile)
{
    return readProfileString(configFile, Keys::Common, Keys::HighlightChanges,
                             Keys::DefaultHighlightChanges, Keys::HighlightChangesBufferSize);
}

bool storedKeepVAT(const std::string& configFile)
{
    return readProfileInt(configFile, Keys::Common, Keys::KeepVAT, 1) == 1;
}

bool storedForeground(const std::string& configFile)
{
    return readProfileInt(configFile, Keys::Common, Keys::Foreground, 0) == 1;
}

bool storedMinimizeToTray(const std::string& configFile)
{
    return readProfileInt(configFile, Keys::Common, Keys::MinimizeToTray, 0) == 1;
}

namespace {

bool inFile(const std::string& configFile, std::string_view section, std::string_view key)
{
    constexpr std::string_view absent = "\x01";
    return readProfileString(configFile, section, key, absent, 4) != absent;
}

} // namespace

bool commercialRoundingInFile(const std::string& configFile)
{
    return inFile(configFile, Keys::Calculation, Keys::CommercialRounding);
}

bool thousandsSeparatorsInFile(const std::string& configFile)
{
    return inFile(configFile, Keys::Calculation, Keys::ThousandsSeparators);
}

bool storedCommercialRounding(const std::string& configFile)
{
    return readProfileInt(configFile, Keys::Calculation, Keys::CommercialRounding, 0) == 1;
}

bool storedThousandsSeparators(const std::string& configFile)
{
    return readProfileInt(configFile, Keys::Calculation, Keys::ThousandsSeparators, 0) == 1;
}
