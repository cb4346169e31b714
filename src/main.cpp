/*
 * Reads the switches, answers help and version at once, and otherwise prepares the run and hands
 * it to startProgram. The seed, frame limit, program arguments, pacing and active host are all set
 * before that call. Bad switches end with status 2, a refused snapshot path or a window that
 * cannot open with status 1.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "control/startup.h"
#include "hosts/console.h"
#include "hosts/headless.h"
#include "hosts/port_options.h"
#include "hosts/sdl_parts.h"
#include "hosts/signals.h"
#include "hosts/snapshot.h"
#include "hosts/standard_streams.h"
#include "hosts/terminal_keyboard.h"
#include "platform/frames.h"
#include "platform/host_interface.h"
#include "platform/pace.h"
#include "platform/program_end.h"
#include "platform/random.h"
#include "platform/tail.h"
#include "version.h"

namespace {

// Help and version go to standard output whole, or the run says why not.
int printAndExit(const std::string& text) {
    int error = writeOutput(stdout, text);
    if (error == 0)
        error = flushOutput(stdout);
    endOnOutputError(error);
    return 0;
}

constexpr char outOfMemoryMessage[] =
    "out of memory; close other programs, or give fewer or shorter switches";
// Stays false until setActiveHost has run, so that outOfMemory calls fatalError only once there is
// a host.
bool hostActive = false;

// Called when an allocation fails: a report like any fatal failure, the terminal restored.
void outOfMemory() {
    if (hostActive)
        fatalError(outOfMemoryMessage);
    // _Exit runs no destructors and no exit handlers, which might need memory again.
    std::fprintf(stderr, "quelix: %s\n", outOfMemoryMessage);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    guardStandardStreams();
    std::set_new_handler(outOfMemory);
    PortOptions port;
    if (const auto error = parsePortOptions({argv + 1, argv + argc}, port)) {
        std::fprintf(stderr, "quelix: %s\n", error->c_str());
        return 2;
    }
    if (port.help)
        return printAndExit(portUsage());
    if (port.version)
        return printAndExit(std::string("quelix ") + quelixVersion + "\n");

    // A snapshot path that cannot be written ends the run here, before the terminal or a window is
    // touched.
    if (port.snapshot) {
        if (const auto refusal = snapshotRefusal(*port.snapshot)) {
            std::fprintf(stderr, "quelix: %s\n", refusal->c_str());
            return 1;
        }
    }

    startRandom(port.seed);
    setFrameLimit(port.frames);
    setCommandArguments(port.programArguments);

    const char* term = std::getenv("TERM");
    // TERM may be unset: the console check then gets null, the keyboard an empty string.
    Console console(stdout, isatty(STDOUT_FILENO) != 0 && terminalShowsText(term));
    TerminalKeyboard keyboard(STDIN_FILENO, term != nullptr ? term : "");
    installSignalHandlers();
    if (port.headless) {
        startPacing(port.speed.value_or(0));  // as fast as the machine draws
        // Being static, the host is built only on this branch and outlives the setActiveHost
        // reference's use in startProgram; std::exit destroys it, which it would not do for a
        // plain local.
        static HeadlessHost host(std::move(console), std::move(keyboard), Audio(port.mute),
                                 port.snapshot);
        setActiveHost(host);
    } else {
        startPacing(port.speed.value_or(1));  // as the machine of its day
        std::string reason;
        const SdlParts* sdl = loadSdlParts(reason);
        // Without the SDL parts there is no fallback to headless: the run ends and names the
        // switch.
        if (sdl == nullptr) {
            std::fprintf(stderr,
                         "quelix: cannot open a window (%s); use --headless to run without one\n",
                         reason.c_str());
            return 1;
        }
        static const auto host =
            sdl->makeWindowHost(std::move(console), std::move(keyboard), Audio(port.mute),
                                port.snapshot, {port.scale, port.fullscreen});
        setActiveHost(*host);
    }
    hostActive = true;
    startProgram();
}
