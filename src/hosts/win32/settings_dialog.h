#pragma once

#include <cstdint>

#include "parts/saver/saver_settings.h"

// The screen saver's settings dialog, owned by the window given (0: none). True when the
// user chose OK; the settings then hold the choice.
bool runSettingsDialog(std::uintptr_t owner, SaverSettings& settings);
