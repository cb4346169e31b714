/*
 * Skips the program's name, then cuts the rest into words in one pass, turning each into UTF-8.
 */
#include "os/win32/command_line.h"

#include "os/win32/wide_text.h"

namespace {

bool blank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

}  // namespace

std::vector<std::string> commandLineWords(std::wstring_view commandLine) {
    std::size_t at = 0;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        at = commandLine.find(L'"', 1);
        // With no closing quote the whole line is the name and there are no words.
        at = at == std::wstring_view::npos ? commandLine.size() : at + 1;
    }
    // Text joined to the closing quote still belongs to the name: "a b"x /s gives only /s.
    while (at < commandLine.size() && !blank(commandLine[at]))
        ++at;
    std::vector<std::string> words;
    while (at < commandLine.size()) {
        if (blank(commandLine[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < commandLine.size() && !blank(commandLine[at]))
            ++at;
        words.push_back(utf8Text(commandLine.substr(start, at - start)));
    }
    return words;
}
