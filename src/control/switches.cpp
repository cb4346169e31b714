/*
 * Turns the command tail into figure options: a switch is searched for anywhere in the tail, its
 * value read from what follows the two characters of its code, brought into range and stored, with
 * a default when the switch is absent. A number too large throws SwitchFailure while it is read or
 * narrowed, and parseSwitches catches it and ends the program through the error report. The token
 * lives outside the try block so that the report can name the switch that failed.
 */
#include "control/switches.h"

#include "devices/clock.h"
#include "devices/program_end.h"
#include "devices/random.h"
#include "devices/sound.h"
#include "devices/sound_tone.h"
#include "devices/tail.h"
#include "devices/text.h"
#include "figure/colors.h"
#include "screens/info_screen.h"

namespace {

// The 1-based position of a switch code's first occurrence; 0 when absent.
std::size_t positionOf(std::string_view tail, std::string_view code) {
    const std::size_t found = tail.find(code);
    return found == std::string_view::npos ? 0 : found + 1;
}

bool occurs(std::string_view tail, std::string_view code) {
    return positionOf(tail, code) != 0;
}

std::int16_t narrowTo16Bits(std::int32_t value) {
    // Out of range is an error here, before any clamping: /L99 becomes 32 lines, but /L40000 ends
    // in error 6.
    if (value < INT16_MIN || value > INT16_MAX)
        throw SwitchFailure{valueOutOfRange};
    return static_cast<std::int16_t>(value);
}

// Reads the value of the switch at position into token; the value text is what follows
// the two characters of the code.
std::int32_t readValue(std::string_view tail, std::size_t position, std::string& token) {
    token = readSwitchToken(tail, position);
    // The token starts with the matched code, which holds no blank to end it early, so there are
    // two characters to skip.
    return parseSwitchValue(std::string_view(token).substr(2));
}

std::int16_t clamp16(std::int16_t value, std::int16_t low, std::int16_t high) {
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}

}  // namespace

std::string readSwitchToken(std::string_view tail, std::size_t position) {
    std::string token;
    for (std::size_t p = position;;) {
        const char ch = tail[p - 1];
        token += ch;
        ++p;
        if (ch == ' ' || ch == '\t' || p > tail.size())
            break;
    }
    return token;
}

std::int32_t parseSwitchValue(std::string_view text) {
    std::size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n'))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    std::uint64_t magnitude = 0;
    // Reading stops at the first other character, so "12x" gives 12 and a text without digits
    // gives 0. The check at each digit keeps the magnitude within 32 bits before the next
    // multiplication, so the 64-bit sum cannot wrap however long the number is.
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[p] - '0');
        if (magnitude > UINT32_MAX)
            throw SwitchFailure{valueOutOfRange};
    }
    // The sign is applied in 64 bits, so -2147483648 passes while 2147483648 is refused.
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX)
        throw SwitchFailure{valueOutOfRange};
    return static_cast<std::int32_t>(value);
}

void parseSwitches(Options& opts) {
    std::string token;
    try {
        seedRandom(timeOfDay());
        setBackgroundSound();
        const std::string tail = commandTail();

        if (const std::size_t p = positionOf(tail, "/L")) {
            // A bare /L reads as 0 and so gives 3 lines.
            opts.lineCount = clamp16(narrowTo16Bits(readValue(tail, p, token)), 3, 32);
        } else {
            opts.lineCount = 4;
        }
        opts.multicolor = occurs(tail, "/M") ? flagTrue : flagFalse;
        opts.varyColors = occurs(tail, "/V") ? flagTrue : flagFalse;
        if (const std::size_t p = positionOf(tail, "/N")) {
            opts.noiseEnabled = flagTrue;
            std::int16_t frequency = narrowTo16Bits(readValue(tail, p, token));
            // Values from 75 to 7000 are kept; /N50 and a bare /N both become 0.
            if (frequency < 75)
                frequency = 0;  // random pitch
            if (frequency > 7000)
                frequency = 7000;
            opts.noiseFrequency = frequency;
        } else {
            opts.noiseEnabled = flagFalse;
        }
        if (const std::size_t p = positionOf(tail, "/C")) {
            opts.lineColor = clamp16(narrowTo16Bits(readValue(tail, p, token)), 1, 15);
        } else {
            opts.lineColor = 7;
        }
        if (const std::size_t p = positionOf(tail, "/D")) {
            // Not narrowed to 16 bits, since the delay may go up to 9999999.
            std::int32_t delay = readValue(tail, p, token);
            if (delay < 0)
                delay = 0;
            if (delay > 9999999)
                delay = 9999999;
            opts.delayCount = delay;
        } else {
            opts.delayCount = 0;
        }
        // Looked for after the values, so a bad value is reported even when help is asked for too.
        if (occurs(tail, "/?") || occurs(tail, "/H"))
            exitToText();
        loadColorTable();
    } catch (const SwitchFailure& failure) {
        reportSwitchError(failure.errorNumber, token);
    }
}

void reportSwitchError(std::int16_t errorNumber, std::string_view token) {
    setTextColor(15, 0);
    printText("", true);
    printText("", true);
    tabToColumn(10);
    printText("QUELIX Error:");
    printNumber(errorNumber);
    printText("   Cause: ");
    printText(token, true);
    soundTone(2000, 2);
    ringBell();
    printText("", true);
    printText("Type QUELIX /? for help on valid command line switches.", true);
    setTextColor(7, 0);
    endProgram(2);  // a failure must not report success
}
