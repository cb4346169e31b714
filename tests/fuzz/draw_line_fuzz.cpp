// drawLine on any four single values, infinities and NaN included: it must end, write
// nothing outside the screen (the sanitizer watches the framebuffer's bounds) and set
// exactly the pixels of the plain reference.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "devices/display.h"
#include "fuzz/fuzz_machine.h"
#include "support/reference_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    float ends[4] = {};
    if (size < sizeof ends + 1)
        return 0;
    std::memcpy(ends, data, sizeof ends);
    const int attribute = data[sizeof ends];

    startFuzzMachine();
    setGraphicsMode();
    drawLine(ends[0], ends[1], ends[2], ends[3], attribute);
    static Screen expected;
    expected.fill(0);
    referenceDrawLine(expected, ends[0], ends[1], ends[2], ends[3], attribute);
    require(std::memcmp(framebuffer(), expected.data(), pixelCount) == 0,
            "the pixels of the plain reference");
    return 0;
}
