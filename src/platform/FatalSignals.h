// Reports a crash of this process (the signal and the faulting address) on a file
// descriptor before the process dies of it, so a watching parent can say what happened.
#pragma once

// Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP, on a stack
// of their own (a runaway recursion has none left). Each writes one line
// "S <signal number> <address in hex>\n" to fd and then dies of the signal as before.
void reportFatalSignals(int fd);
