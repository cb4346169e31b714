#pragma once

// How the run answers signals. SIGINT, SIGTERM, SIGHUP and every other signal whose
// default is to end the process (SIGUSR1, SIGALRM, SIGXCPU, the real-time ones, ...) ask
// for an orderly end at the next frame boundary (the outputs finished, the sound cut, the
// terminal restored) with status 128 + the signal's number. The same signal again within a
// second, or while the outputs are being finished, is the same request; after that, a
// second SIGINT, another such signal, or SIGQUIT ends at once with its status after
// restoring the terminal. A crash restores the terminal and dies by its signal. Ctrl+Z
// gives the terminal back before the stop and takes it again after (continued in the
// background, a run that holds the terminal stops again until it is in the foreground).
// Writing from the background never stops the run (SIGTTOU is ignored). A broken pipe stays
// with the standard streams. What the handlers undo and redo for the OS services (the
// outputs, the terminal) is what those registered with them (signal_registry.h).
void installSignalHandlers();

// The status an orderly end by SIGTERM gives instead of 143: a saver's SIGTERM is its
// normal end.
void setTerminateStatus(int status);
