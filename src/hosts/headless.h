#pragma once

#include <optional>
#include <string>

#include "hosts/audio.h"
#include "os/files/recording.h"
#include "os/files/snapshot.h"
#include "os/terminal/console.h"
#include "os/terminal/terminal_keyboard.h"
#include "platform/host_interface.h"

// A run without a window: the graphics screen is seen only in the snapshot and the
// recording, the text screen on the console.
class HeadlessHost : public Host {
  public:
    HeadlessHost(Console console, TerminalKeyboard keyboard, Audio audio,
                 std::optional<std::string> snapshotPath, RecordingWriter recording);

    void sleepUntil(double deadline) override;
    void graphicsEntered() override;
    void graphicsLeaving() override;
    void textChanged(const TextChange& change) override;
    void pollInput() override;
    bool awaitKey() override;
    void toneScheduled(const Tone& tone) override;
    void tonesCut(double at) override;
    void ringBell() override;
    void programEnding(int status) override;

  private:
    Console console_;
    TerminalKeyboard keyboard_;
    Audio audio_;
    SnapshotWriter snapshot_;
    RecordingWriter recording_;
};
