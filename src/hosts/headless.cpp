/*
 * Passes the events of a run on to the parts that handle them: text and the bell to the console,
 * tones to the audio, the graphics screen's coming and going to the recording and the snapshot.
 * The terminal's keys are read from construction until programEnding, which ends the parts in a
 * fixed order. With no window to serve, waiting for a deadline is a plain sleep.
 */
#include "hosts/headless.h"

#include "os/process/sleep.h"
#include "platform/display.h"

HeadlessHost::HeadlessHost(Console console, TerminalKeyboard keyboard, Audio audio,
                           std::optional<std::string> snapshotPath, RecordingWriter recording)
    : console_(std::move(console)),
      keyboard_(std::move(keyboard)),
      audio_(std::move(audio)),
      snapshot_(std::move(snapshotPath)),
      recording_(std::move(recording)) {
    // Started through the member: the parameter has already been moved from.
    keyboard_.start();
}

void HeadlessHost::sleepUntil(double deadline) {
    sleepOnWallClock(deadline);
}
void HeadlessHost::graphicsEntered() {
    recording_.graphicsEntered();
}
void HeadlessHost::graphicsLeaving() {
    recording_.graphicsLeaving();
    snapshot_.graphicsLeaving();
}
void HeadlessHost::textChanged(const TextChange& change) {
    console_.show(change);
}
void HeadlessHost::pollInput() {
    recording_.pollInput();
    keyboard_.poll();
}
// Frozen, the run waits for any key; on the text screen, only where the text can be seen.
bool HeadlessHost::awaitKey() {
    return inGraphicsMode() ? keyboard_.awaitKey() : awaitConsoleKey(console_, keyboard_);
}
void HeadlessHost::toneScheduled(const Tone& tone) {
    audio_.toneScheduled(tone);
}
void HeadlessHost::tonesCut(double at) {
    audio_.tonesCut(at);
}
void HeadlessHost::ringBell() {
    console_.ringBell();
}
void HeadlessHost::programEnding(int) {
    recording_.programEnding();
    audio_.close();
    keyboard_.stop();
    console_.finish();
}
