// Writes log entries in the program's fixed format.
#include "common/Common.h"

#include "platform/BoundedLock.h"
#include "platform/DataFolder.h"
#include "platform/LockedAppend.h"
#include "platform/ProgramLocation.h"
#include "text/Utf8.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";

bool isControl(char character)
{
    return static_cast<unsigned char>(character) < 0x20 || character == '\x7F';
}

// The length of a UTF-8 line or paragraph break other than CR and LF at text[at] (NEL
// U+0085, LINE SEPARATOR U+2028, PARAGRAPH SEPARATOR U+2029), which viewers also break
// lines at; 0 for anything else.
std::size_t otherLineBreakAt(std::string_view text, std::size_t at)
{
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\xC2\x85")) {
        return 2;
    }
    if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) {
        return 3;
    }
    return 0;
}

// text with every control character and other line break replaced by one blank; the
// start log's own line ends (CR LF) stay when keepLineEnds.
std::string cleaned(std::string_view text, bool keepLineEnds)
{
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (keepLineEnds && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            clean += "\r\n";
            ++at;
        } else if (const std::size_t length = otherLineBreakAt(text, at); length > 0) {
            clean += ' ';
            at += length - 1;
        } else {
            clean += isControl(text[at]) ? ' ' : text[at];
        }
    }
    return clean;
}

std::string withLineEndsOnly(std::string_view text)
{
    return cleaned(text, true);
}

} // namespace

std::string withoutControlCharacters(std::string_view text)
{
    return cleaned(text, false);
}

LogFiles::LogFiles(std::string folder, RegionalSettings regional,
                   std::shared_ptr<const Clock> clock)
    : m_folder(std::move(folder)), m_regional(std::move(regional)), m_clock(std::move(clock))
{}

std::string LogFiles::timeStamp() const
{
    const std::tm now = m_clock->localNow();
    std::string stamp = "[";
    stamp += formatShortDate(now, m_regional);
    stamp += ", ";
    stamp += formatLongTime(now, m_regional);
    stamp += "] ";
    return stamp;
}

void LogFiles::StartLog(std::string_view text, int startNew, int stamped)
{
    const std::string path = m_folder + "StartLog.txt";
    std::string entry = stamped != 0 ? timeStamp() : std::string();
    entry += withLineEndsOnly(text);
    const auto mode =
        startNew == 1 && isExistingFile(path) ? AppendMode::EmptyFirst : AppendMode::Keep;
    // Without a known folder nothing is written, never into the current one.
    const bool written =
        !m_folder.empty() && appendLocked(path, cutToCharacters(entry, MaxEntryCharacters), mode);
    if (!written && m_startLogDenied) {
        m_startLogDenied();
    }
    tellGivenUpLock();
}

void LogFiles::tellGivenUpLock()
{
    if (const std::string key = takeGivenUpLock(); !key.empty()) {
        ErrorLog("Die Sperre von " + key +
                 " hält ein anderes Programm; Fiskalo schreibt in diesem Lauf ohne Sperre weiter.");
    }
}

bool LogFiles::ErrorLog(std::string_view text)
{
    if (m_folder.empty()) {
        return false; // no folder known: never the current one
    }
    const std::string path = m_folder + "ErrorLog.txt";
    const auto mode =
        m_errorLogFresh && isExistingFile(path) ? AppendMode::EmptyFirst : AppendMode::Keep;
    m_errorLogFresh = false;
    // The text is cut rather than the line end, so every entry stays one line.
    std::string entry = timeStamp();
    entry += withoutControlCharacters(text);
    std::string line(cutToCharacters(entry, MaxEntryCharacters - LineEnd.size()));
    line += LineEnd;
    const bool written = appendLocked(path, line, mode);
    tellGivenUpLock();
    return written;
}

namespace {

LogFiles makeProgramLogs()
{
    std::string refusal;
    LogFiles logs(
        chooseDataFolder(runningProgramFolder(), std::getenv, packageProgramFolder(), &refusal),
        readRegionalSettings(), std::make_shared<SystemClock>());
    logs.setDataFolderRefusal(std::move(refusal));
    return logs;
}

} // namespace

LogFiles& programLogs()
{
    static LogFiles logs = makeProgramLogs();
    return logs;
}

void StartLog(std::string_view text, int startNew, int stamped)
{
    programLogs().StartLog(text, startNew, stamped);
}

bool ErrorLog(std::string_view text)
{
    return programLogs().ErrorLog(text);
}
