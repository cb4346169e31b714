/*
 * Gives a new filter one whole input at a time and compares what it passes on with what is
 * expected, both made readable first so that a failure prints control bytes as numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "parts/keys/sequence_filter.h"

namespace {

// Shows bytes readably in failure messages.
std::string shown(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        // A plain char may be signed: without the cast, 0xC3 would be negative and show as <-61>
        // instead of <195>.
        const auto byte = static_cast<unsigned char>(c);
        // The range leaves out the space, 0x20, which shows as <32>.
        if (byte >= 0x21 && byte < 0x7F) {
            text += c;
        } else {
            text += '<';
            text += std::to_string(byte);
            text += '>';
        }
    }
    return text;
}

// What the terminal sent, and what goes on to the key decoder.
TEST(SequenceFilter, PassesOnKeysAndDropsWhatNoKeySends) {
    const struct {
        const char* what;
        std::string input;
        std::string passed;
    } cases[] = {
        {"a key with other modifiers and its character", "\x1b[27;5;13~", "\x1b[27;5;13~"},
        {"parameters of 12 bytes", "\x1b[27;5;1234567~", "\x1b[27;5;1234567~"},
        {"parameters of 13 bytes", "\x1b[27;5;12345678~", ""},
        {"a character key without its character", "\x1b[u", ""},
        {"a character key", "\x1b[13u", "\x1b[13u"},
        {"a continuation byte after a two-byte character", "\xC3\xA9\xA9", "\xC3\xA9"},
        {"a two-byte character then a letter", "\xC3\xA9x", "\xC3\xA9x"},
    };
    for (const auto& c : cases) {
        SequenceFilter filter;
        std::string out;
        filter.filter(c.input, out);
        // At the end of an input every byte must be decided, passed on or dropped, with none kept
        // back for bytes to come.
        EXPECT_FALSE(filter.holding()) << c.what;
        EXPECT_EQ(shown(out), shown(c.passed)) << c.what;
    }
}

}  // namespace
