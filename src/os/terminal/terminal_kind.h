#pragma once

#include <optional>
#include <string_view>

#include "os/terminal/terminal_picture.h"

// The kind a --terminal=KIND names: symbols, sixel, kitty or iterm; none for "" (ask).
std::optional<PictureKind> pictureKindNamed(std::string_view name);

// The colours a terminal shows symbols in: 24-bit where COLORTERM says so, else as many as
// terminfo gives TERM; none when it cannot show colours at all.
std::optional<CellColors> terminalColors(const char* term, const char* colorTerm);

// Asks the terminal on in and out (raw, so its answer is not echoed) which images it
// draws, waiting up to a second for the answer: kitty's graphics, sixels, iTerm2's images
// (known by the environment), else symbols.
PictureKind askPictureKind(int in, int out, bool itermByEnvironment);

// What a terminal's answer to the kitty graphics query followed by the device attributes
// query shows.
PictureKind pictureKindFromAnswer(std::string_view answer, bool itermByEnvironment);

// The bytes that ask; every terminal answers the second, so its answer ends the wait.
inline constexpr std::string_view pictureKindQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";
