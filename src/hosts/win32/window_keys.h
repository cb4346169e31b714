#pragma once

#include <string>
#include <string_view>

// Keys from a Win32 window as a PC keyboard gives them. A key pressed (WM_KEYDOWN or
// WM_SYSKEYDOWN): the keys with no character of their own and, with the left Alt held, a
// letter's scan code; empty for every other key, whose character comes as WM_CHAR.
std::string pressedKey(unsigned virtualKey, bool leftAlt);

// A character typed (WM_CHAR: one UTF-16 unit, or a surrogate pair): Enter, Backspace,
// Tab, Escape and Ctrl+letter as their control codes, others as code page 437 codes.
std::string typedKey(std::wstring_view character);
