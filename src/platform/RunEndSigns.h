// Leaves a sign in the plug-in call marker of how this run ended, from inside the signal
// handlers, so the next start tells a crash from a run ended from outside. Everything the
// handlers need is prepared here beforehand; they only look up tables and call write(2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace RunEndSigns {

inline constexpr std::size_t MaxLibraries = 128;

// The marker's file and the lines that start every marker of this process (ending in
// "\n"). Installs handlers for the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// SIGTRAP), for SIGTERM, SIGHUP, SIGINT and SIGQUIT (unless ignored) and an exit hook; each
// passes the signal on to the handler that was there before.
void install(const std::string& markerPath, const std::string& header);

// Leaves the sign of a run ended from outside by signal when a call runs now, for a handler
// that ends the process itself (async-signal-safe).
void markEndedFromOutside(int signal);

// The library (a slot number below MaxLibraries) whose call runs now, -1 for none.
void setCurrentCall(int slot);

// The memory a library occupies, and the marker lines naming it ("file=...\n"), kept until
// forget(slot). False when slot is out of range.
bool remember(int slot, const std::vector<std::pair<std::uintptr_t, std::uintptr_t>>& ranges,
              const std::string& lines);
void forget(int slot);

// The slot whose ranges hold address, -1 for none (async-signal-safe).
int slotOf(std::uintptr_t address);

// The lines the handlers add to a marker.
inline constexpr const char* EndKey = "ende";
inline constexpr const char* CrashValue = "absturz:"; // followed by the signal number
inline constexpr const char* SignalValue = "signal:"; // ended from outside
inline constexpr const char* ExitValue = "exit";      // exit() while a call ran

} // namespace RunEndSigns
