#pragma once

#include <array>
#include <atomic>

// What the signal handlers undo and redo for the OS services, each registered by the
// service it belongs to, so that the handlers depend on none of them. The steps are plain
// functions, each async-signal-safe; registering allocates nothing, and neither does
// running them, so a handler may. Each kind runs in the order registered, and a step
// registered again is kept once.
class SignalRegistry {
  public:
    using Step = void (*)();
    using Check = bool (*)();

    // What must not outlive the run (a named temporary file): removed before the run ends
    // at once on a signal, dies of a crash, or exits on a failed write to standard output.
    void addCleanUp(Step step);
    void cleanUp() const;

    // What would hold up the orderly end that the first ending signal asks for (an open
    // waiting for a FIFO's reader): ended then.
    void addWaitEnd(Step step);
    void endWaits() const;

    // What the run changed and keeps (the terminal's settings): put back after the clean-ups
    // and before a stop, taken again when the run goes on; held says whether another job
    // has the foreground of what the run holds.
    void addRestorer(Step putBack, Step takeAgain, Check held);
    void restore() const;
    void resume() const;
    bool heldElsewhere() const;

  private:
    // More than the services register: one more is a fault of the program, which aborts.
    static constexpr int capacity = 4;
    struct Restorer {
        Step restore;
        Step resume;
        Check heldElsewhere;
    };
    // Each list is filled before its count grows, so a handler sees whole entries only.
    std::array<Step, capacity> cleanUps_{};
    std::atomic<int> cleanUpCount_{0};
    std::array<Step, capacity> waitEnds_{};
    std::atomic<int> waitEndCount_{0};
    std::array<Restorer, capacity> restorers_{};
    std::atomic<int> restorerCount_{0};
};

// The process's registry, which the signal handlers run; usable from static initialisers.
SignalRegistry& signalRegistry();
