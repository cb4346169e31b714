/*
 * Runs the program without a window: waits sleep on the wall clock, and the ending closes audio
 * before the console.
 */
#include "hosts/win32/headless_host.h"

#include "os/process/sleep.h"

Win32HeadlessHost::Win32HeadlessHost(Audio audio, std::optional<std::string> snapshotPath)
    : console_(stdout), audio_(std::move(audio)), snapshot_(std::move(snapshotPath)) {}

void Win32HeadlessHost::sleepUntil(double deadline) {
    sleepOnWallClock(deadline);
}

void Win32HeadlessHost::programEnding(int) {
    audio_.close();
    console_.finish();
}
