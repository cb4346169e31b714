#pragma once

#include <string>
#include <vector>

// The command tail: the arguments joined by single blanks, each character turned into its
// code page 437 code.
void setCommandArguments(const std::vector<std::string>& arguments);

// The tail as the program reads it: leading blanks removed, a to z raised to capitals,
// ending before a carriage return.
std::string commandTail();
