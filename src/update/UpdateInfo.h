// The update-information file: its envelope, its sections and the version check's rules.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UpdateResults {
    std::string downloadFile, downloadPage, releaseNotes;
    std::string newMainVersion, newSubVersion, newBetaVersion, newAlphaVersion;
    std::string newProgrammDate, updateNotes;
};

// The text after the first "<webupdatefile>" up to the first "</webupdatefile>" after
// it; no value when the pair is missing (an empty body included).
std::optional<std::string> extractUpdateEnvelope(std::string_view body);

// Parses the delivered text into results: CR LF, LF or CR line ends, trimming, the four headers for
// versionKey (e.g. "2_1_0_0"), positions, notes sections; fields that the text does not provide
// keep their values.
void parseUpdateInfo(std::string_view text, std::string_view versionKey, UpdateResults& results);

// The installed version as the file's section names carry it: "2_1_0_0".
struct InstalledVersion {
    std::string mainVersion, subVersion, betaVersion, alphaVersion;
};
std::string VersionKey(const InstalledVersion& installed);

// Any difference of the four texts counts as a newer version; there is no ordering.
bool differsFromInstalled(const InstalledVersion& installed, const UpdateResults& results);

// The results hold a version or an address at all.
bool holdsValidData(const UpdateResults& results);

// Day of the week, 1 = Sunday to 7 = Saturday, from the calendar date of the time.
int weekdayNumber(const std::tm& time);

// A download is due when none was received yet or the last one was on another weekday.
bool downloadDue(const std::optional<std::tm>& lastCheckTime, const std::tm& now);

// "2.1 beta 3 vom 08.08.2010": beta and alpha only when neither empty nor "0".
std::string versionDisplayText(const std::string& mainVersion, const std::string& subVersion,
                               const std::string& betaVersion, const std::string& alphaVersion,
                               const std::string& date);

// The lines the wizard appends to its new-version text; the version texts are escaped, so
// that they show as the server wrote them.
std::vector<std::string> newVersionLines(const InstalledVersion& installed,
                                         const std::string& programmDate,
                                         const UpdateResults& results);

// The address of the update-information file: the override when one is given, else the
// home page's "update-info/fiskalo2.txt".
std::string updateInfoAddress(std::string_view homePage, const char* overrideAddress);
