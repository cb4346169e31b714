#pragma once
// The devices for a fuzz target: a host on a clock that moves only when slept on, which
// keeps the codes written to the text screen, and no keyboard.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every device as at power-on, with the fuzz host active and the text it saw cleared.
void startFuzzMachine();

// The codes put on the text screen since the start, in the order written.
const std::string& textWritten();

// The bytes split at each zero byte: one argument each.
std::vector<std::string> argumentsOf(const std::uint8_t* data, std::size_t size);

// Ends the run so the fuzzer reports the input when a rule does not hold.
void require(bool holds, std::string_view rule);
