/*
 * Checks the registry of steps to run when a signal arrives, and the handlers that run them.
 * Registries local to a test record their steps in a shared string, which is cleared before each
 * run. The handlers use the process's own registry, so those tests fill it in a child process,
 * install the handlers and raise a signal. The parent then compares the child's way of ending and
 * its standard error.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/program_end.h"
#include "os/process/signal_registry.h"
#include "os/process/signals.h"

namespace {

// What the steps of a registry of the test's own did, in order.
std::string happened;

void first() {
    happened += "first ";
}
void second() {
    happened += "second ";
}
void putBack() {
    happened += "put back ";
}
void takeAgain() {
    happened += "taken again ";
}
bool notHeld() {
    return false;
}
bool held() {
    return true;
}

TEST(SignalRegistry, EachKindRunsInTheOrderRegisteredAndAStepRegisteredAgainRunsOnce) {
    SignalRegistry registry;
    registry.addCleanUp(second);
    registry.addCleanUp(first);
    // The repeat neither runs twice nor moves the step to the end: the expected text stays "second
    // first ".
    registry.addCleanUp(second);
    registry.addWaitEnd(first);
    registry.addWaitEnd(first);
    registry.addRestorer(putBack, takeAgain, notHeld);
    registry.addRestorer(putBack, takeAgain, notHeld);

    struct Case {
        const char* kind;
        // A pointer to a member function, so that one loop can run all four kinds on the same
        // registry.
        void (SignalRegistry::*run)() const;
        const char* steps;
    };
    const Case cases[] = {
        {"clean-ups", &SignalRegistry::cleanUp, "second first "},
        {"wait ends", &SignalRegistry::endWaits, "first "},
        {"restore", &SignalRegistry::restore, "put back "},
        {"resume", &SignalRegistry::resume, "taken again "},
    };
    for (const Case& c : cases) {
        happened.clear();
        (registry.*c.run)();
        EXPECT_EQ(happened, c.steps) << c.kind;
    }
}

TEST(SignalRegistry, HeldElsewhereWhenAnyRestorerSaysSo) {
    SignalRegistry registry;
    EXPECT_FALSE(registry.heldElsewhere());
    registry.addRestorer(putBack, takeAgain, notHeld);
    EXPECT_FALSE(registry.heldElsewhere());
    // The restorer that says yes comes second, so the answer may not stop at the first.
    registry.addRestorer(takeAgain, putBack, held);
    EXPECT_TRUE(registry.heldElsewhere());
}

// The handlers run the process's registry in a child (a death test), since they end it.
// Its steps write straight to standard error, as a handler may.
void say(const char* text) {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
}
void removeFiles() {
    say("files removed;");
}
void removeMore() {
    say("more removed;");
}
void restoreTerminal() {
    say("terminal restored;");
}
void resumeTerminal() {
    say("terminal taken again;");
}
void endWait() {
    say("wait ended;");
}

void registerSteps() {
    signalRegistry().addCleanUp(removeFiles);
    signalRegistry().addCleanUp(removeMore);
    // A repeat on purpose: the patterns below allow "files removed;" once.
    signalRegistry().addCleanUp(removeFiles);
    signalRegistry().addRestorer(restoreTerminal, resumeTerminal, notHeld);
    signalRegistry().addWaitEnd(endWait);
    installSignalHandlers();
}

class SignalHandlers : public testing::Test {
  protected:
    // In this style the child starts the test program afresh, so its registry holds nothing from
    // tests run earlier.
    SignalHandlers() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The pattern is anchored at both ends, so a missing, repeated or misplaced step fails. SIGQUIT is
// 3, which makes the exit status 131.
TEST_F(SignalHandlers, AnEndAtOnceCleansUpThenRestoresEachOnce) {
    EXPECT_EXIT(
        {
            registerSteps();
            raise(SIGQUIT);
        },
        testing::ExitedWithCode(128 + SIGQUIT), "^files removed;more removed;terminal restored;$");
}

// The child must die by the signal itself and not exit with a status, so that its parent can see
// the crash.
TEST_F(SignalHandlers, ACrashCleansUpThenRestoresAndDiesByItsSignal) {
    EXPECT_EXIT(
        {
            registerSteps();
            raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "^files removed;more removed;terminal restored;$");
}

// raise returns once the handler has run, so the child goes on and can report the request. No
// clean-up or restorer may have run by then.
TEST_F(SignalHandlers, TheFirstEndingSignalAsksForTheEndAndEndsTheWaitsAlone) {
    EXPECT_EXIT(
        {
            registerSteps();
            raise(SIGUSR1);
            say(endRequested() ? "end asked;" : "no end asked;");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^wait ended;end asked;$");
}

}  // namespace
