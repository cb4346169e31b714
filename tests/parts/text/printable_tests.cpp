#include <gtest/gtest.h>

#include "parts/text/printable.h"

namespace {

std::string repeatedEscape(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\\x0A";
    return text;
}

TEST(Printable, ControlAndInvalidBytesAreEscapedValidUtf8IsKept) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain/path.png", "plain/path.png"},
        {"\x1b[31mred", "\\e[31mred"},
        {"bell\a", "bell\\x07"},
        {"two\nlines\r", "two\\x0Alines\\x0D"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"tab\there", "tab\\x09here"},
        {"del\x7f", "del\\x7F"},
        {"caf\xc3\xa9 \xe2\x95\x94 \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe2\x95\x94 \xf0\x9f\x99\x82"},
        {"\xc2\xa0", "\xc2\xa0"},  // the first code point past C1
        {"csi\xc2\x9b"
         "2J",
         "csi\\xC2\\x9B2J"},                           // a C1 control as UTF-8
        {"\xc2\x80\xc2\x9f", "\\xC2\\x80\\xC2\\x9F"},  // both ends of C1
        {"latin1 \xe9t\xe9", "latin1 \\xE9t\\xE9"},    // not UTF-8
        {"\xc0\xaf", "\\xC0\\xAF"},                    // overlong '/'
        {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},           // overlong, three bytes
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},      // U+10FFFF itself
        {"cut\xe2\x95", "cut\\xE2\\x95"},              // a sequence cut short
        {"\xe2\x1b", "\\xE2\\e"},                      // a lead byte before ESC
        {"\x80\xbf", "\\x80\\xBF"},                    // lone continuation bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

// A value of any length gives a line of a few hundred bytes: both ends kept, whole
// characters only, escapes made after the cut.
TEST(Printable, ALongTextKeepsItsEndsAndWholeCharacters) {
    EXPECT_EQ(printable(std::string(240, 'a')), std::string(240, 'a'));
    const std::string shown =
        printable(std::string(99, 'a') + "\xc3\xa9" + std::string(100'000, '\x1b') +
                  "\xe2\x95\x94" + std::string(97, 'z'));
    EXPECT_EQ(shown, std::string(99, 'a') + "..." + "\xe2\x95\x94" + std::string(97, 'z'));
    const std::string escapes = printable(std::string(300, '\n'));
    EXPECT_EQ(escapes, repeatedEscape(100) + "..." + repeatedEscape(100));
}

}  // namespace
