#pragma once

#include <string>
#include <string_view>

// The user's bytes as they may go into a one-line message: valid UTF-8 is kept, ESC
// becomes \e and every other control byte, DEL, C1 control and invalid byte \xNN, so a
// message never breaks its line or reaches the terminal as a command. A text longer than
// 240 bytes keeps its first and last 100 or so, with "..." between.
std::string printable(std::string_view text);
