#include "hosts/sdl/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>

#include "parts/sound/device_timeline.h"
#include "parts/sound/tone_handoff.h"
#include "parts/sound/tone_synth.h"
#include "parts/text/printable.h"

namespace {

constexpr int preferredRate = 48000;
constexpr int blockFrames = 512;  // about 11 ms at 48 kHz
constexpr double timelineToleranceSeconds = 0.005;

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

    SDL_AudioDeviceID id_ = 0;
    std::unique_ptr<ToneSynth> synth_;
    std::unique_ptr<DeviceTimeline> timeline_;
    ToneHandoff handoff_;
    double latencySeconds_ = 0;
    // The device opens at the first tone, which has begun by the time the first samples
    // sound: everything is heard that much later, so that tone is heard whole too.
    double firstToneStart_ = 0;
    double lagSeconds_ = -1;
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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (id_ == 0) {
        reason = printable(SDL_GetError());
        return false;
    }
    latencySeconds_ = static_cast<double>(obtained.samples) / obtained.freq;
    firstToneStart_ = first.start;
    synth_ = std::make_unique<ToneSynth>(obtained.freq);
    timeline_ =
        std::make_unique<DeviceTimeline>(obtained.freq, latencySeconds_, timelineToleranceSeconds);
    SDL_PauseAudioDevice(id_, 0);
    return true;
}

void SdlAudioDevice::fill(void* data, Uint8* stream, int bytes) {
    auto& device = *static_cast<SdlAudioDevice*>(data);
    const std::span<float> samples(reinterpret_cast<float*>(stream),
                                   static_cast<std::size_t>(bytes) / sizeof(float));
    const double sounding =
        device.timeline_->blockStart(steadySeconds(), static_cast<int>(samples.size()));
    if (device.lagSeconds_ < 0)
        device.lagSeconds_ = std::max(0.0, sounding - device.firstToneStart_);
    const double start = sounding - device.lagSeconds_;
    device.handoff_.deliverTo(*device.synth_);
    device.synth_->render(samples, start);
}

void SdlAudioDevice::close() {
    if (id_ == 0)
        return;
    // The cut ramps down within 2 ms of the samples being worked out a block ahead.
    std::this_thread::sleep_for(
        std::chrono::duration<double>(latencySeconds_ + ToneSynth::rampSeconds + 0.002));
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
