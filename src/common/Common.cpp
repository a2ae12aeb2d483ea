// Writes log entries in the program's fixed format.
#include "common/Common.h"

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

// The start log's own line ends (CR LF) stay; any other control character becomes a blank.
std::string withLineEndsOnly(std::string_view text)
{
    std::string clean(text);
    for (std::size_t at = 0; at < clean.size(); ++at) {
        if (clean[at] == '\r' && at + 1 < clean.size() && clean[at + 1] == '\n') {
            ++at;
        } else if (isControl(clean[at])) {
            clean[at] = ' ';
        }
    }
    return clean;
}

} // namespace

std::string withoutControlCharacters(std::string_view text)
{
    std::string clean(text);
    for (char& character : clean) {
        if (isControl(character)) {
            character = ' ';
        }
    }
    return clean;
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
    return appendLocked(path, line, mode);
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
