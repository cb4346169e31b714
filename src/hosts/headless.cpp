#include "hosts/headless.h"

#include "hosts/sleep.h"

HeadlessHost::HeadlessHost(Console console, std::optional<std::string> snapshotPath)
    : console_(std::move(console)), snapshot_(std::move(snapshotPath)) {}

void HeadlessHost::sleepUntil(double deadline) {
    sleepOnWallClock(deadline);
}
void HeadlessHost::graphicsLeaving() {
    snapshot_.graphicsLeaving();
}
void HeadlessHost::textChanged(const TextChange& change) {
    console_.show(change);
}
bool HeadlessHost::awaitKey() {
    return console_.awaitKey();
}
void HeadlessHost::ringBell() {
    console_.ringBell();
}
void HeadlessHost::programEnding(int) {
    console_.finish();
}
