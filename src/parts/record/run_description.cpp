/*
 * Gathers what identifies a run as key and value pairs, and flattens such pairs into lines of
 * text. The seed, frame count and command tail are read at the call, so the count is the one
 * reached by then.
 */
#include "parts/record/run_description.h"

#include <string>
#include <string_view>

#include "devices/cp437.h"
#include "devices/frames.h"
#include "devices/random.h"
#include "devices/tail.h"
#include "version.h"

namespace {

// Text chunks hold printable Latin-1; anything else becomes '?'.
std::string latin1(std::string_view cp437) {
    std::string text;
    for (char c : cp437) {
        // Where char is signed, codes from 0x80 up would be negative without the cast.
        const char32_t codePoint = cp437CodePoint(static_cast<unsigned char>(c));
        const bool printable =
            (codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF);
        text += printable ? static_cast<char>(codePoint) : '?';
    }
    return text;
}

}  // namespace

TextChunks runDescription() {
    return {{"Software", std::string("quelix ") + quelixVersion},
            {"Seed", std::to_string(randomSeed())},
            {"Frames", std::to_string(framesRun())},
            {"Command tail", latin1(commandTail())}};
}

std::string recipeText(const TextChunks& chunks) {
    std::string text;
    for (const auto& [key, value] : chunks)
        text.append(key).append(": ").append(value).append("\n");
    return text;
}
