#define NOGDI  // its Rectangle() would hide the screen's
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/out_of_memory.h"
#include "app/port_options.h"
#include "app/run_setup.h"
#include "devices/host.h"
#include "devices/program_end.h"
#include "hosts/audio.h"
#include "hosts/host_services.h"
#include "hosts/win32/settings_dialog.h"
#include "hosts/win32/window_host.h"
#include "os/files/recording.h"
#include "os/terminal/console.h"
#include "os/terminal/terminal_keyboard.h"
#include "os/win32/command_line.h"
#include "os/win32/registry.h"
#include "os/win32/replaced_file.h"
#include "os/win32/wide_text.h"
#include "parts/saver/saver_command.h"
#include "parts/saver/saver_settings.h"

namespace {

// A program of the Windows subsystem has no console of its own: started from one, it
// writes there; started otherwise (Explorer, Wine from a shell), its handles stay. Lines
// end in \n alone, as on Linux, rather than the C library's \r\n.
void prepareStandardStreams() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
}

// Ctrl+C or a closed console asks for an orderly end, as SIGINT does on Linux. Windows
// ends the process as the handler returns from a closed console (or a few seconds after),
// so there the handler waits for the run to end, its outputs written, which ends this
// thread with it.
BOOL WINAPI onConsoleControl(DWORD event) {
    requestEnd(event == CTRL_C_EVENT ? 130 : 129);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

int printAndExit(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// A report at start, on stderr and, for a saver started by Windows, where it is seen.
int refuse(int status, const std::string& message, bool saver) {
    std::fprintf(stderr, "quelix: %s\n", message.c_str());
    if (saver)
        MessageBoxW(nullptr, wideText(message).c_str(), L"Quelix", MB_OK | MB_ICONERROR);
    return status;
}

// Started as a .scr file, the program is a screen saver.
bool startedAsSaver() {
    std::wstring name(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), MAX_PATH);
    name.resize(length);
    return name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".scr") == 0;
}

int storeFromDialog(const SaverCommand& command) {
    SaverSettings settings = loadSettings(readUserNumber);
    if (!runSettingsDialog(command.window, settings))
        return 0;
    std::string reason;
    storeSettings(settings, [&](const std::string& name, int value) {
        if (reason.empty())
            storeUserNumber(name, value, reason);
    });
    if (!reason.empty())
        return refuse(1, "cannot keep the settings (" + reason + ")", true);
    return 0;
}

// The text screen as plain lines on standard output, no keyboard but the window's, and
// the run's outputs; headless, they are the whole host.
HostServices makeServices(const PortOptions& port) {
    return HostServices(
        Console(stdout, false), TerminalKeyboard(-1, ""), Audio(port.mute, false), port.snapshot,
        RecordingWriter(port.record,
                        port.recordFramesPerSecond.value_or(defaultRecordingFramesPerSecond)));
}

Host& makeHost(const PortOptions& port, const Win32WindowSettings& window) {
    if (port.headless) {
        static HostServices host = makeServices(port);
        return host;
    }
    static const auto host = makeWin32WindowHost(makeServices(port), window);
    return *host;
}

}  // namespace

int main() {
    prepareStandardStreams();
    reportOutOfMemory();
    std::vector<std::string> words = commandLineWords(GetCommandLineW());
    Win32WindowSettings window;
    const bool saverFile = startedAsSaver();
    if (saverFile) {
        const auto command = saverCommand(words);
        if (!command) {
            return refuse(2,
                          "a screen saver takes /s (run), /p WINDOW (preview) or /c "
                          "(settings); see quelix.exe --help for the program",
                          true);
        }
        if (command->kind == SaverCommand::Kind::settings)
            return storeFromDialog(*command);
        words = saverArguments(loadSettings(readUserNumber));
        window.kind =
            command->kind == SaverCommand::Kind::preview ? WindowKind::preview : WindowKind::saver;
        window.parent = command->window;
    }

    PortOptions port;
    if (const auto error = parsePortOptions(words, port))
        return refuse(2, *error, saverFile);
    if (const auto text = textInsteadOfRun(port))
        return printAndExit(*text);
    if (const auto refusal = outputsRefusal(runOutputs(port)))
        return refuse(1, *refusal, false);
    if (port.root)
        window.kind = WindowKind::saver;
    if (port.windowId) {
        window.kind = WindowKind::preview;
        window.parent = *port.windowId;
    }
    window.scale = port.scale;
    window.fullscreen = port.fullscreen;
    configureRun(port, window.kind != WindowKind::program);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
    runProgram(makeHost(port, window));
}
