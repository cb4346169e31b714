/*
 * Takes over the services by move and forwards each event of the run to those concerned. A derived
 * host that overrides an event must call the base version, or the services miss it.
 */
#include "hosts/host_services.h"

#include "devices/display.h"
#include "os/process/sleep.h"

HostServices::HostServices(Console console, TerminalKeyboard keyboard, Audio audio,
                           std::optional<std::string> snapshotPath, RecordingWriter recording)
    : console_(std::move(console)),
      keyboard_(std::move(keyboard)),
      audio_(std::move(audio)),
      snapshot_(std::move(snapshotPath)),
      recording_(std::move(recording)) {
    keyboard_.start();
}

void HostServices::sleepUntil(double deadline) {
    sleepOnWallClock(deadline);
}

void HostServices::graphicsEntered() {
    recording_.graphicsEntered();
}

void HostServices::graphicsLeaving() {
    recording_.graphicsLeaving();
    snapshot_.graphicsLeaving();
}

void HostServices::pollInput() {
    recording_.pollInput();
    keyboard_.poll();
}

bool HostServices::awaitKey() {
    return inGraphicsMode() ? keyboard_.awaitKey() : awaitConsoleKey(console_, keyboard_);
}

void HostServices::programEnding(int /*status*/) {
    recording_.programEnding();
    // Closing does nothing if no tone ever opened a device.
    audio_.close();
    keyboard_.finish();
    console_.finish();
    // Comes last, once keyboard and console are finished, so that the line does not land inside a
    // screen.
    audio_.sayHeldMessage();
}
