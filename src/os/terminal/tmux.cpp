#include "os/terminal/tmux.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/clock.h"

namespace {

// tmux answers at once; one that hangs is not waited for longer than this.
constexpr double answerSeconds = 1.0;

const char* environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The next word of text, taken from it.
std::string_view nextWord(std::string_view& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

std::optional<int> count(std::string_view word) {
    if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != word.npos)
        return std::nullopt;
    return std::stoi(std::string(word));
}

// What a program prints on standard output, run with these arguments (no shell between),
// its input and errors on /dev/null; none when it cannot be started, fails, or takes
// longer than the deadline (then it is ended).
std::optional<std::string> outputOf(std::vector<std::string> arguments) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The run's own signal handling and mask are not the program's.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeEnds[1]);
    if (error != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    const double deadline = wallClock().now() + answerSeconds;
    bool whole = false;
    for (;;) {
        const double left = deadline - wallClock().now();
        pollfd ready{pipeEnds[0], POLLIN, 0};
        const int got = left > 0 ? ::poll(&ready, 1, static_cast<int>(left * 1000) + 1) : 0;
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        std::array<char, 512> bytes;
        const ssize_t length = read(pipeEnds[0], bytes.data(), bytes.size());
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0) {
            whole = length == 0;
            break;
        }
        output.append(bytes.data(), static_cast<std::size_t>(length));
    }
    close(pipeEnds[0]);
    if (!whole)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// tmux names its server and the pane in the environment of the programs it starts.
bool inTmux() {
    return environmentValue("TMUX") != nullptr && environmentValue("TMUX_PANE") != nullptr;
}

}  // namespace

std::optional<TmuxPane> askTmux() {
    const char* tty = ttyname(STDOUT_FILENO);
    if (!inTmux() || tty == nullptr)
        return std::nullopt;
    // The pane's own: without a target tmux tells of the pane its client looks at.
    const auto printed = outputOf({"tmux", "display-message", "-p", "-t",
                                   environmentValue("TMUX_PANE"), std::string(paneFormat)});
    return printed ? tmuxPaneFrom(*printed, tty) : std::nullopt;
}

std::optional<TmuxPane> tmuxPaneFrom(std::string_view printed, std::string_view tty) {
    if (!printed.empty() && printed.back() == '\n')
        printed.remove_suffix(1);
    if (nextWord(printed) != tty)
        return std::nullopt;
    const std::string_view passthrough = nextWord(printed);
    const auto clients = count(nextWord(printed));
    const std::string_view visible = nextWord(printed);
    const auto top = count(nextWord(printed));
    const auto left = count(nextWord(printed));
    const std::string_view status = nextWord(printed);
    const std::string_view position = nextWord(printed);
    // "status" is on, off, or a number of lines.
    std::optional<int> statusLines = count(status);
    if (status == "on" || status == "off")
        statusLines = status == "on" ? 1 : 0;
    if (!clients || (visible != "0" && visible != "1") || !top || !left || !statusLines ||
        (position != "top" && position != "bottom") || !nextWord(printed).empty()) {
        return std::nullopt;
    }
    TmuxPane pane;
    // 1 (or on) lets a pane seen pass pictures on; newer versions' "all" lets any pane.
    pane.passthrough = passthrough == "1" || passthrough == "on" || passthrough == "all";
    pane.shown = *clients > 0;
    pane.visible = visible == "1";
    pane.offset = {*top + (position == "top" ? *statusLines : 0), *left};
    return pane;
}
