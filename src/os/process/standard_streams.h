#pragma once

#include <cstdio>
#include <string_view>

// Makes standard input, output and error safe to use, before anything else runs: a
// closed one is held on /dev/null (output opened for reading only, so writing to it
// still fails as on a closed one), so no file the run opens takes its number; and a
// broken pipe becomes an error to handle rather than SIGPIPE. Notes which are on a terminal.
void guardStandardStreams();

// Writes or flushes; 0, or the system's error number when it failed. A stream on a
// terminal takes nothing while it is not shown (streamShown); a write that finds its
// terminal gone hangs up (hangUp) and gives 0.
int writeOutput(std::FILE* out, std::string_view text);
int flushOutput(std::FILE* out);

// Whether what is written to standard stream fd is seen: not while fd is a terminal whose
// foreground job is another (this run is a background job there), where the text would
// land over the shell's prompt and, with `stty tostop`, stop the run.
bool streamShown(int fd);

// Whether an error from writing or reading standard stream fd says that its terminal has
// gone (closed, its line hung up).
bool terminalGone(int fd, int error);
// The terminal has gone: the standard streams that were on it are put on /dev/null, so
// that nothing more is written to it or read from it, and the run is asked to end as by
// SIGHUP (status 129), its outputs finished, unless an end was asked for already.
void hangUp();

// After a failed write to standard output (error number not 0): one line on stderr and
// exit status 1. A reader that went away (a broken pipe) ends nothing: it was done reading.
void endOnOutputError(int error);
