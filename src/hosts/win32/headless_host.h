#pragma once

#include <optional>
#include <string>

#include "devices/host.h"
#include "hosts/audio.h"
#include "os/files/snapshot.h"
#include "os/win32/plain_console.h"

// A run without a window on Windows: the graphics screen is seen only in the snapshot,
// the text screen on standard output; no keyboard, so a wait for a key ends at once.
class Win32HeadlessHost : public Host {
  public:
    Win32HeadlessHost(Audio audio, std::optional<std::string> snapshotPath);

    void sleepUntil(double deadline) override;
    void graphicsLeaving() override { snapshot_.graphicsLeaving(); }
    void textChanged(const TextChange& change) override { console_.show(change); }
    void toneScheduled(const Tone& tone) override { audio_.toneScheduled(tone); }
    void tonesCut(double at) override { audio_.tonesCut(at); }
    void programEnding(int status) override;

  private:
    PlainConsole console_;
    Audio audio_;
    SnapshotWriter snapshot_;
};
