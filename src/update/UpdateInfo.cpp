// Reading the update-information file and the rules of the version check.
#include "update/UpdateInfo.h"

#include "config/TextEncoding.h"

#include <chrono>

namespace {

// Found by a plain, case-sensitive substring search, anywhere in the body.
constexpr std::string_view StartMarker = "<webupdatefile>";
constexpr std::string_view EndMarker = "</webupdatefile>";

std::string_view trimmedLine(std::string_view line)
{
    // Bytes up to 32, spaces, tabs and control characters, are cut from both ends; the unsigned
    // cast keeps bytes of 128 and above, such as those of multibyte UTF-8, from counting as
    // whitespace.
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= 32) {
        line.remove_prefix(1);
    }
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= 32) {
        line.remove_suffix(1);
    }
    return line;
}

// Lines split at CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    size_t position = 0;
    while (position < text.size()) {
        const char c = text[position];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, position - start));
            // A CR directly followed by LF ends one line, not two; "a\r\n\r\nb" gives "a", "" and
            // "b".
            position +=
                (c == '\r' && position + 1 < text.size() && text[position + 1] == '\n') ? 2 : 1;
            start = position;
        } else {
            ++position;
        }
    }
    // After a final line end, start equals the size, so no empty line is added.
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

enum class Section { None, Current, Notes, File };

} // namespace

std::optional<std::string> extractUpdateEnvelope(std::string_view body)
{
    const size_t start = body.find(StartMarker);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t contentStart = start + StartMarker.size();
    // The end marker is searched only after the start marker, so
    // "</webupdatefile><webupdatefile>x</webupdatefile>" gives "x".
    const size_t end = body.find(EndMarker, contentStart);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(body.substr(contentStart, end - contentStart));
}

void parseUpdateInfo(std::string_view text, std::string_view versionKey, UpdateResults& results)
{
    // All header comparisons and stored values use the text as decodeUtf8OrWindows1252 returns it.
    const std::string decoded = decodeUtf8OrWindows1252(text);
    const std::string key(versionKey);
    const std::string notesHeader = "[notes_" + key + "]";
    const std::string fileHeader = "[file_" + key + "]";
    std::string* const currentFields[] = {&results.newMainVersion,  &results.newSubVersion,
                                          &results.newBetaVersion,  &results.newAlphaVersion,
                                          &results.newProgrammDate, &results.downloadFile,
                                          &results.releaseNotes,    &results.downloadPage};
    // A [file_<key>] section sets the three addresses by position; whichever section comes later
    // in the text overwrites the earlier values.
    std::string* const fileFields[] = {&results.downloadFile, &results.releaseNotes,
                                       &results.downloadPage};

    Section section = Section::None;
    size_t counter = 0;
    for (const std::string_view line : splitLines(decoded)) {
        const std::string_view trimmed = trimmedLine(line);
        // Headers match only exactly and case-sensitively after trimming; the generic [notes] and
        // the version's own notes header feed the same field.
        if (trimmed == "[current]") {
            section = Section::Current;
            counter = 0;
        } else if (trimmed == "[notes]" || trimmed == notesHeader) {
            section = Section::Notes;
            counter = 0;
        } else if (trimmed == fileHeader) {
            section = Section::File;
            counter = 0;
        } else if (!trimmed.empty() && trimmed.front() == '[') {
            section = Section::None;
        } else if (section != Section::None) {
            // Empty lines are counted too, so a blank line inside [current] shifts every later
            // value by one position.
            ++counter;
            switch (section) {
            case Section::Current:
                if (counter <= std::size(currentFields)) {
                    *currentFields[counter - 1] = std::string(trimmed);
                }
                break;
            case Section::File:
                if (counter <= std::size(fileFields)) {
                    *fileFields[counter - 1] = std::string(trimmed);
                }
                break;
            case Section::Notes:
                // Each notes section clears earlier notes at its first line, so the last notes
                // section with lines wins; a notes section without lines leaves them unchanged.
                if (counter == 1) {
                    results.updateNotes.clear();
                }
                // Notes keep the untrimmed line, indentation included, and each ends with CR LF.
                results.updateNotes.append(line).append("\r\n");
                break;
            case Section::None:
                break;
            }
        }
    }
}

std::string VersionKey(const InstalledVersion& installed)
{
    // {"2", "1", "0", "0"} gives "2_1_0_0", the suffix of the version's notes and file headers.
    return installed.mainVersion + "_" + installed.subVersion + "_" + installed.betaVersion + "_" +
           installed.alphaVersion;
}

bool differsFromInstalled(const InstalledVersion& installed, const UpdateResults& results)
{
    // Plain text comparison: "01" against "1" already counts as a difference.
    return installed.mainVersion != results.newMainVersion ||
           installed.subVersion != results.newSubVersion ||
           installed.betaVersion != results.newBetaVersion ||
           installed.alphaVersion != results.newAlphaVersion;
}

