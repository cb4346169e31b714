#pragma once

#include <string>
#include <string_view>

// The key string a PC keyboard gives for a key pressed in a web page: `key` is the
// browser's KeyboardEvent.key ("a", "Enter", "F1", "ArrowUp" …), with Ctrl and Alt as held.
// Empty for a key with nothing to give (a modifier alone, a key the PC lacks).
std::string pageKey(std::string_view key, bool ctrl, bool alt);
