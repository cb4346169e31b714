#include "hosts/sound/pulse_device.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <string>

#include "hosts/sound/playback.h"
#include "parts/text/printable.h"

namespace {

constexpr int sampleRate = 48000;
// About 43 ms at 48 kHz: room for late requests on a busy machine, and a power of two, as
// PipeWire's PulseAudio server moves samples in (it starves a stream of other sizes).
constexpr int blockFrames = 2048;
constexpr double blockSeconds = static_cast<double>(blockFrames) / sampleRate;
// The most the server is waited for at each step of the open (a few milliseconds when it
// answers).
constexpr double openBoundSeconds = 2;

class PulseDevice : public AudioDevice {
  public:
    explicit PulseDevice(const Tone& first) : playback_(sampleRate, first.start) {}
    ~PulseDevice() override { close(); }

    // Connects to the server and starts the stream; false, with the reason, when it cannot.
    bool open(std::string& reason);

    void toneScheduled(const Tone& tone) override;
    void tonesCut(double at) override { playback_.tonesCut(at); }
    void close() override;

  private:
    static void contextChanged(pa_context* context, void* data);
    static void streamChanged(pa_stream* stream, void* data);
    static void writeRequested(pa_stream* stream, std::size_t bytes, void* data);
    void write(std::size_t bytes);
    double queuedAhead(std::size_t room) const;

    bool connect(std::string& reason);
    bool startStream(std::string& reason);
    // Waits until `done` says the step has ended, at most the open's bound; false when the
    // server did not answer within it.
    template <typename Done>
    bool waitFor(Done done);
    void noteChange();
    // Why the server refused, in its library's words.
    std::string refusal() const;

    Playback playback_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // The states, as the loop's thread last saw them; the open waits on them.
    std::atomic<pa_context_state_t> contextState_{PA_CONTEXT_UNCONNECTED};
    std::atomic<pa_stream_state_t> streamState_{PA_STREAM_UNCONNECTED};
    // The stream is paused while the schedule is silent (the server then rests too); a tone
    // starts it again. Written with the loop locked.
    std::atomic<bool> resting_{false};
    // What the server's buffer for the stream holds when full.
    std::size_t bufferBytes_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
};

void PulseDevice::noteChange() {
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
}

void PulseDevice::contextChanged(pa_context* context, void* data) {
    auto& self = *static_cast<PulseDevice*>(data);
    self.contextState_ = pa_context_get_state(context);
    self.noteChange();
}

void PulseDevice::streamChanged(pa_stream* stream, void* data) {
    auto& self = *static_cast<PulseDevice*>(data);
    self.streamState_ = pa_stream_get_state(stream);
    self.noteChange();
}

void PulseDevice::writeRequested(pa_stream* /*stream*/, std::size_t bytes, void* data) {
    auto& self = *static_cast<PulseDevice*>(data);
    if (!self.resting_)
        self.write(bytes);
}

// As many samples as the server has room for, worked out in its own buffer; once the
// schedule has been silent for a while, the stream rests, what it holds (silence) dropped.
void PulseDevice::write(std::size_t bytes) {
    double until = 0;
    while (bytes >= sizeof(float)) {
        void* buffer = nullptr;
        std::size_t given = bytes;
        if (pa_stream_begin_write(stream_, &buffer, &given) != 0 || buffer == nullptr)
            return;
        const std::size_t frames = given / sizeof(float);
        until = playback_.fill(std::span(static_cast<float*>(buffer), frames), queuedAhead(bytes));
        if (pa_stream_write(stream_, buffer, frames * sizeof(float), nullptr, 0,
                            PA_SEEK_RELATIVE) != 0)
            return;
        bytes -= frames * sizeof(float);
    }
    if (until > 0 && playback_.restsAt(until)) {
        resting_ = true;
        pa_operation_unref(pa_stream_cork(stream_, 1, nullptr, nullptr));
        pa_operation_unref(pa_stream_flush(stream_, nullptr, nullptr));
    }
}

// A tone after a rest starts the stream again, its first samples written at once.
void PulseDevice::toneScheduled(const Tone& tone) {
    playback_.toneScheduled(tone);
    if (!resting_)
        return;
    pa_threaded_mainloop_lock(loop_);
    resting_ = false;
    playback_.restart(tone.start);
    const std::size_t room = pa_stream_writable_size(stream_);
    if (room != static_cast<std::size_t>(-1))
        write(room);
    pa_operation_unref(pa_stream_cork(stream_, 0, nullptr, nullptr));
    pa_threaded_mainloop_unlock(loop_);
}

// The server asks for what its buffer lacks: the rest of it plays first.
double PulseDevice::queuedAhead(std::size_t room) const {
    const std::size_t queued = bufferBytes_ > room ? bufferBytes_ - room : 0;
    return static_cast<double>(queued) / (sizeof(float) * sampleRate);
}

template <typename Done>
bool PulseDevice::waitFor(Done done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(openBoundSeconds), done);
}

