#include "hosts/audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <thread>

#include "hosts/device_timeline.h"
#include "hosts/tone_handoff.h"
#include "hosts/tone_synth.h"

namespace {

constexpr int preferredRate = 48000;
constexpr int blockFrames = 512;  // about 11 ms at 48 kHz
constexpr double timelineToleranceSeconds = 0.005;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// What the audio thread owns: the synthesis and the events handed to it. Made before the
// device opens and freed after it closes, so the callback never allocates or waits.
struct Audio::Device {
    SDL_AudioDeviceID id = 0;
    std::unique_ptr<ToneSynth> synth;
    std::unique_ptr<DeviceTimeline> timeline;
    ToneHandoff handoff;
    double latencySeconds = 0;
    // The device opens at the first tone, which has begun by the time the first samples
    // sound: everything is heard that much later, so that tone is heard whole too.
    double firstToneStart = 0;
    double lagSeconds = -1;

    static void fill(void* data, Uint8* stream, int bytes) {
        auto& device = *static_cast<Device*>(data);
        const std::span<float> samples(reinterpret_cast<float*>(stream),
                                       static_cast<std::size_t>(bytes) / sizeof(float));
        const double sounding =
            device.timeline->blockStart(steadySeconds(), static_cast<int>(samples.size()));
        if (device.lagSeconds < 0)
            device.lagSeconds = std::max(0.0, sounding - device.firstToneStart);
        const double start = sounding - device.lagSeconds;
        device.handoff.deliverTo(*device.synth);
        device.synth->render(samples, start);
    }
};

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
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the run answers signals itself
        auto device = std::make_unique<Device>();
        SDL_AudioSpec wanted{};
        wanted.freq = preferredRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = blockFrames;
        wanted.callback = Device::fill;
        wanted.userdata = device.get();
        SDL_AudioSpec obtained{};
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            device->id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        }
        if (device->id == 0) {
            unavailable_ = true;
            std::fprintf(stderr, "quelix: sound is off (%s); the tones keep their time\n",
                         SDL_GetError());
            return;
        }
        device->latencySeconds = static_cast<double>(obtained.samples) / obtained.freq;
        device->firstToneStart = tone.start;
        device->synth = std::make_unique<ToneSynth>(obtained.freq);
        device->timeline = std::make_unique<DeviceTimeline>(obtained.freq, device->latencySeconds,
                                                            timelineToleranceSeconds);
        device_ = std::move(device);
        SDL_PauseAudioDevice(device_->id, 0);
    }
    device_->handoff.toneScheduled(tone);  // a device that stopped taking them is silent
}

void Audio::tonesCut(double at) {
    if (device_)
        device_->handoff.tonesCut(at);
}

void Audio::close() {
    if (!device_)
        return;
    // The cut ramps down within 2 ms of the samples being worked out a block ahead.
    std::this_thread::sleep_for(
        std::chrono::duration<double>(device_->latencySeconds + ToneSynth::rampSeconds + 0.002));
    SDL_CloseAudioDevice(device_->id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_.reset();
}
