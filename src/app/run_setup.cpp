/*
 * Turns parsed options into a text to print, a list of files to write or the settings of a run.
 * runProgram never returns, so configureRun has to come before it. The host is made active ahead
 * of the start-up, which calls on it when it enters graphics mode.
 */
#include "app/run_setup.h"

#include "app/out_of_memory.h"
#include "control/startup.h"
#include "devices/figure_cycle.h"
#include "devices/frames.h"
#include "devices/pace.h"
#include "devices/random.h"
#include "devices/tail.h"
#include "version.h"

std::optional<std::string> textInsteadOfRun(const PortOptions& port) {
    if (port.help)
        return portUsage();
    if (port.version)
        return std::string("quelix ") + quelixVersion + "\nfeatures: " + quelixFeatures + "\n";
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> runOutputs(const PortOptions& port) {
    std::vector<std::pair<std::string, std::string>> outputs;
    if (port.snapshot)
        outputs.emplace_back("the snapshot", *port.snapshot);
    if (port.record)
        outputs.emplace_back("the recording", *port.record);
    return outputs;
}

void configureRun(const PortOptions& port, bool saver) {
    startRandom(port.seed);
    setFrameLimit(port.frames);
    const int cycle = port.cycle.value_or(saver ? 60 : 0);
    // Zero stands for no cycle, so a saver given 0 has none, while a saver given nothing gets 60
    // seconds.
    setFigureCycle(cycle > 0 ? std::optional<double>(cycle) : std::nullopt);
    setCommandArguments(port.programArguments);
    // As fast as the machine draws headless, else as the machine of its day.
    startPacing(port.speed.value_or(port.headless ? 0 : 1));
}

void runProgram(Host& host) {
    setActiveHost(host);
    noteHostActive();
    startProgram();
}
