#include "hosts/audio.h"

#include <cstdio>
#include <string>

#include "devices/display.h"

Audio::Audio(bool muted, bool screensOnTerminal)
    : muted_(muted), screensOnTerminal_(screensOnTerminal) {}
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
            // The figure's tones are the ones the switches ask for (/N); a text screen's (the
            // error report's) is not worth a line of its own.
            if (!inGraphicsMode())
                return;
            heldMessage_ = "quelix: sound is off (" + reason + "); the tones keep their time\n";
            if (!screensOnTerminal_)
                sayHeldMessage();
            return;
        }
    }
    device_->toneScheduled(tone);  // a device that stopped taking them is silent
}

void Audio::tonesCut(double at) {
    // Before the first tone there is no device, and nothing to cut.
    if (device_)
        device_->tonesCut(at);
}

void Audio::sayHeldMessage() {
    std::fputs(heldMessage_.c_str(), stderr);
    heldMessage_.clear();
}

void Audio::close() {
    // Makes a second close harmless, such as the destructor's after an explicit one.
    if (!device_)
        return;
    device_->close();
    device_.reset();
}
