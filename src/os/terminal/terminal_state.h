#pragma once

// What the run changed on the terminal, kept where a signal handler can undo it (before
// the run ends or stops) and redo it (when the run goes on after a stop). The undo and
// redo are async-signal-safe.
void saveTerminalSettings(int fd);  // as found: what every way out restores
void useRawSettings(bool raw);      // keys one by one, no echo, no signals from keys; or as found
void noteOutputTerminal(bool terminal);
void noteCursorHidden(bool hidden);
void noteAlternateScreen(bool shown);  // the picture's own screen, left on every way out

void restoreTerminalNow();  // the settings as found; on a terminal output colours reset, cursor
                            // shown
void resumeTerminalNow();   // the run's settings and cursor again
