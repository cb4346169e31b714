// Feeds arbitrary bytes to the terminal key decoder in reads of varying size: it must not
// crash, every key it gives must be a PC key string, and the way the bytes were split
// into reads must not change the keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "os/terminal/terminal_keys.h"

namespace {

const char* const terms[] = {"xterm", "xterm-256color", "linux", "vt220"};

bool isScanCode(unsigned char code) {
    static const std::set<unsigned char> scanCodes = [] {
        std::set<unsigned char> codes{71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 133, 134};
        for (int code = 16; code <= 25; ++code)  // the letters' rows, then F1 to F10
            codes.insert(code);
        for (int code = 30; code <= 38; ++code)
            codes.insert(code);
        for (int code = 44; code <= 50; ++code)
            codes.insert(code);
        for (int code = 59; code <= 68; ++code)
            codes.insert(code);
        return codes;
    }();
    return scanCodes.count(code) != 0;
}

void takeKeys(TerminalKeys& keys, std::vector<std::string>& taken) {
    for (std::string key = keys.nextKey(); !key.empty(); key = keys.nextKey()) {
        const bool character = key.size() == 1 && key[0] != '\0';
        const bool extended =
            key.size() == 2 && key[0] == '\0' && isScanCode(static_cast<unsigned char>(key[1]));
        if (!character && !extended)
            std::abort();
        taken.push_back(key);
    }
}

// Pushes the bytes in reads of readSize, forcing after each read when asked, then forces
// what still waits at the end.
std::vector<std::string> decode(const char* term, std::string_view bytes, std::size_t readSize,
                                bool forceEachRead) {
    TerminalKeys keys(term);
    std::vector<std::string> taken;
    for (std::size_t pos = 0; pos < bytes.size(); pos += readSize) {
        keys.push(bytes.substr(pos, readSize));
        takeKeys(keys, taken);
        if (forceEachRead && keys.waiting()) {
            keys.force();
            takeKeys(keys, taken);
        }
    }
    keys.force();
    if (keys.waiting())
        std::abort();
    takeKeys(keys, taken);
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char* term = terms[data[0] % 4];
    const std::size_t readSize = 1 + (data[0] >> 3);
    const bool forceEachRead = (data[0] & 4) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<std::string> keys = decode(term, bytes, readSize, forceEachRead);
    // Without a pause between reads, and short enough never to fill the decoder, the
    // split cannot matter.
    if (!forceEachRead && bytes.size() < 256 && keys != decode(term, bytes, bytes.size(), false))
        std::abort();
    return 0;
}
