#pragma once

#include <memory>
#include <string>

#include "devices/tone.h"

// A device that sounds the tone schedule, from its first tone on.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual void toneScheduled(const Tone& tone) = 0;
    virtual void tonesCut(double at) = 0;
    // Lets a cut's ramp be heard, then closes the device; nothing plays after it.
    virtual void close() = 0;
};

// The machine's audio device, opened for a first tone; none, with the reason, when there
// is none. Each system's host layer has its own.
std::unique_ptr<AudioDevice> openMachineAudio(const Tone& first, std::string& reason);

// The tone schedule heard through the machine's audio device, opened at the first tone.
// Muted, or without a device, the run is silent with the same timing: the tone queue keeps
// it, not the device. Without a device for the figure's tones (those the switches ask for),
// one line says that sound is off: at once, or, when the run's screens are on the terminal,
// once the run has left it, so that the line never lands inside a screen. A text screen's
// tone (the error report's) says nothing of it.
class Audio {
  public:
    Audio(bool muted, bool screensOnTerminal);
    ~Audio();
    Audio(Audio&&) noexcept;
    Audio& operator=(Audio&&) noexcept;

    void toneScheduled(const Tone& tone);
    void tonesCut(double at);

    // Lets a cut's ramp be heard, then closes the device; nothing plays after it.
    void close();
    // The line that sound is off, if it waited for the run to leave the terminal.
    void sayHeldMessage();

  private:
    std::unique_ptr<AudioDevice> device_;
    bool muted_;
    bool screensOnTerminal_;
    bool unavailable_ = false;
    std::string heldMessage_;
};