bool holdsValidData(const UpdateResults& results)
{
    // False only when main version, sub version and both addresses are all empty; beta, alpha,
    // date and notes are not considered.
    return !(results.newMainVersion.empty() && results.newSubVersion.empty() &&
             results.downloadPage.empty() && results.downloadFile.empty());
}

int weekdayNumber(const std::tm& time)
{
    using namespace std::chrono;
    // std::tm counts years from 1900 and months from 0, hence the + 1900 and + 1.
    const year_month_day date{year{time.tm_year + 1900},
                              month{static_cast<unsigned>(time.tm_mon + 1)},
                              day{static_cast<unsigned>(time.tm_mday)}};
    // c_encoding gives 0 for Sunday, so a Sunday yields 0 + 1 = 1 and a Saturday 6 + 1 = 7.
    return static_cast<int>(weekday{sys_days{date}}.c_encoding()) + 1;
}

bool downloadDue(const std::optional<std::tm>& lastCheckTime, const std::tm& now)
{
    // Only the weekday is compared, not the date: a last check on a Monday makes a check on any
    // other Monday not due.
    return !lastCheckTime || weekdayNumber(*lastCheckTime) != weekdayNumber(now);
}

std::string versionDisplayText(const std::string& mainVersion, const std::string& subVersion,
                               const std::string& betaVersion, const std::string& alphaVersion,
                               const std::string& date)
{
    // ("2", "1", "", "2", "d") gives "2.1 alpha 2 vom d": the empty beta is skipped and the
    // non-zero alpha added.
    std::string text = mainVersion + "." + subVersion;
    if (!betaVersion.empty() && betaVersion != "0") {
        text += " beta " + betaVersion;
    }
    if (!alphaVersion.empty() && alphaVersion != "0") {
        text += " alpha " + alphaVersion;
    }
    return text + " vom " + date;
}

namespace {

// The server's texts are shown as written: markup in them must not restyle the page or
// make it load anything.
std::string escapeMarkup(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // Escaping each character once means an ampersand in the input becomes "&amp;" without
    // touching the other replacements; "2<b>" becomes "2&lt;b&gt;".
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

std::vector<std::string> newVersionLines(const InstalledVersion& installed,
                                         const std::string& programmDate,
                                         const UpdateResults& results)
{
    std::vector<std::string> lines;
    lines.push_back("Es ist eine neue Version verfügbar!<br>");
    // Both version texts are escaped before they are wrapped in <b>, so the server's text cannot
    // close the tag.
    lines.push_back("<br>Installierte Version: <b>" +
                    escapeMarkup(versionDisplayText(installed.mainVersion, installed.subVersion,
                                                    installed.betaVersion, installed.alphaVersion,
                                                    programmDate)) +
                    "</b>");
    lines.push_back("<br>Verfügbare Version: <b>" +
                    escapeMarkup(versionDisplayText(results.newMainVersion, results.newSubVersion,
                                                    results.newBetaVersion, results.newAlphaVersion,
                                                    results.newProgrammDate)) +
                    "</b><br>");
    // The release-notes links appear only when an address for them was received; their hrefs are
    // anchor names handled by HTMLStaticText4AnchorClick.
    if (!results.releaseNotes.empty()) {
        lines.push_back(
            "<br>Sie können die Release Notes bei Bedarf <a href=\"browser_releasenotes\">im "
            "Standard-Browser anzeigen</a> oder <a href=\"clipboard_releasenotes\">den Link "
            "dorthin in die Zwischenablage kopieren</a>.<br>");
    }
    // The hint names the button caption that showNewVersion chooses by the same downloadFile test.
    if (!results.downloadFile.empty()) {
        lines.push_back("<br>Bitte klicken Sie auf die Schaltläche »Download starten«, um die "
                        "Datei über die Download-Funktion Ihres Browsers zu laden. Alternativ "
                        "können Sie die Internet-Adresse der Datei <a "
                        "href=\"clipboard_downloadfile\">hier auch in die Zwischenablage "
                        "kopieren</a>.<br>");
    } else {
        lines.push_back("<br>Bitte klicken Sie auf die Schaltläche »Download-Seite öffnen«, um "
                        "die entsprechende Seite in Ihrem Browser zu laden. Alternativ können Sie "
                        "die Internet-Adresse der Datei <a href=\"clipboard_download\">hier auch "
                        "in die Zwischenablage kopieren</a>.<br>");
    }
    return lines;
}

std::string updateInfoAddress(std::string_view homePage, const char* overrideAddress)
{
    // An empty override counts as none; a non-null one must be NUL-terminated.
    if (overrideAddress != nullptr && overrideAddress[0] != '\0') {
        return overrideAddress;
    }
    // No separator is inserted, so the home page text needs its own trailing slash for the path to
    // follow it.
    return std::string(homePage) + "update-info/fiskalo2.txt";
}
