// The processes a program starts, and whatever they start in turn: adopted when their parent
// ends first, and ended together, so a child that double-forks into a session of its own
// still leaves nothing behind. Also the signals that interrupt such a program.
#pragma once

// Makes this process the reaper of its orphaned descendants (Linux); false when refused.
bool becomeSubreaper();

// Kills every child of this process (its own and the adopted ones), again for each that an
// end makes orphans, and reaps them; gives up after about a second. Call only when no child
// is still owed its own wait.
void endDescendants();

// SIGINT, SIGTERM and SIGHUP only note that they came (unless ignored); interruptSignal()
// tells which came first, 0 for none. A blocking wait returns with EINTR.
void noteInterruptions();
int interruptSignal();
