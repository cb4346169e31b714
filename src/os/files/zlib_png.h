#pragma once

#include <cstdint>
#include <vector>

#include "parts/record/run_description.h"

// The graphics screen as the snapshot's indexed PNG, its rows compressed with zlib as
// libpng compresses them, so that the file is the same byte for byte.
std::vector<std::uint8_t> snapshotPng(const TextChunks& text);
