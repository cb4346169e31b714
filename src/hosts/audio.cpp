#include "hosts/audio.h"

#include <cstdio>
#include <string>

Audio::Audio(bool muted) : muted_(muted) {}
Audio::~Audio() {
    close();
}
Audio::Audio(Audio&&) noexcept = default;
Audio& Audio::operator=(Audio&&) noexcept = default;

void Audio::toneScheduled(const Tone& tone) {
    if (muted_ || unavailable_)
        return;
    if (!device_) {
        std::string reason;
        device_ = openMachineAudio(tone, reason);
        if (!device_) {
            unavailable_ = true;
            std::fprintf(stderr, "quelix: sound is off (%s); the tones keep their time\n",
                         reason.c_str());
            return;
        }
    }
    device_->toneScheduled(tone);  // a device that stopped taking them is silent
}

void Audio::tonesCut(double at) {
    if (device_)
        device_->tonesCut(at);
}

void Audio::close() {
    if (!device_)
        return;
    device_->close();
    device_.reset();
}
