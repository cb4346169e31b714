#pragma once

#include <memory>
#include <string>

// Whether fd is a terminal this run may read: not a background job's. A run in the
// background neither reads the terminal nor changes its settings: either would stop it
// until the shell brings it back.
bool terminalInForeground(int fd);

// The terminal as the keyboard, when standard input is one: raw (keys one by one, no
// echo) from start() to stop(), read without waiting, its bytes decoded into key strings
// for the key buffer. Ctrl+C ends the run as SIGINT does. A bracketed paste is one key.
class TerminalKeyboard {
  public:
    // No keyboard when fd is not a terminal, or not this run's (a background job). term is
    // the TERM value.
    TerminalKeyboard(int fd, const std::string& term);
    ~TerminalKeyboard();
    TerminalKeyboard(TerminalKeyboard&&) noexcept;
    TerminalKeyboard& operator=(TerminalKeyboard&&) noexcept;

    bool present() const { return terminal_ != nullptr; }
    void start();
    void stop();
    // Stops at the run's end: first what the terminal still sends (the rest of a paste,
    // keys typed meanwhile) is read and dropped until it has been quiet a short while, so
    // that none of it reaches the shell.
    void finish();

    // Pushes the keys typed since the last look; reads at most once a millisecond.
    void poll();

    // Waits until a key was pushed, an end was asked for or a signal came (true); false
    // without a keyboard.
    bool awaitKey();

  private:
    // The terminal read and its decoder, each system's own. Windows has none: its keys
    // come through the program's window.
    struct Terminal;
    std::unique_ptr<Terminal> terminal_;
};
