#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of the command line after the program's name, as the program's switches were
// always read: split at blanks and tabs only, quotes kept as typed. The name itself
// follows Windows' rule: quoted up to the next quote, else up to the first blank.
std::vector<std::string> commandLineWords(std::wstring_view commandLine);
