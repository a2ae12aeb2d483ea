// A logout, a shutdown or "kill" asks the program to end with SIGTERM or SIGHUP (SIGINT from
// a terminal): each becomes a request that the event loop reads from a pipe, so the program
// closes as the user would close it, with its settings written and its plug-ins closed.
// A second signal, or a close that has not ended the process within the bound, ends it at
// once as the signal would have.
#pragma once

namespace EndingSignals {

// Installs the handlers (a signal the program was started to ignore stays ignored) and
// returns the descriptor that becomes readable at the first signal; -1 when none could be
// made. Call once, before anything else installs handlers for these signals.
int install(unsigned boundSeconds);

// Reads what the signals wrote, so the descriptor is quiet again.
void drain();

// The signal that asked first; 0 for none.
int received();

} // namespace EndingSignals
