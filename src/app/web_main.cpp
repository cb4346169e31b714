#include <cstdio>
#include <string>
#include <vector>

#include "app/port_options.h"
#include "control/startup.h"
#include "devices/frames.h"
#include "devices/host.h"
#include "devices/pace.h"
#include "devices/program_end.h"
#include "devices/random.h"
#include "devices/tail.h"
#include "hosts/web/web.h"

// The page passes its address's settings as port options and the switches after "--".
int main(int argc, char** argv) {
    PortOptions port;
    if (const auto error = parsePortOptions({argv + 1, argv + argc}, port)) {
        std::fprintf(stderr, "quelix: %s\n", error->c_str());
        exitProcess(2);
    }
    startRandom(port.seed);
    setFrameLimit(port.frames);
    setCommandArguments(port.programArguments);
    startPacing(port.speed.value_or(1));  // as the machine of its day
    setActiveHost(webHost(port.mute));
    startProgram();
}
