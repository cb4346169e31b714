#include "os/process/signals.h"

#include <unistd.h>

#include <csignal>

#include "os/files/output_file.h"
#include "os/terminal/terminal_state.h"
#include "platform/program_end.h"

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile std::sig_atomic_t terminateStatus = 128 + SIGTERM;

void handle(int signal, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

[[noreturn]] void endAtOnce(int status) {
    removeUnfinishedOutput();
    restoreTerminalNow();
    _exit(status);
}

extern "C" void askForEnd(int signal) {
    const int status = signal == SIGTERM ? terminateStatus : 128 + signal;
    if (endRequested())
        endAtOnce(status);  // the orderly end did not come, or the user insists
    requestEnd(status);
}

extern "C" void quitAtOnce(int signal) {
    endAtOnce(128 + signal);
}

// SA_RESETHAND has put back the default, so raising the signal again dies by it.
extern "C" void restoreAndDie(int signal) {
    removeUnfinishedOutput();
    restoreTerminalNow();
    raise(signal);
}

extern "C" void stopWithTerminalBack(int) {
    // The shell may already have taken the terminal back (the stop reaches the whole job
    // at once); with SIGTTOU held off, the settings can still be put back from behind.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    restoreTerminalNow();
    sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
    handle(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // blocked while its handler runs
    raise(SIGTSTP);                            // stops here until SIGCONT
    handle(SIGTSTP, stopWithTerminalBack, SA_RESTART);
    resumeTerminalNow();
}

}  // namespace

void installSignalHandlers() {
    for (int signal : endingSignals)
        handle(signal, askForEnd);  // no SA_RESTART: a wait for a key ends to see the request
    handle(SIGQUIT, quitAtOnce);
    for (int signal : crashSignals)
        handle(signal, restoreAndDie, SA_RESETHAND);
    handle(SIGTSTP, stopWithTerminalBack, SA_RESTART);
}

void setTerminateStatus(int status) {
    terminateStatus = status;
}
