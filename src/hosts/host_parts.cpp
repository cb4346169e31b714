/*
 * Owns the parts of a host and passes the run's events on to them in a fixed order. The recording
 * goes first whenever several parts are told of an event.
 */
#include "hosts/host_parts.h"

#include "platform/display.h"

HostParts::HostParts(Console console, TerminalKeyboard keyboard, Audio audio,
                     std::optional<std::string> snapshotPath, RecordingWriter recording)
    : console_(std::move(console)),
      keyboard_(std::move(keyboard)),
      audio_(std::move(audio)),
      snapshot_(std::move(snapshotPath)),
      recording_(std::move(recording)) {
    // Started through the member, because the parameter has been moved from.
    keyboard_.start();
}

void HostParts::graphicsEntered() {
    recording_.graphicsEntered();
}

void HostParts::graphicsLeaving() {
    recording_.graphicsLeaving();
    snapshot_.graphicsLeaving();
}

void HostParts::pollInput() {
    recording_.pollInput();
    keyboard_.poll();
}

bool HostParts::awaitKey() {
    // Only outside graphics mode does the console take part in the wait.
    return inGraphicsMode() ? keyboard_.awaitKey() : awaitConsoleKey(console_, keyboard_);
}

void HostParts::programEnding() {
    recording_.programEnding();
    audio_.close();
    keyboard_.finish();
    console_.finish();
    audio_.sayHeldNote();
}
