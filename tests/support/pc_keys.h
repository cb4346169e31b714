#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// An extended key as the program reads it: a zero byte, then the key's scan code.
inline std::string extended(int scanCode) {
    return {'\0', static_cast<char>(scanCode)};
}

// A letter and the scan code of its key.
struct LetterKey {
    char letter;
    int scanCode;
};

// Every letter: the PC's letter keys are scanned row by row from the left.
inline std::vector<LetterKey> letterKeys() {
    const struct {
        std::string_view row;
        int firstScanCode;
    } rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    std::vector<LetterKey> keys;
    for (const auto& r : rows) {
        for (std::size_t i = 0; i < r.row.size(); ++i)
            keys.push_back({r.row[i], r.firstScanCode + static_cast<int>(i)});
    }
    return keys;
}
