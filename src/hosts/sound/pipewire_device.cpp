#include "hosts/sound/pipewire_device.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <span>
#include <string>

#include "hosts/sound/playback.h"
#include "parts/text/printable.h"

namespace {

constexpr int sampleRate = 48000;
// About 43 ms a cycle, as the PulseAudio stream's block: room for late cycles on a busy
// machine, and few wake-ups of the server.
constexpr char cycle[] = "2048/48000";
constexpr double blockSeconds = 2048.0 / sampleRate;
// The most the server is waited for to take the stream (a few milliseconds when it answers).
constexpr double openBoundSeconds = 2;

class PipeWireDevice : public AudioDevice {
  public:
    explicit PipeWireDevice(const Tone& first) : playback_(sampleRate, first.start) {}
    ~PipeWireDevice() override { close(); }

    // Connects and starts the stream; false, with the reason, when it cannot (`absent` when
    // there is no server).
    bool open(bool& absent, std::string& reason);

    void toneScheduled(const Tone& tone) override;
    void tonesCut(double at) override { playback_.tonesCut(at); }
    void close() override;

  private:
    static void stateChanged(void* data, pw_stream_state old, pw_stream_state state,
                             const char* error);
    static void processed(void* data);

    Playback playback_;
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};
    pw_stream_events events_{};
    pw_stream_state state_ = PW_STREAM_STATE_UNCONNECTED;
    std::string error_;
    // The stream is paused while the schedule is silent (the server then rests too); a tone
    // starts it again. Written with the loop locked.
    std::atomic<bool> resting_{false};
};

void PipeWireDevice::stateChanged(void* data, pw_stream_state /*old*/, pw_stream_state state,
                                  const char* error) {
    auto& self = *static_cast<PipeWireDevice*>(data);
    self.state_ = state;
    if (error != nullptr)
        self.error_ = printable(error);
    pw_thread_loop_signal(self.loop_, false);
}

// The server's cycle asks for a block: worked out in its buffer. Once the schedule has been
// silent for a while, the stream rests.
void PipeWireDevice::processed(void* data) {
    auto& self = *static_cast<PipeWireDevice*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(self.stream_);
    if (buffer == nullptr)
        return;
    spa_data& samples = buffer->buffer->datas[0];
    if (samples.data == nullptr) {
        pw_stream_queue_buffer(self.stream_, buffer);
        return;
    }
    std::size_t frames = samples.maxsize / sizeof(float);
    if (buffer->requested != 0)
        frames = std::min<std::size_t>(frames, buffer->requested);
    const double until =
        self.playback_.fill(std::span(static_cast<float*>(samples.data), frames), 0);
    samples.chunk->offset = 0;
    samples.chunk->stride = sizeof(float);
    samples.chunk->size = static_cast<std::uint32_t>(frames * sizeof(float));
    pw_stream_queue_buffer(self.stream_, buffer);
    if (self.playback_.restsAt(until)) {
        self.resting_ = true;
        pw_stream_set_active(self.stream_, false);
    }
}

// A tone after a rest starts the stream again.
void PipeWireDevice::toneScheduled(const Tone& tone) {
    playback_.toneScheduled(tone);
    if (!resting_)
        return;
    pw_thread_loop_lock(loop_);
    resting_ = false;
    playback_.restart(tone.start);
    pw_stream_set_active(stream_, true);
    pw_thread_loop_unlock(loop_);
}

bool PipeWireDevice::open(bool& absent, std::string& reason) {
    pw_init(nullptr, nullptr);
    // Its problems come in the program's own line.
    if (std::getenv("PIPEWIRE_DEBUG") == nullptr)
        pw_log_set_level(SPA_LOG_LEVEL_NONE);
    loop_ = pw_thread_loop_new("quelix-sound", nullptr);
    if (loop_ == nullptr || pw_thread_loop_start(loop_) != 0) {
        reason = "PipeWire's client library could not start";
        return false;
    }
    events_.version = PW_VERSION_STREAM_EVENTS;
    events_.state_changed = stateChanged;
    events_.process = processed;
    pw_thread_loop_lock(loop_);
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
    core_ = context_ != nullptr ? pw_context_connect(context_, nullptr, 0) : nullptr;
    if (core_ == nullptr) {
        pw_thread_loop_unlock(loop_);
        absent = true;
        return false;
    }
    stream_ = pw_stream_new(
        core_, "Tones",
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                          PW_KEY_MEDIA_ROLE, "Game", PW_KEY_APP_NAME, "Quelix",
                          PW_KEY_APP_ICON_NAME, "quelix", PW_KEY_NODE_LATENCY, cycle, nullptr));
    if (stream_ == nullptr) {
        pw_thread_loop_unlock(loop_);
        reason = "PipeWire's client library could not make a stream";
        return false;
    }
    pw_stream_add_listener(stream_, &listener_, &events_, this);
    std::uint8_t space[256];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof space);
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_F32;
    format.rate = sampleRate;
    format.channels = 1;
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    const auto flags =
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
    bool started =
        pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) == 0;
    const double deadline = steadySeconds() + openBoundSeconds;
    while (started && state_ != PW_STREAM_STATE_STREAMING && state_ != PW_STREAM_STATE_ERROR &&
           steadySeconds() < deadline)
        pw_thread_loop_timed_wait(loop_, 1);
    const pw_stream_state state = state_;
    started = started && state == PW_STREAM_STATE_STREAMING;
    if (!started) {
        reason = state == PW_STREAM_STATE_ERROR
                     ? "the sound server refused the stream: " + error_
                     : "the sound server did not answer within " +
                           std::to_string(static_cast<int>(openBoundSeconds)) + " s";
    }
    pw_thread_loop_unlock(loop_);
    return started;
}

void PipeWireDevice::close() {
    if (loop_ == nullptr)
        return;
    // What was scheduled before now is heard, a cut's ramp with it.
    if (state_ == PW_STREAM_STATE_STREAMING)
        playback_.waitUntilPlayed(steadySeconds() + ToneSynth::rampSeconds, blockSeconds);
    // The server is not waited for: a stalled one would hold the run's end.
    pw_thread_loop_lock(loop_);
    if (stream_ != nullptr)
        pw_stream_destroy(stream_);
    if (core_ != nullptr)
        pw_core_disconnect(core_);
    if (context_ != nullptr)
        pw_context_destroy(context_);
    stream_ = nullptr;
    core_ = nullptr;
    context_ = nullptr;
    pw_thread_loop_unlock(loop_);
    pw_thread_loop_stop(loop_);
    pw_thread_loop_destroy(loop_);
    loop_ = nullptr;
}

}  // namespace

std::unique_ptr<AudioDevice> openPipeWireDevice(const Tone& first, bool& absent,
                                                std::string& reason) {
    auto device = std::make_unique<PipeWireDevice>(first);
    if (!device->open(absent, reason))
        return nullptr;
    return device;
}
