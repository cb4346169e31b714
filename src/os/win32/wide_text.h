#pragma once

#include <string>
#include <string_view>

// Windows speaks UTF-16; the program's own text is UTF-8.
std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

// The system's message for an error code (GetLastError), on one line.
std::string systemMessage(unsigned long error);
