#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "devices/display.h"
#include "parts/record/run_description.h"

// The snapshot's indexed PNG for a host whose compressor lives outside this code (the
// browser's, zlib): the graphics screen's rows as PNG stores them, and the file around those
// rows once compressed in the zlib format.

// Each row of attributes after its filter byte (0, none).
std::vector<std::uint8_t> pngScanlines();

// A 640 x 480, 8-bit indexed PNG: the 16 colours, the text chunks, then the rows in IDAT
// chunks of 8 KiB, as libpng lays them out.
std::vector<std::uint8_t> indexedPng(std::span<const std::uint8_t> compressedScanlines,
                                     const PaletteTable& colors, const TextChunks& text);
