// The start log and the error log: plain text files in the program folder.
#pragma once

#include "platform/Clock.h"
#include "platform/RegionalSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// One writer for both logs. Each entry opens, appends to and closes its file.
class LogFiles final {
public:
    // An entry, time stamp and line end included, holds at most this many characters.
    static constexpr size_t MaxEntryCharacters = 4003;

    LogFiles(std::string folder, RegionalSettings regional, std::shared_ptr<const Clock> clock);

    // Called for every start-log entry that cannot be written.
    void setStartLogDenied(std::function<void()> handler) { m_startLogDenied = std::move(handler); }
    void setRegionalSettings(const RegionalSettings& regional) { m_regional = regional; }
    const std::string& folder() const { return m_folder; }
    const RegionalSettings& regionalSettings() const { return m_regional; }
    // Why the data folder is not used (it belongs to another user); empty when it is.
    const std::string& dataFolderRefusal() const { return m_dataFolderRefusal; }
    void setDataFolderRefusal(std::string notice) { m_dataFolderRefusal = std::move(notice); }

    void StartLog(std::string_view text, int startNew, int stamped);
    bool ErrorLog(std::string_view text);

    // "[" date ", " time "] "
    std::string timeStamp() const;

private:
    // Says once in the error log that a lock someone keeps is no longer waited for.
    void tellGivenUpLock();

    std::string m_folder;
    RegionalSettings m_regional;
    std::shared_ptr<const Clock> m_clock;
    std::function<void()> m_startLogDenied;
    bool m_errorLogFresh = true;
    std::string m_dataFolderRefusal;
};

// text with every control character (below blank, and DEL) and every other line break of
// UTF-8 (U+0085, U+2028, U+2029) replaced by a blank, so a file name or a message from
// outside can never start a line of its own in a log.
std::string withoutControlCharacters(std::string_view text);

// The program's own logs, in the folder of the running program, or in the user's data folder
// when that one may not be written (DataFolder.h).
LogFiles& programLogs();

void StartLog(std::string_view text, int startNew, int stamped);
bool ErrorLog(std::string_view text);