std::string PulseDevice::refusal() const {
    return printable(pa_strerror(pa_context_errno(context_)));
}

bool PulseDevice::connect(std::string& reason) {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Quelix");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "quelix");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
    pa_threaded_mainloop_lock(loop_);
    context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Quelix", properties);
    pa_proplist_free(properties);
    pa_context_set_state_callback(context_, contextChanged, this);
    // A run starts no sound server of its own: the desktop's is the one to sound through.
    const bool started =
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0;
    pa_threaded_mainloop_unlock(loop_);
    const auto ended = [&] {
        const pa_context_state_t state = contextState_;
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    };
    if (started && !waitFor(ended)) {
        reason = "the sound server did not answer within " +
                 std::to_string(static_cast<int>(openBoundSeconds)) + " s";
        return false;
    }
    if (!started || contextState_ != PA_CONTEXT_READY) {
        pa_threaded_mainloop_lock(loop_);
        reason = "no PulseAudio or PipeWire sound server answered: " + refusal();
        pa_threaded_mainloop_unlock(loop_);
        return false;
    }
    return true;
}

bool PulseDevice::startStream(std::string& reason) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, sampleRate, 1};
    // The server holds about a block ahead of what it plays, and asks for more as it goes.
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = blockFrames * sizeof(float);
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    pa_threaded_mainloop_lock(loop_);
    stream_ = pa_stream_new(context_, "Tones", &spec, nullptr);
    bool started = stream_ != nullptr;
    if (started) {
        pa_stream_set_state_callback(stream_, streamChanged, this);
        pa_stream_set_write_callback(stream_, writeRequested, this);
        started = pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY,
                                             nullptr, nullptr) == 0;
    }
    pa_threaded_mainloop_unlock(loop_);
    const auto ended = [&] {
        const pa_stream_state_t state = streamState_;
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    };
    if (started && !waitFor(ended)) {
        reason = "the sound server did not answer within " +
                 std::to_string(static_cast<int>(openBoundSeconds)) + " s";
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    const bool ready = started && streamState_ == PA_STREAM_READY;
    if (ready) {
        bufferBytes_ = pa_stream_get_buffer_attr(stream_)->tlength;
    } else {
        reason = "the sound server refused the stream: " + refusal();
    }
    pa_threaded_mainloop_unlock(loop_);
    return ready;
}

bool PulseDevice::open(std::string& reason) {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) != 0) {
        reason = "PulseAudio's client library could not start";
        return false;
    }
    return connect(reason) && startStream(reason);
}

void PulseDevice::close() {
    if (loop_ == nullptr)
        return;
    // What was scheduled before now is heard, a cut's ramp with it.
    if (streamState_ == PA_STREAM_READY)
        playback_.waitUntilPlayed(steadySeconds() + ToneSynth::rampSeconds, blockSeconds);
    // The server is not waited for: a stalled one would hold the run's end.
    pa_threaded_mainloop_lock(loop_);
    if (stream_ != nullptr) {
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

}  // namespace

std::unique_ptr<AudioDevice> openPulseDevice(const Tone& first, std::string& reason) {
    auto device = std::make_unique<PulseDevice>(first);
    if (!device->open(reason))
        return nullptr;
    return device;
}
