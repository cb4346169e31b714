#pragma once

// How the run answers signals. SIGINT, SIGTERM and SIGHUP ask for an orderly end at the
// next frame boundary (the snapshot written, the sound cut, the terminal restored) with
// status 128 + the signal's number; a second one, or SIGQUIT, ends at once with that
// status after restoring the terminal. A crash restores the terminal and dies by its
// signal. Ctrl+Z gives the terminal back before the stop and takes it again after.
void installSignalHandlers();

// The status an orderly end by SIGTERM gives instead of 143: a saver's SIGTERM is its
// normal end.
void setTerminateStatus(int status);
