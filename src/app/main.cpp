#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/out_of_memory.h"
#include "app/port_options.h"
#include "app/run_setup.h"
#include "devices/host.h"
#include "hosts/audio.h"
#include "hosts/headless/headless_host.h"
#include "hosts/host_services.h"
#include "hosts/sdl/sdl_plugin.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/x11/x11_plugin.h"
#include "os/files/output_destination.h"
#include "os/files/recording.h"
#include "os/process/signals.h"
#include "os/process/standard_streams.h"
#include "os/terminal/console.h"
#include "os/terminal/status_line.h"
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

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Whether a window could be opened: an X or Wayland display is named.
bool displayNamed() {
    return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

// The picture goes to the terminal when asked, or when there is no display to open a
// window on and standard output is a terminal (over SSH, in a console).
bool terminalRun(const PortOptions& port) {
    return !port.headless && !saverRun(port) &&
           (port.terminal || port.lock || (!displayNamed() && isatty(STDOUT_FILENO) != 0));
}

TerminalSettings terminalSettings(const PortOptions& port, const char* term) {
    TerminalSettings settings;
    settings.kind = pictureKindNamed(port.terminal.value_or(""));
    settings.colors = terminalColors(term, std::getenv("COLORTERM"));
    settings.bytesPerSecond = port.terminalKilobytes.value_or(64) * 1000.0;
    settings.lock = port.lock;
    return settings;
}

// The services every native host is made of; the terminal's keys are read from here on
// (a screen saver's keys are the saver's).
HostServices makeServices(const PortOptions& port, const char* term) {
    const bool outputTerminal = isatty(STDOUT_FILENO) != 0;
    return HostServices(
        Console(stdout, outputTerminal && terminalShowsText(term)),
        TerminalKeyboard(saverRun(port) ? -1 : STDIN_FILENO, term != nullptr ? term : ""),
        Audio(port.mute, outputTerminal), port.snapshot,
        RecordingWriter(port.record,
                        port.recordFramesPerSecond.value_or(defaultRecordingFramesPerSecond)));
}

Host* headlessHost(const PortOptions& port, const char* term) {
    static HeadlessHost host(
        makeServices(port, term),
        StatusLine(stderr, isatty(STDERR_FILENO) != 0, port.frames.value_or(0)));
    return &host;
}

// Null, said on stderr, when the terminal asked for is not one.
Host* terminalHost(const PortOptions& port, const char* term) {
    if (isatty(STDOUT_FILENO) == 0) {
        std::fprintf(stderr, "quelix: %s draws in a terminal, and standard output is not one\n",
                     port.lock ? "--lock" : "--terminal");
        return nullptr;
    }
    static TerminalHost host(makeServices(port, term), terminalSettings(port, term));
    return &host;
}

// Null, said on stderr, when a window library cannot be loaded.
template <class Table>
const Table* windowLibrary(const Table* (*load)(std::string& reason)) {
    std::string reason;
    const Table* table = load(reason);
    if (table == nullptr) {
        std::fprintf(stderr,
                     "quelix: cannot open a window (%s); use --headless to run without one\n",
                     reason.c_str());
    }
    return table;
}

// The program's window or the screen saver's; null, said on stderr, when no window can be
// opened. On an X display the window is plain Xlib's; elsewhere (a Wayland session, a
// console) SDL's.
Host* windowHost(const PortOptions& port, const char* term) {
    if (saverRun(port) || (named("DISPLAY") && !named("WAYLAND_DISPLAY"))) {
        const X11Plugin* x11 = windowLibrary(loadX11Plugin);
        if (x11 == nullptr)
            return nullptr;
        if (saverRun(port)) {
            setTerminateStatus(0);  // how a screen saver ends its hack
            static const auto host =
                x11->makeSaverHost(makeServices(port, term), {port.windowId, port.framesPerSecond});
            return host.get();
        }
        static const auto host =
            x11->makeWindowHost(makeServices(port, term), {port.scale, port.fullscreen});
        return host.get();
    }
    const SdlPlugin* sdl = windowLibrary(loadSdlPlugin);
    if (sdl == nullptr)
        return nullptr;
    static const auto host =
        sdl->makeWindowHost(makeServices(port, term), {port.scale, port.fullscreen});
    return host.get();
}

// The host the options ask for; null, said on stderr, when it cannot be made.
Host* makeHost(const PortOptions& port) {
    installSignalHandlers();
    const char* term = std::getenv("TERM");
    if (port.headless)
        return headlessHost(port, term);
    if (terminalRun(port))
        return terminalHost(port, term);
    return windowHost(port, term);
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
