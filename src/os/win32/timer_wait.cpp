#include "os/win32/timer_wait.h"

#include <windows.h>
// needs the types of windows.h
#include <timeapi.h>

#include "devices/clock.h"
#include "os/process/sleep.h"

namespace {

// Windows 10 1803 and later; mingw-w64 does not name it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x2;
#endif

// A waitable timer of high resolution where Windows has one (10 1803 on), else one on the
// system timer at its finest period: a plain wait wakes up to 15.6 ms late.
HANDLE timerAt(double deadline) {
    static const HANDLE timer = [] {
        HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
        if (t == nullptr) {
            timeBeginPeriod(1);
            t = CreateWaitableTimerW(nullptr, TRUE, nullptr);
        }
        return t;
    }();
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>((deadline - wallClock().now()) * 1e7);  // 100 ns
    if (due.QuadPart >= 0)
        due.QuadPart = -1;
    if (timer == nullptr || SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) == 0)
        return nullptr;
    return timer;
}

}  // namespace

void sleepOnWallClock(double deadline) {
    if (deadline <= wallClock().now())
        return;
    if (HANDLE timer = timerAt(deadline)) {
        WaitForSingleObject(timer, INFINITE);
    } else {
        Sleep(static_cast<DWORD>((deadline - wallClock().now()) * 1000));
    }
}

bool waitForMessages(double deadline) {
    if (deadline <= wallClock().now())
        return false;
    HANDLE timer = timerAt(deadline);
    if (timer == nullptr) {
        const auto ms = static_cast<DWORD>((deadline - wallClock().now()) * 1000);
        return MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT) == WAIT_OBJECT_0;
    }
    return MsgWaitForMultipleObjects(1, &timer, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1;
}
