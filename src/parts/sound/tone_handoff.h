#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "devices/tone.h"
#include "parts/sound/tone_synth.h"

// What the program thread tells the audio thread about the schedule.
struct ToneEvent {
    enum class Kind { scheduled, cut };
    Kind kind = Kind::scheduled;
    Tone tone{};            // when scheduled
    double cutSeconds = 0;  // when cut: every tone so far ends then
};

// Carries tone events from the program thread (the only producer) to the audio callback
// (the only consumer) in order, without locks or allocation: a fixed ring whose two
// positions are atomics, each written by one side only.
class ToneHandoff {
  public:
    // Far more than the tone queue can hand over between two callbacks.
    static constexpr std::size_t capacity = 256;

    // Program thread. Each returns false, dropping the event, when the ring is full.
    bool toneScheduled(const Tone& tone) { return push({ToneEvent::Kind::scheduled, tone, 0}); }
    bool tonesCut(double atSeconds) { return push({ToneEvent::Kind::cut, {}, atSeconds}); }

    // Audio thread: takes the oldest event, false when there is none.
    bool pop(ToneEvent& event) {
        const std::size_t read = read_.load(std::memory_order_relaxed);
        if (read == written_.load(std::memory_order_acquire))
            return false;
        event = events_[read % capacity];
        read_.store(read + 1, std::memory_order_release);
        return true;
    }

    // Audio thread: applies every waiting event to the synthesiser, before it renders.
    void deliverTo(ToneSynth& synth) {
        ToneEvent event;
        while (pop(event)) {
            if (event.kind == ToneEvent::Kind::scheduled) {
                synth.schedule(event.tone);
            } else {
                synth.cut(event.cutSeconds);
            }
        }
    }

  private:
    static_assert((capacity & (capacity - 1)) == 0, "positions wrap around cleanly");
    static_assert(std::atomic<std::size_t>::is_always_lock_free);

    bool push(const ToneEvent& event) {
        const std::size_t written = written_.load(std::memory_order_relaxed);
        if (written - read_.load(std::memory_order_acquire) == capacity)
            return false;
        events_[written % capacity] = event;
        written_.store(written + 1, std::memory_order_release);
        return true;
    }

    std::array<ToneEvent, capacity> events_{};
    // Counts of events written and read; apart so the two threads do not share a line.
    alignas(64) std::atomic<std::size_t> written_{0};
    alignas(64) std::atomic<std::size_t> read_{0};
};
