#pragma once

#include <string>
#include <string_view>

// Returns to the text screen, shows the information screen, waits for a key and ends the
// program.
[[noreturn]] void exitToText();

// Draws the information screen and returns after a key.
void showInfoScreen();

// The credit line is stored combined with a mask so it does not stand in the binary as text.
std::string unscrambleText(std::string_view text);
extern const std::string_view creditLine;
extern const std::string_view creditMask;
