#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/out_of_memory.h"
#include "app/port_options.h"
#include "app/run_setup.h"
#include "devices/host.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/sdl_plugin.h"
#include "hosts/terminal/terminal_host.h"
#include "os/files/output_destination.h"
#include "os/files/recording.h"
#include "os/files/snapshot.h"
#include "os/process/signals.h"
#include "os/process/standard_streams.h"
#include "os/terminal/console.h"
#include "os/terminal/terminal_keyboard.h"
#include "os/terminal/terminal_kind.h"

namespace {

// Help and version go to standard output whole, or the run says why not.
int printAndExit(const std::string& text) {
    int error = writeOutput(stdout, text);
    if (error == 0)
        error = flushOutput(stdout);
    endOnOutputError(error);
    return 0;
}

bool saverRun(const PortOptions& port) {
    return port.root || port.windowId;
}

// Whether a window could be opened: an X or Wayland display is named.
bool displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

// The picture goes to the terminal when asked, or when there is no display to open a
// window on and standard output is a terminal (over SSH, in a console).
bool terminalRun(const PortOptions& port) {
    return !port.headless && !saverRun(port) &&
           (port.terminal || (!displayNamed() && isatty(STDOUT_FILENO) != 0));
}

TerminalSettings terminalSettings(const PortOptions& port, const char* term) {
    TerminalSettings settings;
    settings.kind = pictureKindNamed(port.terminal.value_or(""));
    settings.colors = terminalColors(term, std::getenv("COLORTERM"));
    settings.bytesPerSecond = port.terminalKilobytes.value_or(64) * 1000.0;
    return settings;
}

// The host the options ask for, made of its services; null, said on stderr, when no window
// can be opened or the terminal asked for is not one.
Host* makeHost(const PortOptions& port) {
    const char* term = std::getenv("TERM");
    Console console(stdout, isatty(STDOUT_FILENO) != 0 && terminalShowsText(term));
    // A screen saver's keys are the saver's.
    TerminalKeyboard keyboard(saverRun(port) ? -1 : STDIN_FILENO, term != nullptr ? term : "");
    installSignalHandlers();
    RecordingWriter recording(port.record,
                              port.recordFramesPerSecond.value_or(defaultRecordingFramesPerSecond));
    if (terminalRun(port) && isatty(STDOUT_FILENO) == 0) {
        std::fputs("quelix: --terminal draws in a terminal, and standard output is not one\n",
                   stderr);
        return nullptr;
    }
    const SdlPlugin* sdl = nullptr;
    if (!port.headless && !terminalRun(port)) {
        std::string reason;
        sdl = loadSdlPlugin(reason);
        if (sdl == nullptr) {
            std::fprintf(stderr,
                         "quelix: cannot open a window (%s); use --headless to run without one\n",
                         reason.c_str());
            return nullptr;
        }
    }
    if (saverRun(port))
        setTerminateStatus(0);  // how a screen saver ends its hack
    HostServices services(std::move(console), std::move(keyboard),
                          Audio(port.mute, isatty(STDOUT_FILENO) != 0), port.snapshot,
                          std::move(recording));
    if (port.headless) {
        static HeadlessHost host(std::move(services), StatusLine(stderr, isatty(STDERR_FILENO) != 0,
                                                                 port.frames.value_or(0)));
        return &host;
    }
    if (terminalRun(port)) {
        static TerminalHost host(std::move(services), terminalSettings(port, term));
        return &host;
    }
    static const auto host =
        saverRun(port)
            ? sdl->makeSaverHost(std::move(services), {port.windowId, port.framesPerSecond})
            : sdl->makeWindowHost(std::move(services), {port.scale, port.fullscreen});
    return host.get();
}

}  // namespace

int main(int argc, char** argv) {
    guardStandardStreams();
    reportOutOfMemory();
    PortOptions port;
    if (const auto error = parsePortOptions({argv + 1, argv + argc}, port)) {
        std::fprintf(stderr, "quelix: %s\n", error->c_str());
        return 2;
    }
    if (const auto text = textInsteadOfRun(port))
        return printAndExit(*text);
    if (const auto refusal = outputsRefusal(runOutputs(port))) {
        std::fprintf(stderr, "quelix: %s\n", refusal->c_str());
        return 1;
    }
    configureRun(port, saverRun(port));
    Host* host = makeHost(port);
    if (host == nullptr)
        return 1;
    runProgram(*host);
}
