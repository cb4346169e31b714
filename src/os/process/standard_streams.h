#pragma once

#include <cstdio>
#include <string_view>

// Makes standard input, output and error safe to use, before anything else runs: a
// closed one is held on /dev/null (output opened for reading only, so writing to it
// still fails as on a closed one), so no file the run opens takes its number; and a
// broken pipe becomes an error to handle rather than SIGPIPE.
void guardStandardStreams();

// Writes or flushes; 0, or the system's error number when it failed.
int writeOutput(std::FILE* out, std::string_view text);
int flushOutput(std::FILE* out);

// After a failed write to standard output (error number not 0): one line on stderr and
// exit status 1. A reader that went away (a broken pipe) ends nothing: it was done reading.
void endOnOutputError(int error);
