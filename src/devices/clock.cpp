/*
 * Serves the time through a pointer to a Clock, a pair of functions, which starts at the real
 * clock and which setClock swaps.
 */
#include "devices/clock.h"

#include <chrono>
#include <ctime>

namespace {

double steadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float localSecondsSinceMidnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // Whole hundredths, rounded down: 987654321 ns gives 98, added as 0.98 s.
    const int hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) +
           static_cast<float>(hundredths) / 100.0F;
}

constexpr Clock realClock{steadyNow, localSecondsSinceMidnight};
const Clock* current = &realClock;

}  // namespace

const Clock& wallClock() {
    return *current;
}
void setClock(const Clock& c) {
    // Only the address is kept, so the clock passed in must outlive its use.
    current = &c;
}
float timeOfDay() {
    return current->secondsSinceMidnight();
}
