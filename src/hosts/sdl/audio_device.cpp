#include "hosts/sdl/audio_device.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <span>
#include <thread>

#include "hosts/sdl/quiet_alsa.h"
#include "parts/sound/device_timeline.h"
#include "parts/sound/tone_handoff.h"
#include "parts/sound/tone_synth.h"
#include "parts/text/printable.h"

namespace {

constexpr int preferredRate = 48000;
// About 43 ms at 48 kHz: room for late callbacks on a busy machine, and a power of two, as
// PipeWire's PulseAudio server moves samples in (it starves a stream of other sizes).
constexpr int blockFrames = 2048;
// A new stream begins with this much silence before the first tone: a sound server may
// drop the first milliseconds it is given.
constexpr double leadSeconds = 0.03;
// How long a closing device waits at most for the schedule to have been played out, beyond
// what the device's latency is known to be.
constexpr double closeMarginSeconds = 0.25;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// What the audio thread owns: the synthesis and the events handed to it. Made before the
// device opens and freed after it closes, so the callback never allocates or waits.
class SdlAudioDevice : public AudioDevice {
  public:
    // Opens the device; false, with SDL's reason, when there is none.
    bool open(const Tone& first, std::string& reason);
    ~SdlAudioDevice() override { close(); }

    void toneScheduled(const Tone& tone) override { handoff_.toneScheduled(tone); }
    void tonesCut(double at) override { handoff_.tonesCut(at); }
    void close() override;

  private:
    static void fill(void* data, Uint8* stream, int bytes);

    void waitUntilPlayed(double until) const;

    SDL_AudioDeviceID id_ = 0;
    int sampleRate_ = 0;
    double blockSeconds_ = 0;
    std::unique_ptr<ToneSynth> synth_;
    // The first samples lead into the first tone's start: the device opens for it, so it
    // is heard whole, and everything after it as much later.
    std::unique_ptr<DeviceTimeline> timeline_;
    ToneHandoff handoff_;
    // What the callback has played up to, in the schedule's seconds, and the latency from
    // there to the device; read when closing.
    std::atomic<double> playedUntil_{0};
    std::atomic<double> latencySeconds_{0};
};

bool SdlAudioDevice::open(const Tone& first, std::string& reason) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the run answers signals itself
    SDL_AudioSpec wanted{};
    wanted.freq = preferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = blockFrames;
    wanted.callback = fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    quietenAlsa();  // its reason comes in the program's own line
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (id_ == 0) {
        reason = printable(SDL_GetError());
        return false;
    }
    sampleRate_ = obtained.freq;
    blockSeconds_ = static_cast<double>(obtained.samples) / obtained.freq;
    playedUntil_ = first.start;
    synth_ = std::make_unique<ToneSynth>(obtained.freq);
    timeline_ = std::make_unique<DeviceTimeline>(obtained.freq, first.start - leadSeconds);
    SDL_PauseAudioDevice(id_, 0);
    return true;
}

void SdlAudioDevice::fill(void* data, Uint8* stream, int bytes) {
    auto& device = *static_cast<SdlAudioDevice*>(data);
    const std::span<float> samples(reinterpret_cast<float*>(stream),
                                   static_cast<std::size_t>(bytes) / sizeof(float));
    // SDL does not say what the device holds ahead of the block: the timeline learns it.
    const int frames = static_cast<int>(samples.size());
    const double start =
        device.timeline_->blockStart({steadySeconds(), 0, frames}, device.synth_->soundingUntil());
    device.handoff_.deliverTo(*device.synth_);
    device.synth_->render(samples, start);
    device.playedUntil_.store(start + static_cast<double>(frames) / device.sampleRate_,
                              std::memory_order_release);
    device.latencySeconds_.store(device.timeline_->latencySeconds(), std::memory_order_release);
}

// Waits until the callback has worked out the schedule through `until` and the device has
// had the time to play it; not forever if the device has stopped asking.
void SdlAudioDevice::waitUntilPlayed(double until) const {
    const double deadline =
        steadySeconds() + latencySeconds_.load(std::memory_order_acquire) + closeMarginSeconds;
    while (playedUntil_.load(std::memory_order_acquire) < until && steadySeconds() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The block last worked out is still in the device.
    std::this_thread::sleep_for(std::chrono::duration<double>(blockSeconds_ + 0.002));
}

void SdlAudioDevice::close() {
    if (id_ == 0)
        return;
    // What was scheduled before now is heard, a cut's ramp with it.
    waitUntilPlayed(steadySeconds() + ToneSynth::rampSeconds);
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    id_ = 0;
}

}  // namespace

std::unique_ptr<AudioDevice> openAudioDevice(const Tone& first, std::string& reason) {
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->open(first, reason))
        return nullptr;
    return device;
}
