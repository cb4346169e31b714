#pragma once

#include <string>
#include <string_view>

// Key strings as a PC keyboard gives them, shared by the hosts that read keys.

// A key with no character of its own: a zero byte, then its scan code.
std::string extendedKey(int scanCode);

// The scan code of a letter key, a to z in either case.
int letterScanCode(char letter);

// Typed text as code page 437 codes, one key each; a character the code page lacks is
// dropped.
std::string typedCodes(std::string_view utf8);
