#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>

#include "parts/keys/pc_keys.h"

// A key pressed in the window as a PC keyboard's key string, or empty for a key that
// gives none of its own: typed characters come as text, modifiers alone give nothing.
std::string pressedKey(SDL_Keycode key, std::uint16_t modifiers);
