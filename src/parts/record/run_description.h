#pragma once

#include <string>
#include <utility>
#include <vector>

// Named texts stored beside a picture (a PNG's tEXt chunks, a GIF's comment).
using TextChunks = std::vector<std::pair<std::string, std::string>>;

// The chunks that let the picture be made again: seed, frames run and command tail.
TextChunks runDescription();

// The chunks as "key: value" lines, as a recording's comment holds them.
std::string recipeText(const TextChunks& chunks);
