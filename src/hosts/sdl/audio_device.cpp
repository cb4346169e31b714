#include "hosts/sdl/audio_device.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <span>
#include <string>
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
// A device that has not asked for samples for this long (some seven blocks) has stalled:
// the end no longer waits for it to play.
constexpr double stalledSeconds = 0.3;
// The most SDL's open is waited for (a few milliseconds when the server answers).
constexpr double openBoundSeconds = 2;
// The most SDL's close is waited for. It waits for its audio thread, which a sound server
// that has stalled holds for half a minute and more.
constexpr double closeBoundSeconds = 0.9;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// What the audio thread owns: the synthesis and the events handed to it. Made before the
// device opens and freed only once its close has returned, so the callback never
// allocates, waits or finds it gone.
struct Playback {
    static void fill(void* data, Uint8* stream, int bytes);

    int sampleRate = 0;
    std::unique_ptr<ToneSynth> synth;
    // The first samples lead into the first tone's start: the device opens for it, so it
    // is heard whole, and everything after it as much later.
    std::unique_ptr<DeviceTimeline> timeline;
    ToneHandoff handoff;
    // What the callback has played up to, in the schedule's seconds, the latency from
    // there to the device, and when it was last called; read when closing.
    std::atomic<double> playedUntil{0};
    std::atomic<double> latencySeconds{0};
    std::atomic<double> calledAt{0};
};

void Playback::fill(void* data, Uint8* stream, int bytes) {
    auto& playback = *static_cast<Playback*>(data);
    const std::span<float> samples(reinterpret_cast<float*>(stream),
                                   static_cast<std::size_t>(bytes) / sizeof(float));
    // SDL does not say what the device holds ahead of the block: the timeline learns it.
    const int frames = static_cast<int>(samples.size());
    const double start = playback.timeline->blockStart({steadySeconds(), 0, frames},
                                                       playback.synth->soundingUntil());
    playback.handoff.deliverTo(*playback.synth);
    playback.synth->render(samples, start);
    playback.playedUntil.store(start + static_cast<double>(frames) / playback.sampleRate,
                               std::memory_order_release);
    playback.latencySeconds.store(playback.timeline->latencySeconds(), std::memory_order_release);
    playback.calledAt.store(steadySeconds(), std::memory_order_release);
}

class SdlAudioDevice : public AudioDevice {
  public:
    // Opens the device; false, with SDL's reason, when there is none.
    bool open(const Tone& first, std::string& reason);
    ~SdlAudioDevice() override { close(); }

    void toneScheduled(const Tone& tone) override { playback_->handoff.toneScheduled(tone); }
    void tonesCut(double at) override { playback_->handoff.tonesCut(at); }
    void close() override;

  private:
    void waitUntilPlayed(double until) const;
    bool closeDevice();

    SDL_AudioDeviceID id_ = 0;
    double blockSeconds_ = 0;
    std::shared_ptr<Playback> playback_ = std::make_shared<Playback>();
};

// SDL's open, in a thread of its own: a sound server that has stalled holds it for a
// minute, and the run waits for it no longer than the bound. Given up on, the thread closes
// the device it opens.
struct Opening {
    void run(SDL_AudioSpec wanted);

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    SDL_AudioDeviceID id = 0;
    SDL_AudioSpec obtained{};
    std::string reason;
};

void Opening::run(SDL_AudioSpec wanted) {
    SDL_AudioDeviceID opened = 0;
    SDL_AudioSpec spec{};
    quietenAlsa();  // its reason comes in the program's own line
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        opened = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    const std::string error = opened == 0 ? printable(SDL_GetError()) : "";  // this thread's
    std::unique_lock lock(mutex);
    if (abandoned) {
        lock.unlock();
        if (opened != 0)
            SDL_CloseAudioDevice(opened);
        return;
    }
    done = true;
    id = opened;
    obtained = spec;
    reason = error;
    finished.notify_one();
}

bool SdlAudioDevice::open(const Tone& first, std::string& reason) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the run answers signals itself
    SDL_AudioSpec wanted{};
    wanted.freq = preferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = blockFrames;
    wanted.callback = Playback::fill;
    wanted.userdata = playback_.get();
    // The thread keeps the playback, its callback's data, for a device opened late.
    auto opening = std::make_shared<Opening>();
    std::thread([opening, wanted, playback = playback_] { opening->run(wanted); }).detach();
    std::unique_lock lock(opening->mutex);
    if (!opening->finished.wait_for(lock, std::chrono::duration<double>(openBoundSeconds),
                                    [&] { return opening->done; })) {
        opening->abandoned = true;
        reason = "the sound server did not answer within " +
                 std::to_string(static_cast<int>(openBoundSeconds)) + " s";
        return false;
    }
    id_ = opening->id;
    if (id_ == 0) {
        reason = opening->reason;
        return false;
    }
    // Opened paused: nothing is called back until the playback is whole.
    const SDL_AudioSpec& obtained = opening->obtained;
    blockSeconds_ = static_cast<double>(obtained.samples) / obtained.freq;
    playback_->sampleRate = obtained.freq;
    playback_->playedUntil = first.start;
    playback_->calledAt = steadySeconds();
    playback_->synth = std::make_unique<ToneSynth>(obtained.freq);
    playback_->timeline =
        std::make_unique<DeviceTimeline>(obtained.freq, first.start - leadSeconds);
    SDL_PauseAudioDevice(id_, 0);
    return true;
}

// Waits until the callback has worked out the schedule through `until` and the device has
// had the time to play it; not forever if the device has stopped asking, and no longer once
// it has not asked for a while (its sound server has stalled).
void SdlAudioDevice::waitUntilPlayed(double until) const {
    const double deadline = steadySeconds() +
                            playback_->latencySeconds.load(std::memory_order_acquire) +
                            closeMarginSeconds;
    const auto asking = [&] {
        return steadySeconds() - playback_->calledAt.load(std::memory_order_acquire) <
               stalledSeconds;
    };
    while (playback_->playedUntil.load(std::memory_order_acquire) < until &&
           steadySeconds() < deadline && asking())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The block last worked out is still in the device.
    if (asking())
        std::this_thread::sleep_for(std::chrono::duration<double>(blockSeconds_ + 0.002));
}

// SDL's close goes on in a thread of its own, which keeps the playback until it returns;
// true when it did within its bound. Otherwise the device is left to the process's exit.
bool SdlAudioDevice::closeDevice() {
    auto closed = std::make_shared<std::promise<void>>();
    std::future<void> done = closed->get_future();
    std::thread([id = id_, playback = playback_, closed] {
        SDL_CloseAudioDevice(id);
        closed->set_value();
    }).detach();
    return done.wait_for(std::chrono::duration<double>(closeBoundSeconds)) ==
           std::future_status::ready;
}

void SdlAudioDevice::close() {
    if (id_ == 0)
        return;
    // What was scheduled before now is heard, a cut's ramp with it.
    waitUntilPlayed(steadySeconds() + ToneSynth::rampSeconds);
    // Left open, the audio stays: closing it would wait as the close does.
    if (closeDevice())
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
