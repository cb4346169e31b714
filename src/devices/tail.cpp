/*
 * Keeps the joined arguments in code page 437 and works out the program's view of them afresh at
 * each read.
 */
#include "devices/tail.h"

#include "devices/cp437.h"

namespace {
std::string joined;
}  // namespace

void setCommandArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += arguments[i];
    }
    joined = utf8ToCp437(text);
}

std::string commandTail() {
    // Without a carriage return, find gives npos and the whole string is kept.
    std::string tail = joined.substr(0, joined.find('\r'));
    const std::size_t first = tail.find_first_not_of(' ');
    tail.erase(0, first == std::string::npos ? tail.size() : first);
    for (char& c : tail) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return tail;
}
