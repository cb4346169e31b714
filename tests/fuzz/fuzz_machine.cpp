/*
 * Gives fuzz targets a repeatable machine. The host and the clock share one time variable, so a
 * sleep just moves the time to its deadline without waiting. The time and the collected text
 * outlive an input, so startFuzzMachine has to run before each one.
 */
#include "fuzz/fuzz_machine.h"

#include <cstdio>
#include <cstdlib>

#include "devices/clock.h"
#include "devices/host.h"
#include "devices/machine.h"

namespace {

double now = 0;
std::string written;

double nowSeconds() {
    return now;
}
float noon() {
    return 12 * 3600.0F;
}
constexpr Clock fuzzClock{nowSeconds, noon};

class FuzzHost : public Host {
  public:
    void sleepUntil(double deadline) override {
        // A deadline already past must not turn the clock back.
        if (deadline > now)
            now = deadline;
    }
    void textChanged(const TextChange& change) override {
        if (change.kind == TextChange::Kind::put)
            written += static_cast<char>(change.code);
    }
};

}  // namespace

void startFuzzMachine() {
    static FuzzHost host;
    setActiveHost(host);
    now = 1000;
    setClock(fuzzClock);
    resetMachine();
    written.clear();
}

const std::string& textWritten() {
    return written;
}

std::vector<std::string> argumentsOf(const std::uint8_t* data, std::size_t size) {
    // Zero bytes separate arguments, so no bytes give one empty argument and "a", 0 gives "a" and
    // an empty one.
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    return arguments;
}

void require(bool holds, std::string_view rule) {
    if (holds)
        return;
    std::fprintf(stderr, "rule broken: %.*s\n", static_cast<int>(rule.size()), rule.data());
    std::abort();
}
