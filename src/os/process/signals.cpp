#include "os/process/signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

#include "devices/display.h"
#include "devices/program_end.h"
#include "os/process/signal_registry.h"

namespace {

// Every signal whose default is to end the process, but the crashes, SIGQUIT, SIGPIPE
// (a reader that left: the streams' own concern) and SIGKILL: each asks for an orderly end.
constexpr int endingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU,
                                 SIGXFSZ, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPWR,  SIGIO};
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

// A repeat of the signal that asked for the end, within this time, is the same request:
// timeout signals the process and then its whole group.
constexpr std::int64_t sameRequestNanoseconds = 1'000'000'000;

volatile std::sig_atomic_t terminateStatus = 128 + SIGTERM;
volatile std::sig_atomic_t firstEndSignal = 0;
std::atomic<std::int64_t> firstEndAt{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "read in a signal handler");

std::int64_t nowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void handle(int signal, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

// A signal ignored when the program started stays ignored, as nohup and a shell's
// background jobs ask of it.
void handleUnlessIgnored(int signal, void (*handler)(int), int flags = 0) {
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
        return;
    handle(signal, handler, flags);
}

[[noreturn]] void endAtOnce(int status) {
    signalRegistry().cleanUp();
    signalRegistry().restore();
    _exit(status);
}

// The same signal again within a second, or while the outputs are being finished, changes
// nothing; but a Ctrl+C after that second is the user insisting. Any other signal, or one
// when the orderly end did not come, ends at once.
bool sameRequest(int signal) {
    if (signal != firstEndSignal)
        return false;
    if (nowNanoseconds() - firstEndAt.load() < sameRequestNanoseconds)
        return true;
    return graphicsBeingLeft() && signal != SIGINT;
}

extern "C" void askForEnd(int signal) {
    const int status = signal == SIGTERM ? terminateStatus : 128 + signal;
    if (firstEndSignal == 0) {
        firstEndAt = nowNanoseconds();
        firstEndSignal = signal;
        requestEnd(status);
        signalRegistry().endWaits();
    } else if (!sameRequest(signal)) {
        endAtOnce(status);
    }
}

extern "C" void quitAtOnce(int signal) {
    endAtOnce(128 + signal);
}

// SA_RESETHAND has put back the default, so raising the signal again dies by it.
extern "C" void restoreAndDie(int signal) {
    signalRegistry().cleanUp();
    signalRegistry().restore();
    raise(signal);
}

extern "C" void stopWithTerminalBack(int) {
    // The shell may already have taken the terminal back (the stop reaches the whole job
    // at once); SIGTTOU ignored, the settings can still be put back from behind.
    signalRegistry().restore();
    handle(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // blocked while its handler runs
    raise(SIGTSTP);                            // stops here until SIGCONT
    // Continued as a background job (bg), a run that holds the terminal would take it from
    // the shell: it stops again until it is brought back (fg). Where no stop is taken (no
    // shell is left to continue it) it looks again every tenth of a second.
    while (signalRegistry().heldElsewhere()) {
        raise(SIGTSTP);
        const timespec tenth{0, 100'000'000};
        nanosleep(&tenth, nullptr);
    }
    handle(SIGTSTP, stopWithTerminalBack, SA_RESTART);
    signalRegistry().resume();
}

}  // namespace

void installSignalHandlers() {
    for (int signal : endingSignals)
        handleUnlessIgnored(signal, askForEnd);  // no SA_RESTART: a wait for a key sees the end
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        handleUnlessIgnored(signal, askForEnd);
    handleUnlessIgnored(SIGQUIT, quitAtOnce);
    for (int signal : crashSignals)
        handle(signal, restoreAndDie, SA_RESETHAND);
    handleUnlessIgnored(SIGTSTP, stopWithTerminalBack, SA_RESTART);
    // A background job is never stopped for writing (`stty tostop`): what it draws waits for
    // the foreground (streamShown), and a line that says what failed is not held back.
    handle(SIGTTOU, SIG_IGN);
}

void setTerminateStatus(int status) {
    terminateStatus = status;
}
