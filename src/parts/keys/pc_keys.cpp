/*
 * Builds PC key strings from scan codes and UTF-8 text, and finds the scan codes of letters.
 */
#include "parts/keys/pc_keys.h"

#include "devices/cp437.h"

namespace {

// The PC scan codes of the letters a to z.
constexpr unsigned char letterScanCodes[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

std::size_t utf8Length(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::string extendedKey(int scanCode) {
    return {'\0', static_cast<char>(scanCode)};
}

int letterScanCode(char letter) {
    const char lower =
        letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    // Only a to z may get here, as the index is unchecked: 'C' becomes 'c', index 2, code 46.
    return letterScanCodes[lower - 'a'];
}

std::string typedCodes(std::string_view utf8) {
    std::string codes;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::string_view character =
            utf8.substr(pos, utf8Length(static_cast<unsigned char>(utf8[pos])));
        const std::string code = utf8ToCp437(character);
        // A "?" counts only when it was typed itself; otherwise it marks a character without a
        // code.
        if (code.size() == 1 && (code != "?" || character == "?"))
            codes += code;
        pos += character.size();
    }
    return codes;
}
