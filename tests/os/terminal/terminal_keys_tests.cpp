#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/terminal/terminal_keys.h"
#include "support/pc_keys.h"

namespace {

using Keys = std::vector<std::string>;

Keys takeKeys(TerminalKeys& keys) {
    Keys taken;
    for (std::string key = keys.nextKey(); !key.empty(); key = keys.nextKey())
        taken.push_back(key);
    return taken;
}

// Shows key strings readably in failure messages.
std::string shown(const Keys& keys) {
    std::string text;
    for (const std::string& key : keys) {
        for (const char c : key)
            text += std::to_string(static_cast<unsigned char>(c)) + (&c == &key.back() ? "" : ".");
        text += ' ';
    }
    return text;
}

struct Case {
    std::string bytes;
    Keys keys;
};

// Each read of a terminal as xterm and its relatives send it; none leaves bytes waiting.
const Case cases[] = {
    {"a", {"a"}},
    {"Q", {"Q"}},
    {" ", {" "}},
    {"\r", {"\r"}},
    {"\n", {"\r"}},
    {"\t", {"\t"}},
    {"\x1b[Z", {"\t"}},  // Shift+Tab
    {"\x7f", {"\b"}},
    {"\b", {"\b"}},
    {"\x03", {"\x03"}},
    {"\x1c", {"\x1c"}},
    {"\x1b[A", {extended(72)}},
    {"\x1b[B", {extended(80)}},
    {"\x1b[C", {extended(77)}},
    {"\x1b[D", {extended(75)}},
    {"\x1bOA", {extended(72)}},
    {"\x1bOB", {extended(80)}},
    {"\x1bOC", {extended(77)}},
    {"\x1bOD", {extended(75)}},
    {"\x1b[1;5A", {extended(72)}},  // Ctrl+Up
    {"\x1b[1;2B", {extended(80)}},
    {"\x1b[1;3C", {extended(77)}},
    {"\x1b\x1b[D", {extended(75)}},  // Alt+Left as an Escape prefix
    {"\x1b[H", {extended(71)}},
    {"\x1b[F", {extended(79)}},
    {"\x1bOH", {extended(71)}},
    {"\x1bOF", {extended(79)}},
    {"\x1b[1;5H", {extended(71)}},
    {"\x1b[1~", {extended(71)}},
    {"\x1b[4~", {extended(79)}},
    {"\x1b[7~", {extended(71)}},
    {"\x1b[8~", {extended(79)}},
    {"\x1b[2~", {extended(82)}},
    {"\x1b[3~", {extended(83)}},
    {"\x1b[5~", {extended(73)}},
    {"\x1b[6~", {extended(81)}},
    {"\x1b[3;5~", {extended(83)}},
    {"\x1b[6;2~", {extended(81)}},
    {"\x1bOM", {"\r"}},  // the keypad in application mode
    {"\x1bOp", {"0"}},
    {"\x1bOy", {"9"}},
    {"\x1bx", {extended(45)}},
    {"\x1bQ", {extended(16)}},
    {"\x1b\x01", {"\x01"}},  // Ctrl+Alt+A is Ctrl+A, as in the window
    {"\x1b"
     "1",
     {"1"}},
    {"é", {"\x82"}},
    {"ß", {"\xE1"}},
    {"½", {"\xAB"}},
    {"€", {}},
    {"\xF0\x9F\x98\x80", {}},  // an emoji
    {"a€b", {"a", "b"}},
    {"\xFF", {}},       // not UTF-8
    {"\x1b[M !!", {}},  // a mouse report
    {"ab\x1b[A\r", {"a", "b", extended(72), "\r"}},
    {"\x1b[A\x1bOB\x1b[5~", {extended(72), extended(80), extended(73)}},
};

// F1 to F12 in every form: SS3, the vt220's CSI ~ and xterm's with a modifier.
const Case functionKeys[] = {
    {"\x1bOP", {extended(59)}},      {"\x1bOQ", {extended(60)}},
    {"\x1bOR", {extended(61)}},      {"\x1bOS", {extended(62)}},
    {"\x1b[11~", {extended(59)}},    {"\x1b[12~", {extended(60)}},
    {"\x1b[13~", {extended(61)}},    {"\x1b[14~", {extended(62)}},
    {"\x1b[15~", {extended(63)}},    {"\x1b[17~", {extended(64)}},
    {"\x1b[18~", {extended(65)}},    {"\x1b[19~", {extended(66)}},
    {"\x1b[20~", {extended(67)}},    {"\x1b[21~", {extended(68)}},
    {"\x1b[23~", {extended(133)}},   {"\x1b[24~", {extended(134)}},
    {"\x1b[1;2P", {extended(59)}},   {"\x1b[1;5Q", {extended(60)}},
    {"\x1b[1;3R", {extended(61)}},   {"\x1b[1;6S", {extended(62)}},
    {"\x1b[15;2~", {extended(63)}},  {"\x1b[21;5~", {extended(68)}},
    {"\x1b[23;3~", {extended(133)}}, {"\x1b[24;2~", {extended(134)}},
};

void expectDecodes(const std::string& term, const Case& c) {
    TerminalKeys keys(term);
    keys.push(c.bytes);
    EXPECT_FALSE(keys.waiting()) << term << ": " << shown({c.bytes});
    const Keys taken = takeKeys(keys);
    EXPECT_EQ(taken, c.keys) << term << ": " << shown({c.bytes}) << "gave " << shown(taken);
}

TEST(TerminalKeys, ReadsBecomeThePcKeyStrings) {
    for (const char* term : {"xterm", "xterm-256color"}) {
        for (const Case& c : cases)
            expectDecodes(term, c);
        for (const Case& c : functionKeys)
            expectDecodes(term, c);
    }
}

TEST(TerminalKeys, TheLinuxConsoleFunctionKeysComeFromTerminfo) {
    const Case linuxKeys[] = {
        {"\x1b[[A", {extended(59)}}, {"\x1b[[E", {extended(63)}}, {"\x1b[17~", {extended(64)}},
        {"\x1b[1~", {extended(71)}}, {"\x1b[A", {extended(72)}},  {"\x7f", {"\b"}},
    };
    for (const Case& c : linuxKeys)
        expectDecodes("linux", c);

    // Split before its letter, too.
    TerminalKeys keys("linux");
    keys.push("\x1b[[");
    EXPECT_TRUE(keys.waiting());
    keys.push("B");
    EXPECT_EQ(takeKeys(keys), Keys{extended(60)});
    keys.push("\x1b[[");
    keys.force();
    keys.push("B");
    EXPECT_EQ(takeKeys(keys), Keys{"B"});
}

TEST(TerminalKeys, WithoutTerminfoKeysTheCommonSequencesStillDecode) {
    for (const char* term : {"dumb", "no-such-terminal", ""}) {
        expectDecodes(term, {"\x1b[A\x1bOB\x1b[3~", {extended(72), extended(80), extended(83)}});
        expectDecodes(term, {"\x1bOP\x1b[24~", {extended(59), extended(134)}});
    }
}

TEST(TerminalKeys, EveryControlAndAltLetter) {
    TerminalKeys keys("xterm");
    for (char code = 1; code <= 26; ++code) {
        keys.push(std::string(1, code));
        const std::string expected(1, code == '\n' ? '\r' : code);  // a line feed is Enter
        EXPECT_EQ(takeKeys(keys), Keys{expected}) << int(code);
    }
    for (const LetterKey& letter : letterKeys()) {
        const Keys expected{extended(letter.scanCode)};
        keys.push(std::string("\x1b") + letter.letter);
        EXPECT_EQ(takeKeys(keys), expected) << letter.letter;
        const char upper = static_cast<char>(letter.letter - 'a' + 'A');
        keys.push(std::string("\x1b") + upper);
        // Escape O also begins SS3 sequences, Escape P and X control strings: they wait
        // for the pause.
        EXPECT_EQ(keys.waiting(), upper == 'O' || upper == 'P' || upper == 'X') << upper;
        keys.force();
        EXPECT_EQ(takeKeys(keys), expected) << letter.letter << " with Shift";
    }
}

TEST(TerminalKeys, ASequenceSplitAcrossReadsIsOneKey) {
    for (const Case& c : cases) {
        for (std::size_t split = 1; split < c.bytes.size(); ++split) {
            TerminalKeys keys("xterm");
            keys.push(c.bytes.substr(0, split));
            Keys taken = takeKeys(keys);
            keys.push(c.bytes.substr(split));
            for (const std::string& key : takeKeys(keys))
                taken.push_back(key);
            EXPECT_EQ(taken, c.keys) << shown({c.bytes}) << "split after " << split;
            EXPECT_FALSE(keys.waiting());
        }
    }
}

TEST(TerminalKeys, AnEscapeWaitsForThePauseThenIsEscape) {
    TerminalKeys keys("xterm");
    keys.push("a\x1b");
    EXPECT_EQ(takeKeys(keys), Keys{"a"});
    EXPECT_TRUE(keys.waiting());
    EXPECT_GT(keys.waitMilliseconds(), 0);
    keys.force();
    EXPECT_FALSE(keys.waiting());
    EXPECT_EQ(takeKeys(keys), Keys{"\x1b"});
    // A letter after the pause is a key of its own, not Alt with it.
    keys.push("x");
    EXPECT_EQ(takeKeys(keys), Keys{"x"});

    // Two Escapes are two keys, also when a letter follows at once.
    keys.push("\x1b\x1b");
    EXPECT_TRUE(keys.waiting());
    keys.force();
    EXPECT_EQ(takeKeys(keys), (Keys{"\x1b", "\x1b"}));
    keys.push("\x1b\x1bx");
    EXPECT_EQ(takeKeys(keys), (Keys{"\x1b", extended(45)}));
}

TEST(TerminalKeys, AnUnfinishedSequenceWaitsUntilItsRestArrives) {
    TerminalKeys keys("xterm");
    keys.push("\x1b[1;5");
    EXPECT_TRUE(keys.waiting());
    EXPECT_EQ(takeKeys(keys), Keys{});
    keys.push("A");
    EXPECT_FALSE(keys.waiting());
    EXPECT_EQ(takeKeys(keys), Keys{extended(72)});
}

TEST(TerminalKeys, MoreBytesThanTheDecoderHoldsAreAllDecoded) {
    TerminalKeys keys("xterm");
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "\x1b[A";
    keys.push(bytes);
    EXPECT_EQ(takeKeys(keys), Keys(1000, extended(72)));
}

TEST(TerminalKeys, SequencesNoKeySendsAreDroppedWholeAndTheNextKeyStillCounts) {
    const std::string dropped[] = {
        "\x1b[-A",                              // an intermediate byte
        "\x1b[?1;2c",                           // a terminal's reply
        "\x1b[<0;1;1M",                         // a mouse report
        "\x1b[1;;5A",                           // a missing parameter
        "\x1b[27~",                             // other modifiers without their character
        "\x1b[u",                               // a character key without its character
        "\x1b[" + std::string(300, '1') + "A",  // longer than any key's
    };
    for (const std::string& bytes : dropped) {
        TerminalKeys keys("xterm");
        keys.push(bytes + "x");
        EXPECT_EQ(takeKeys(keys), Keys{"x"}) << shown({bytes});
        EXPECT_FALSE(keys.waiting());
    }
}

// Whatever the terminal answers the questions a program may ask it, whenever it comes.
const std::string answers[] = {
    "\x1b[?62;4;22c",                    // device attributes
    "\x1b[>41;354;0c",                   // secondary device attributes
    "\x1b_Gi=31;OK\x1b\\",               // kitty's graphics
    "\x1b_Gi=31;EINVAL:bad data\x1b\\",  // and its refusal
    "\x1b[?2;0;640;480S",                // the sixel geometry (XTSMGRAPHICS)
    "\x1b[6;16;8t",                      // the cell size in pixels
    "\x1b[4;480;640t",                   // the window size in pixels
    "\x1b[8;25;80t",                     // and in cells
    "\x1b[?2004;1$y",                    // a mode's state (DECRQM)
    "\x1b[4;2$y",
    "\x1b]11;rgb:0000/0000/0000\x1b\\",  // a colour, ended by ST
    "\x1b]10;rgb:ffff/ffff/ffff\a",      // or by a bell
    "\x1bP>|xterm(390)\x1b\\",           // the terminal's version
    "\x1bP1$r0m\x1b\\",                  // a setting (DECRQSS)
    "\x1b^private\x1b\\",
    "\x1bXstring\x1b\\",
};

TEST(TerminalKeys, EveryAnswerIsDroppedWholeInOneReadOrSplitAnywhere) {
    for (const std::string& answer : answers) {
        for (std::size_t split = 0; split < answer.size(); ++split) {
            TerminalKeys keys("xterm");
            keys.push("a");
            keys.push(answer.substr(0, split));
            keys.push(answer.substr(split) + "x");
            EXPECT_EQ(takeKeys(keys), (Keys{"a", "x"})) << shown({answer}) << "split at " << split;
            EXPECT_FALSE(keys.waiting()) << shown({answer});
        }
    }
}

TEST(TerminalKeys, TheRestOfAnAnswerBegunIsWaitedForLongerThanAKeys) {
    TerminalKeys keys("xterm");
    keys.push("\x1b");
    const int keyWait = keys.waitMilliseconds();
    keys.force();
    EXPECT_EQ(takeKeys(keys), Keys{"\x1b"});
    for (const std::string answer : {"\x1b_Gi=31", "\x1b]11;rgb:", "\x1b[?62;4", "\x1b[200~"}) {
        keys.push(answer);
        EXPECT_TRUE(keys.waiting()) << shown({answer});
        EXPECT_GE(keys.waitMilliseconds(), 10 * keyWait) << shown({answer});
        // A pause that long ends it: what follows is keys again.
        keys.force();
        keys.push("x");
        EXPECT_EQ(takeKeys(keys), Keys{"x"}) << shown({answer});
    }
}

TEST(TerminalKeys, AStringIntroducerAloneIsAKeyWithAlt) {
    const Case alone[] = {
        {"\x1bP", {extended(25)}},
        {"\x1bX", {extended(45)}},
        {"\x1b]", {"]"}},
        {"\x1b_", {"_"}},
        {"\x1b^", {"^"}},
        // An Escape at once after it ends it, and begins a key of its own.
        {"\x1bP\x1b[A", {extended(25), extended(72)}},
        {"\x1b]\x1b", {"]", "\x1b"}},
    };
    for (const Case& c : alone) {
        TerminalKeys keys("xterm");
        keys.push(c.bytes);
        keys.force();
        EXPECT_EQ(takeKeys(keys), c.keys) << shown({c.bytes});
    }
}

// A paste is one key press, its first character, however it comes; typing goes on after
// its end.
TEST(TerminalKeys, ABracketedPasteIsItsFirstKeyAlone) {
    const struct {
        std::string paste;
        Keys keys;
    } cases[] = {
        {"\x1b[200~touch x\r\x1b[201~", {"t", "x"}},
        {"\x1b[200~ \x1b[201~", {" ", "x"}},
        {"\x1b[200~\xc3\xa9t\xc3\xa9\x1b[201~", {"\x82", "x"}},  // é is 130 in code page 437
        // Keys' sequences and a near end inside: no key of their own.
        {"\x1b[200~\x1b[A\x1b[201\x1b\x1b[201~", {"x"}},
        {"\x1b[200~\x1b[201~", {"x"}},
        {"\x1b[200~" + std::string(100000, 'a') + "\x1b[201~", {"a", "x"}},
    };
    for (const auto& c : cases) {
        TerminalKeys keys("xterm");
        for (std::size_t at = 0; at < c.paste.size(); at += 7) {
            keys.push(c.paste.substr(at, 7));
            EXPECT_EQ(keys.pasting(), at + 7 < c.paste.size()) << at;
        }
        keys.push("x");
        EXPECT_EQ(takeKeys(keys), c.keys) << shown({c.paste.substr(0, 20)});
        EXPECT_FALSE(keys.waiting());
    }
}

TEST(TerminalKeys, OnlyWhereACharacterStartsIsAC1ControlDropped) {
    TerminalKeys keys("xterm");
    keys.push("\x9b-A");  // 0x9B alone would begin a CSI sequence
    EXPECT_EQ(takeKeys(keys), (Keys{"-", "A"}));
    keys.push("\xE2\x95\x9B-");  // inside a character it is part of it: ╛, then -
    EXPECT_EQ(takeKeys(keys), (Keys{"\xBE", "-"}));
}

}  // namespace
