#include <windows.h>
// needs the types of windows.h
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "hosts/audio.h"
#include "parts/sound/device_timeline.h"
#include "parts/sound/tone_handoff.h"
#include "parts/sound/tone_synth.h"

namespace {

constexpr int sampleRate = 48000;
constexpr int blockFrames = 512;  // about 11 ms
constexpr int blockCount = 4;     // queued with the device, so a late wake-up is not heard
constexpr double blockSeconds = static_cast<double>(blockFrames) / sampleRate;
constexpr double latencySeconds = blockSeconds * blockCount;
constexpr double drainSeconds = 1;  // at most, for the queued blocks to be played out

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// waveOut in a thread of its own: the device signals an event as each block is played, and
// the thread renders the next from the schedule the program thread hands over, as the
// SDL callback does on Linux. Everything the thread uses is made before it starts.
class WaveOutDevice : public AudioDevice {
  public:
    ~WaveOutDevice() override { close(); }
    bool open(const Tone& first, std::string& reason);

    void toneScheduled(const Tone& tone) override { handoff_.toneScheduled(tone); }
    void tonesCut(double at) override { handoff_.tonesCut(at); }
    void close() override;

  private:
    void run();
    void fill(WAVEHDR& block);
    std::uint64_t playedFrames();

    HWAVEOUT out_ = nullptr;
    HANDLE played_ = nullptr;
    std::array<WAVEHDR, blockCount> headers_{};
    std::array<std::array<std::int16_t, blockFrames>, blockCount> blocks_{};
    std::array<float, blockFrames> samples_{};
    ToneSynth synth_{sampleRate};
    // The first sample carries the first tone's start: the device opens for it, so it is
    // heard whole, and everything after it as much later.
    std::optional<DeviceTimeline> timeline_;
    ToneHandoff handoff_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::uint64_t writtenFrames_ = 0;  // the thread's; read once it has ended
};

bool WaveOutDevice::open(const Tone& first, std::string& reason) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = sampleRate * 2;
    played_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const MMRESULT result = waveOutOpen(&out_, WAVE_MAPPER, &format,
                                        reinterpret_cast<DWORD_PTR>(played_), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
        wchar_t text[MAXERRORLENGTH] = L"";
        waveOutGetErrorTextW(result, text, MAXERRORLENGTH);
        reason = "waveOut: ";
        for (const wchar_t* c = text; *c != 0; ++c)
            reason += *c < 128 ? static_cast<char>(*c) : '?';
        out_ = nullptr;
        return false;
    }
    timeline_.emplace(sampleRate, first.start);
    for (int i = 0; i < blockCount; ++i) {
        WAVEHDR& header = headers_[static_cast<std::size_t>(i)];
        header.lpData = reinterpret_cast<LPSTR>(blocks_[static_cast<std::size_t>(i)].data());
        header.dwBufferLength = blockFrames * sizeof(std::int16_t);
        waveOutPrepareHeader(out_, &header, sizeof header);
        header.dwFlags |= WHDR_DONE;  // free to fill
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void WaveOutDevice::run() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    while (!stopping_.load()) {
        for (WAVEHDR& header : headers_) {
            if ((header.dwFlags & WHDR_DONE) != 0)
                fill(header);
        }
        WaitForSingleObject(played_, 100);
    }
}

void WaveOutDevice::fill(WAVEHDR& block) {
    // What the device still holds ahead of this block, by its own count.
    const double queued = static_cast<double>(writtenFrames_ - playedFrames()) / sampleRate;
    const double start =
        timeline_->blockStart({steadySeconds(), queued, blockFrames}, synth_.soundingUntil());
    handoff_.deliverTo(synth_);
    synth_.render(samples_, start);
    auto* out = reinterpret_cast<std::int16_t*>(block.lpData);
    for (int i = 0; i < blockFrames; ++i) {
        const float s = std::clamp(samples_[static_cast<std::size_t>(i)], -1.0F, 1.0F);
        out[i] = static_cast<std::int16_t>(s * 32767.0F);
    }
    block.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    if (waveOutWrite(out_, &block, sizeof block) == MMSYSERR_NOERROR)
        writtenFrames_ += blockFrames;
}

// The frames the device has sounded, by its own count.
std::uint64_t WaveOutDevice::playedFrames() {
    MMTIME position{};
    position.wType = TIME_SAMPLES;
    if (waveOutGetPosition(out_, &position, sizeof position) != MMSYSERR_NOERROR ||
        position.wType != TIME_SAMPLES)
        return writtenFrames_;  // no count to wait for
    return position.u.sample;
}

void WaveOutDevice::close() {
    if (out_ == nullptr)
        return;
    // The cut ramps down within 2 ms; the blocks queued by then hold it.
    std::this_thread::sleep_for(
        std::chrono::duration<double>(latencySeconds + ToneSynth::rampSeconds + 0.002));
    stopping_.store(true);
    SetEvent(played_);
    thread_.join();
    // What was queued is heard, however far behind the system's mixer plays it.
    const double drainEnd = steadySeconds() + drainSeconds;
    while (steadySeconds() < drainEnd && playedFrames() < writtenFrames_)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    waveOutReset(out_);
    for (WAVEHDR& header : headers_)
        waveOutUnprepareHeader(out_, &header, sizeof header);
    waveOutClose(out_);
    CloseHandle(played_);
    out_ = nullptr;
}

}  // namespace

std::unique_ptr<AudioDevice> openMachineAudio(const Tone& first, std::string& reason) {
    auto device = std::make_unique<WaveOutDevice>();
    if (!device->open(first, reason))
        return nullptr;
    return device;
}
