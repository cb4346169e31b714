#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <string_view>

// A key pressed in the window as a PC keyboard's key string, or empty for a key that
// gives none of its own: typed characters come as text, modifiers alone give nothing.
std::string pressedKey(SDL_Keycode key, std::uint16_t modifiers);

// Text typed in the window as code page 437 codes, one key each; a character the code
// page lacks is dropped.
std::string typedCodes(std::string_view utf8);
