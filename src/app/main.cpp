#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/port_options.h"
#include "control/startup.h"
#include "hosts/headless.h"
#include "hosts/sdl/sdl_parts.h"
#include "os/files/recording.h"
#include "os/files/snapshot.h"
#include "os/process/signals.h"
#include "os/process/standard_streams.h"
#include "os/terminal/console.h"
#include "os/terminal/terminal_keyboard.h"
#include "platform/figure_cycle.h"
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
bool hostActive = false;

// Called when an allocation fails: a report like any fatal failure, the terminal restored.
void outOfMemory() {
    if (hostActive)
        fatalError(outOfMemoryMessage);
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
    if (port.version) {
        return printAndExit(std::string("quelix ") + quelixVersion +
                            "\nfeatures: " + quelixFeatures + "\n");
    }

    for (const auto& refusal : {port.snapshot ? snapshotRefusal(*port.snapshot) : std::nullopt,
                                port.record ? recordingRefusal(*port.record) : std::nullopt}) {
        if (refusal) {
            std::fprintf(stderr, "quelix: %s\n", refusal->c_str());
            return 1;
        }
    }

    startRandom(port.seed);
    setFrameLimit(port.frames);
    const bool saver = port.root || port.windowId;
    const int cycle = port.cycle.value_or(saver ? 60 : 0);  // a saver's screen keeps changing
    setFigureCycle(cycle > 0 ? std::optional<double>(cycle) : std::nullopt);
    setCommandArguments(port.programArguments);

    const char* term = std::getenv("TERM");
    Console console(stdout, isatty(STDOUT_FILENO) != 0 && terminalShowsText(term));
    TerminalKeyboard keyboard(STDIN_FILENO, term != nullptr ? term : "");
    installSignalHandlers();
    RecordingWriter recording(port.record, port.recordFramesPerSecond);
    // As fast as the machine draws headless, else as the machine of its day.
    startPacing(port.speed.value_or(port.headless ? 0 : 1));
    if (port.headless) {
        static HeadlessHost host(std::move(console), std::move(keyboard), Audio(port.mute),
                                 port.snapshot, std::move(recording));
        setActiveHost(host);
    } else {
        std::string reason;
        const SdlParts* parts = loadSdlParts(reason);
        if (parts == nullptr) {
            std::fprintf(stderr,
                         "quelix: cannot open a window (%s); use --headless to run without one\n",
                         reason.c_str());
            return 1;
        }
        if (saver)
            setTerminateStatus(0);  // how a screen saver ends its hack
        static const auto host =
            saver ? parts->makeSaverHost(std::move(console), Audio(port.mute), port.snapshot,
                                         port.windowId)
                  : parts->makeWindowHost(std::move(console), std::move(keyboard), Audio(port.mute),
                                          port.snapshot, std::move(recording),
                                          {port.scale, port.fullscreen});
        setActiveHost(*host);
    }
    hostActive = true;
    startProgram();
}
