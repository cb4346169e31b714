#pragma once

#include <optional>
#include <string>

#include "devices/host.h"
#include "hosts/audio.h"
#include "os/files/recording.h"
#include "os/files/snapshot.h"
#include "os/terminal/console.h"
#include "os/terminal/terminal_keyboard.h"

// What every native host is made of besides its picture: the console for the text screen,
// the terminal's keys, the audio, the snapshot and the recording, and the order in which
// they follow the run, on Linux and Windows alike (each system implements the services
// its own way; Windows's console is plain lines and its keys come through the window). On
// its own it is the host of a run without a window, sleeping on the wall clock; a host
// with a picture overrides what differs and calls these in turn.
class HostServices : public Host {
  public:
    // The terminal's keys are the keyboard from here on (a keyboard that is not present,
    // as a screen saver's or Windows's, reads nothing).
    HostServices(Console console, TerminalKeyboard keyboard, Audio audio,
                 std::optional<std::string> snapshotPath, RecordingWriter recording);

    void sleepUntil(double deadline) override;
    // The recording starts.
    void graphicsEntered() override;
    // The recording, then the snapshot: both show the last whole frame.
    void graphicsLeaving() override;
    void textChanged(const TextChange& change) override { console_.show(change); }
    // The recording samples the screen; then the terminal's keys are read.
    void pollInput() override;
    // Frozen, the run waits for any key; on the text screen, only where the text can be seen.
    bool awaitKey() override;
    void toneScheduled(const Tone& tone) override { audio_.toneScheduled(tone); }
    void tonesCut(double at) override { audio_.tonesCut(at); }
    void ringBell() override { console_.ringBell(); }
    // The recording is put in place, the audio closed, and the terminal left as found; then
    // the audio's held message, if any.
    void programEnding(int status) override;

  protected:
    // A window takes the keys: the terminal is no longer read (Ctrl+C is a signal again).
    void stopKeyboard() { keyboard_.stop(); }

  private:
    Console console_;
    TerminalKeyboard keyboard_;
    Audio audio_;
    SnapshotWriter snapshot_;
    RecordingWriter recording_;
};
