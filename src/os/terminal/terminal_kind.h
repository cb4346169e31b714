#pragma once

#include <optional>
#include <string_view>

#include "parts/terminal/cell_layout.h"

// The kind a --terminal=KIND names: symbols, sixel, kitty or iterm; none for "" (ask).
std::optional<PictureKind> pictureKindNamed(std::string_view name);

// The colours a terminal shows symbols in: 24-bit where COLORTERM says so, else as many as
// terminfo gives TERM; none when it cannot show colours at all.
std::optional<CellColors> terminalColors(const char* term, const char* colorTerm);

// What a terminal answers it can do for pictures.
struct TerminalAbilities {
    PictureKind pictures = PictureKind::symbols;
    bool synchronizedOutput = false;  // DEC mode 2026: a picture shown only once it is whole
    bool operator==(const TerminalAbilities&) const = default;
};

// How the run reaches the terminal that shows its pictures: directly, in a tmux pane that
// keeps them from it, or in one that passes them on.
enum class TerminalRoute { direct, tmux, tmuxPassthrough };

// Asks the terminal on in and out (raw, so its answer is not echoed) what it can do,
// waiting up to a second for the answer: kitty's graphics, sixels, iTerm2's images (known
// by the terminal's name or the environment), else symbols; and synchronized output. In
// tmux, synchronized output is tmux's; the pictures are asked of the terminal outside it,
// through tmux, which passes its answer back.
TerminalAbilities askTerminal(int in, int out, bool itermByEnvironment, TerminalRoute route);

// What a terminal's answers to the queries below show.
TerminalAbilities abilitiesFromAnswer(std::string_view answer, bool itermByEnvironment);

// The bytes that ask: kitty's graphics query, DECRQM for mode 2026, the terminal's name and
// version (XTVERSION), and the device attributes, which every terminal answers, so that
// its answer ends the wait.
inline constexpr std::string_view terminalQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[?2026$p\x1b[>q\x1b[c";
// What tmux itself is asked: only synchronized output, as it draws no pictures, and kitty's
// query would set the pane's title.
inline constexpr std::string_view tmuxQuery = "\x1b[?2026$p\x1b[c";
