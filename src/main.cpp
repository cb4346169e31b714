#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control/startup.h"
#include "hosts/console.h"
#include "hosts/headless.h"
#include "hosts/port_options.h"
#include "hosts/snapshot.h"
#include "hosts/window.h"
#include "platform/frames.h"
#include "platform/host_interface.h"
#include "platform/pace.h"
#include "platform/random.h"
#include "platform/tail.h"
#include "version.h"

int main(int argc, char** argv) {
    PortOptions port;
    if (const auto error = parsePortOptions({argv + 1, argv + argc}, port)) {
        std::fprintf(stderr, "quelix: %s\n", error->c_str());
        return 2;
    }
    if (port.help) {
        std::fputs(portUsage().c_str(), stdout);
        return 0;
    }
    if (port.version) {
        std::printf("quelix %s\n", quelixVersion);
        return 0;
    }

    if (port.snapshot) {
        if (const auto refusal = snapshotRefusal(*port.snapshot)) {
            std::fprintf(stderr, "quelix: %s\n", refusal->c_str());
            return 1;
        }
    }

    startRandom(port.seed);
    setFrameLimit(port.frames);
    setCommandArguments(port.programArguments);

    Console console(stdout, isatty(STDOUT_FILENO) != 0, STDIN_FILENO);
    if (port.headless) {
        startPacing(port.speed.value_or(0));  // as fast as the machine draws
        static HeadlessHost host(console, port.snapshot);
        setActiveHost(host);
    } else {
        startPacing(port.speed.value_or(1));  // as the machine of its day
        static const auto host =
            makeWindowHost(console, port.snapshot, {port.scale, port.fullscreen});
        setActiveHost(*host);
    }
    startProgram();
}
