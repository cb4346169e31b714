#include "os/terminal/terminal_keyboard.h"

// Windows reads the keys through the program's window: no run reads a terminal's.
struct TerminalKeyboard::Terminal {};

TerminalKeyboard::TerminalKeyboard(int /*fd*/, const std::string& /*term*/) {}
TerminalKeyboard::~TerminalKeyboard() = default;
TerminalKeyboard::TerminalKeyboard(TerminalKeyboard&&) noexcept = default;
TerminalKeyboard& TerminalKeyboard::operator=(TerminalKeyboard&&) noexcept = default;

void TerminalKeyboard::start() {}
void TerminalKeyboard::stop() {}
void TerminalKeyboard::finish() {}
void TerminalKeyboard::poll() {}

bool TerminalKeyboard::awaitKey() {
    return false;
}
