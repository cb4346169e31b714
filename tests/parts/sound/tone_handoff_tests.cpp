/*
 * Tests the queue that carries tone events from the program to the audio callback: its order and
 * capacity, its use from two threads, its effect on a synthesiser and its freedom from allocation.
 * The later tests go through callback, which empties the queue into the synthesiser before it
 * renders a block.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "parts/sound/tone_handoff.h"
#include "parts/sound/tone_signal.h"
#include "support/allocation_count.h"

namespace {

TEST(ToneHandoff, DeliversEventsInOrderAndDropsNothingUpToItsCapacity) {
    ToneHandoff handoff;
    // Three rounds, so the positions wrap around the ring.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < ToneHandoff::capacity; ++i) {
            // Every fifth event is a cut (i = 4, 9, ...). The index doubles as the event's time,
            // so the draining loop can tell a lost or swapped event.
            const bool pushed = i % 5 == 4 ? handoff.tonesCut(double(i))
                                           : handoff.toneScheduled(toneAt(100 + i, 1, double(i)));
            ASSERT_TRUE(pushed) << i;
        }
        EXPECT_FALSE(handoff.toneScheduled(toneAt(100, 1, 0))) << "full";

        ToneEvent event;
        for (std::size_t i = 0; i < ToneHandoff::capacity; ++i) {
            ASSERT_TRUE(handoff.pop(event)) << i;
            if (i % 5 == 4) {
                EXPECT_EQ(event.kind, ToneEvent::Kind::cut) << i;
                EXPECT_EQ(event.cutSeconds, double(i));
            } else {
                EXPECT_EQ(event.kind, ToneEvent::Kind::scheduled) << i;
                EXPECT_EQ(event.tone.frequency, int(100 + i));
                EXPECT_EQ(event.tone.start, double(i));
            }
        }
        EXPECT_FALSE(handoff.pop(event)) << "empty";
    }
}

TEST(ToneHandoff, TwoThreadsPassEveryEventInOrder) {
    ToneHandoff handoff;
    constexpr int events = 200000;
    std::thread program([&] {
        for (int i = 0; i < events; ++i) {
            // A full queue refuses the event, so the same one is offered again until the other
            // thread has made room.
            while (!handoff.toneScheduled(toneAt(37 + i % 30000, 1, i)))
                std::this_thread::yield();
        }
    });
    int received = 0;
    bool inOrder = true;
    ToneEvent event;
    while (received < events) {
        if (!handoff.pop(event)) {
            std::this_thread::yield();
            continue;
        }
        // The result is kept in a flag because a fatal assertion here would leave the function
        // with the thread unjoined, which ends the process.
        inOrder = inOrder && event.tone.start == received &&
                  event.tone.frequency == 37 + received % 30000;
        ++received;
    }
    // Once the thread has ended nothing more can be pushed, so the last pop must find the queue
    // empty.
    program.join();
    EXPECT_TRUE(inOrder);
    EXPECT_FALSE(handoff.pop(event));
}

// What the audio callback does: take the waiting events, then render.
void callback(ToneHandoff& handoff, ToneSynth& synth, std::vector<float>& block, double at) {
    // Delivery comes first so that a cut already waiting takes effect in this very block.
    handoff.deliverTo(synth);
    synth.render(block, at);
}

TEST(ToneHandoff, HandedOverTonesSoundAndAHandedOverCutSilencesThem) {
    ToneHandoff handoff;
    ToneSynth synth(48000);
    std::vector<float> block(480);  // 10 ms
    for (int i = 0; i < 3; ++i)
        handoff.toneScheduled(toneAt(1000, 1, 0.02 + i * tickSeconds));
    callback(handoff, synth, block, 0);
    EXPECT_EQ(peak(block, 0, block.size()), 0) << "before the first tone";
    callback(handoff, synth, block, 0.05);
    EXPECT_GT(peak(block, 0, block.size()), 0.9 * ToneSynth::level);

    handoff.tonesCut(0.06);
    callback(handoff, synth, block, 0.06);
    // Sample 96 at 48000 Hz is 2 ms into the block; the samples before it are left unchecked to
    // allow for a fade.
    EXPECT_EQ(peak(block, 96, block.size()), 0) << "silent 2 ms after the cut";
    // A tone that survived the cut would be heard only from its own start, so rendering goes on
    // well past the cut.
    for (double at = 0.07; at < 0.25; at += 0.01) {
        callback(handoff, synth, block, at);
        EXPECT_EQ(peak(block, 0, block.size()), 0) << "the waiting tones were cut too";
    }
}

TEST(ToneHandoff, TheAudioCallbacksWorkNeverAllocates) {
    ToneHandoff handoff;
    ToneSynth synth(48000);
    std::vector<float> block(441);
    callback(handoff, synth, block, 0);
    // Counted after the block, the synthesiser and a first callback exist, so their set-up is left
    // out. Pushing the events is counted along with the callbacks.
    const std::size_t before = allocationCount();
    for (int i = 0; i < 39; ++i)
        handoff.toneScheduled(toneAt(75 + 100 * i, 1, 0.02 + i * tickSeconds));
    // The blocks abut: each starts 441 samples after the last, and block 99 ends at 0.91875 s,
    // before the cut at 1.0.
    for (int i = 1; i < 100; ++i)
        callback(handoff, synth, block, i * 441 / 48000.0);
    handoff.tonesCut(1.0);
    callback(handoff, synth, block, 1.0);
    EXPECT_EQ(allocationCount() - before, 0U);
}

}  // namespace
