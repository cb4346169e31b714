#pragma once

#include <memory>

#include "platform/sound.h"

// The tone schedule heard through the machine's audio device, opened at the first tone.
// Muted, or without a device, the run is silent with the same timing: the tone queue keeps
// it, not the device. Without a device, one line says that sound is off.
class Audio {
  public:
    explicit Audio(bool muted);
    ~Audio();
    Audio(Audio&&) noexcept;
    Audio& operator=(Audio&&) noexcept;

    void toneScheduled(const Tone& tone);
    void tonesCut(double at);

    // Lets a cut's ramp be heard, then closes the device; nothing plays after it.
    void close();

  private:
    struct Device;
    std::unique_ptr<Device> device_;
    bool muted_;
    bool unavailable_ = false;
};
