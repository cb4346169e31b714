/*
 * Holds the standard colours as packed numbers and copies them to the display's palette.
 * loadColorTable must run before the other two functions, which would otherwise set entries of
 * zero.
 */
#include "figure/colors.h"

#include <cmath>

#include "devices/random.h"

namespace {

ColorTable table{};

// Blue, green, red for attributes 0 to 15.
constexpr std::int16_t builtInColors[16][3] = {
    {0, 0, 0},    {42, 0, 0},   {0, 42, 0},   {42, 42, 0},  {0, 0, 42},   {42, 0, 42},
    {0, 21, 42},  {42, 42, 42}, {21, 21, 21}, {63, 21, 21}, {21, 63, 21}, {63, 63, 21},
    {21, 21, 63}, {63, 21, 63}, {21, 63, 63}, {63, 63, 63}};

}  // namespace

ColorTable& colorTable() {
    return table;
}

void loadColorTable() {
    for (int k = 1; k <= 16; ++k) {
        const auto& [blue, green, red] = builtInColors[k - 1];
        // Blue 63, green 21, red 21 pack to 4128768 + 5376 + 21 = 4134165.
        table.entry[k] = blue * 65536 + green * 256 + red;
    }
}

void resetPaletteFromTable() {
    PaletteTable colors{};
    for (int a = 0; a < attributeCount; ++a)
        colors[a] = table.entry[a + 1];
    setPaletteFromTable(colors);
}

void recolorLine(std::int16_t attribute) {
    // The floor gives 0 to 14, so k runs from 2 to 16 and misses entry 1, black.
    const int k = static_cast<int>(std::floor(double{randomUnit()} * 15)) + 2;
    setPaletteEntry(attribute, table.entry[k]);
}
