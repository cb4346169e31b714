#pragma once

// What the run changed on the terminal, kept where a signal handler can undo it (before
// the run ends or stops) and redo it (when the run goes on after a stop). The undo and
// redo are async-signal-safe.
void saveTerminalSettings(int fd);  // as found: what every way out restores
// Keys one by one, no echo, no signals from keys, pastes bracketed; or as found, the keys
// typed but not read (the rest of a paste) dropped so that they never reach the shell.
void useRawSettings(bool raw);
void noteOutputTerminal(bool terminal);
void noteCursorHidden(bool hidden);
void noteAlternateScreen(bool shown);  // the picture's own screen, left on every way out

// The settings as found, the keys not read dropped; on a terminal output colours reset,
// the cursor shown.
void restoreTerminalNow();
void resumeTerminalNow();  // the run's settings and cursor again
// Whether the run holds the terminal (its keys raw, or its own screen shown) and another
// job has the terminal's foreground.
bool terminalHeldElsewhere();
