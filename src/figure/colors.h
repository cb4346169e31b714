#pragma once

#include <cstdint>

#include "devices/display.h"

// The sixteen standard colours, entries 1 to 16 (element 0 unused): entry k is the colour
// of attribute k - 1 after the palette reset.
struct ColorTable {
    std::int32_t entry[17];
};

ColorTable& colorTable();

void loadColorTable();

// Loads every attribute's palette entry from the table.
void resetPaletteFromTable();

// Gives an attribute a random non-black colour of the table.
void recolorLine(std::int16_t attribute);
