/*
 * Keeps fixed arrays of function pointers that ordinary code fills and signal handlers walk
 * without locks or allocation. Registration goes through add, which drops duplicates and publishes
 * an entry by raising an atomic count. The runners load that count once and call the entries below
 * it in order.
 */
#include "os/process/signal_registry.h"

#include <cstddef>
#include <cstdlib>

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// Adds the entry unless the same step is there already.
template <typename Entry, std::size_t size, typename Same>
void add(std::array<Entry, size>& entries, std::atomic<int>& count, const Entry& entry, Same same) {
    // Registrations must not overlap: the count is read here and stored at the end, so two at once
    // would pick the same slot.
    const int used = count.load();
    for (int i = 0; i < used; ++i) {
        if (same(entries[i], entry))
            return;
    }
    // Checked after the search, so repeating a step is fine even when the list is full.
    if (used == static_cast<int>(entries.size()))
        std::abort();
    entries[used] = entry;
    count.store(used + 1);
}

template <std::size_t size>
void run(const std::array<SignalRegistry::Step, size>& steps, const std::atomic<int>& count) {
    const int used = count.load();
    for (int i = 0; i < used; ++i)
        steps[i]();
}

bool sameStep(SignalRegistry::Step a, SignalRegistry::Step b) {
    return a == b;
}

// Initialised at compile time, so signalRegistry() needs no first-use guard inside a handler.
constinit SignalRegistry processRegistry;

}  // namespace

void SignalRegistry::addCleanUp(Step step) {
    add(cleanUps_, cleanUpCount_, step, sameStep);
}

void SignalRegistry::cleanUp() const {
    run(cleanUps_, cleanUpCount_);
}

void SignalRegistry::addWaitEnd(Step step) {
    add(waitEnds_, waitEndCount_, step, sameStep);
}

void SignalRegistry::endWaits() const {
    run(waitEnds_, waitEndCount_);
}

void SignalRegistry::addRestorer(Step putBack, Step takeAgain, Check held) {
    // The restore function alone identifies an entry: the same putBack with another takeAgain or
    // held is dropped.
    add(restorers_, restorerCount_, {putBack, takeAgain, held},
        [](const Restorer& a, const Restorer& b) { return a.restore == b.restore; });
}

void SignalRegistry::restore() const {
    const int used = restorerCount_.load();
    for (int i = 0; i < used; ++i)
        restorers_[i].restore();
}

void SignalRegistry::resume() const {
    const int used = restorerCount_.load();
    for (int i = 0; i < used; ++i)
        restorers_[i].resume();
}

bool SignalRegistry::heldElsewhere() const {
    const int used = restorerCount_.load();
    for (int i = 0; i < used; ++i) {
        if (restorers_[i].heldElsewhere())
            return true;
    }
    return false;
}

SignalRegistry& signalRegistry() {
    return processRegistry;
}
