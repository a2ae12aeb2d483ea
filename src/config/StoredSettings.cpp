#include "config/StoredSettings.h"

#include "config/ConfigKeys.h"
#include "config/ProfileFile.h"

#include <string_view>

namespace Keys = ConfigKeys;

int32_t StoredRound(const std::string& configFile)
{
    return ReadProfileInt(configFile, Keys::Calculation, Keys::Round, Keys::DefaultRound);
}

std::string StoredHighlightChanges(const std::string& configFile)
{
    return ReadProfileString(configFile, Keys::Common, Keys::HighlightChanges,
                             Keys::DefaultHighlightChanges, Keys::HighlightChangesBufferSize);
}

bool StoredKeepVAT(const std::string& configFile)
{
    return ReadProfileInt(configFile, Keys::Common, Keys::KeepVAT, 1) == 1;
}

bool StoredForeground(const std::string& configFile)
{
    return ReadProfileInt(configFile, Keys::Common, Keys::Foreground, 0) == 1;
}

bool StoredMinimizeToTray(const std::string& configFile)
{
    return ReadProfileInt(configFile, Keys::Common, Keys::MinimizeToTray, 0) == 1;
}

namespace {

bool InFile(const std::string& configFile, std::string_view section, std::string_view key)
{
    constexpr std::string_view absent = "\x01";
    return ReadProfileString(configFile, section, key, absent, 4) != absent;
}

} // namespace

bool CommercialRoundingInFile(const std::string& configFile)
{
    return InFile(configFile, Keys::Calculation, Keys::CommercialRounding);
}

bool ThousandsSeparatorsInFile(const std::string& configFile)
{
    return InFile(configFile, Keys::Calculation, Keys::ThousandsSeparators);
}

bool StoredCommercialRounding(const std::string& configFile)
{
    return ReadProfileInt(configFile, Keys::Calculation, Keys::CommercialRounding, 0) == 1;
}

bool StoredThousandsSeparators(const std::string& configFile)
{
    return ReadProfileInt(configFile, Keys::Calculation, Keys::ThousandsSeparators, 0) == 1;
}
