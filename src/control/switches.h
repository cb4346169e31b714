#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "figure/options.h"

// Reads the command tail into the options. Returns only when every value converted and no
// help switch was given; otherwise ends the program itself.
void parseSwitches(Options& opts);

// The token that begins at the 1-based position of a switch's slash: up to and including
// the first blank or tab, or to the end of the tail.
std::string readSwitchToken(std::string_view tail, std::size_t position);

// The signed decimal integer at the start of the text; throws SwitchFailure when it does
// not fit 32 bits.
std::int32_t parseSwitchValue(std::string_view text);

// Writes the switch error report and ends the program with status 2.
[[noreturn]] void reportSwitchError(std::int16_t errorNumber, std::string_view token);

// A value that does not fit its field.
struct SwitchFailure {
    std::int16_t errorNumber;
};
inline constexpr std::int16_t valueOutOfRange = 6;
