// The lines the checker's child process sends to its parent: report lines, the call it is
// about to make, the end of that call, an escaped exception and its verdict. A crash adds a
// line of its own (platform/FatalSignals.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class CheckEvent {
    Line,      // a report line, printed as it is
    Problem,   // a reason the file fails
    Warning,   // something to fix that does not fail the file
    Begin,     // a call (or a phase: loading, unloading) starts; text is its name
    End,       // that call returned
    Exception, // an exception escaped; text is the call, detail its message
    Signal,    // the process dies of a signal; text is the number, detail the address in hex
    Verdict,   // the run is over; text is "0" (passed) or "1"
};

struct CheckMessage {
    CheckEvent event = CheckEvent::Line;
    std::string text;
    std::string detail;
};

// Phases that are not entry points, as Begin names them.
inline constexpr std::string_view LoadingPhase = "@load";
inline constexpr std::string_view UnloadingPhase = "@unload";
inline constexpr std::string_view AfterUnloadingPhase = "@after";
// Followed by the entry point: the event loop runs on after that call returned.
inline constexpr std::string_view SettlingPhase = "@settle ";

// One line without its line end; line breaks inside the texts become blanks.
std::string encodeCheckMessage(const CheckMessage& message);
std::optional<CheckMessage> decodeCheckMessage(std::string_view line);

// Writes messages to a file descriptor, each at once.
class CheckChannel final {
public:
    explicit CheckChannel(int fd) : m_fd(fd) {}
    void send(CheckEvent event, std::string_view text, std::string_view detail = {});

private:
    int m_fd;
};
