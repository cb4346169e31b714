// A long headless run at full speed with /L32 /M /V /N, recorded at 10 pictures a second
// (some 75 MB a minute against 130 MB at 50, which fills a small disk in a long soak),
// checked as it goes: the figure's invariants at every frame, every pixel an attribute at
// intervals, and resident memory flat from the end of warm-up to the end, the recorder's
// included; at the end the recording is a whole GIF. quelix_soak MINUTES; status 0 when all
// held. The recording is removed then, and kept when something failed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "control/startup.h"
#include "devices/display.h"
#include "devices/frames.h"
#include "devices/host.h"
#include "devices/pace.h"
#include "devices/program_end.h"
#include "devices/random.h"
#include "devices/tail.h"
#include "figure/figure.h"
#include "hosts/headless/headless_host.h"

namespace {

constexpr int recordingFramesPerSecond = 10;

using SteadyClock = std::chrono::steady_clock;

// A folder of its own, made before the run.
std::string recordingFolder;

long residentKiB() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "soak: after %llu frames: %s; the recording is kept in %s\n",
                 static_cast<unsigned long long>(framesRun()), what.c_str(),
                 recordingFolder.c_str());
    std::_Exit(1);
}

void checkFigure() {
    const Figure& f = figure();
    for (std::size_t i = 1; i < f.x.size(); ++i) {
        if (!(f.x[i] > -1 && f.x[i] <= 640 && f.y[i] > -1 && f.y[i] <= 480))
            broken("vertex " + std::to_string(i) + " left the screen");
        if (f.dx[i] == 0 || f.dy[i] == 0)
            broken("vertex " + std::to_string(i) + " stopped");
    }
}

// The file the run put at its path ends with the trailer.
void checkRecording(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file || file.tellg() < 1)
        broken("no recording at " + path);
    file.seekg(-1, std::ios::end);
    if (file.get() != ';')
        broken("the recording does not end with the trailer");
}

void checkPixels() {
    const std::uint8_t* pixels = framebuffer();
    if (std::any_of(pixels, pixels + pixelCount,
                    [](std::uint8_t a) { return a >= attributeCount; }))
        broken("a pixel holds no attribute");
}

// The headless host, checking at every poll and asking the end when the time is up.
class SoakHost : public HeadlessHost {
  public:
    SoakHost(SteadyClock::duration length, const std::string& recordingPath)
        : HeadlessHost(HostServices(Console(stdout, false), TerminalKeyboard(-1, ""),
                                    Audio(false, false), std::nullopt,
                                    RecordingWriter(recordingPath, recordingFramesPerSecond))),
          recordingPath_(recordingPath),
          start_(SteadyClock::now()),
          warmUpEnd_(start_ + length / 6),
          end_(start_ + length) {}

    void pollInput() override {
        HeadlessHost::pollInput();
        checkFigure();
        const auto now = SteadyClock::now();
        if (now >= end_)
            requestEnd(0);
        if (++polls_ % 256 != 0)
            return;
        checkPixels();
        const long resident = residentKiB();
        if (now < warmUpEnd_) {
            warmUpKiB_ = resident;
        } else {
            highestKiB_ = std::max(highestKiB_, resident);
        }
    }

    void programEnding(int status) override {
        const double seconds = std::chrono::duration<double>(SteadyClock::now() - start_).count();
        std::printf(
            "soak: %llu frames in %.0f s; resident %ld KiB after warm-up, at most %ld KiB after\n",
            static_cast<unsigned long long>(framesRun()), seconds, warmUpKiB_, highestKiB_);
        HeadlessHost::programEnding(status);
        if (highestKiB_ > warmUpKiB_ + allowedGrowthKiB)
            broken("resident memory grew by " + std::to_string(highestKiB_ - warmUpKiB_) + " KiB");
        checkRecording(recordingPath_);
        std::printf("soak: recorded %ju bytes\n",
                    static_cast<std::uintmax_t>(std::filesystem::file_size(recordingPath_)));
        std::filesystem::remove_all(recordingFolder);
    }

  private:
    static constexpr long allowedGrowthKiB = 1024;  // page-ins of code not yet run, not growth
    std::string recordingPath_;
    SteadyClock::time_point start_, warmUpEnd_, end_;
    std::uint64_t polls_ = 0;
    long warmUpKiB_ = 0;
    long highestKiB_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 0;
    if (!(minutes > 0)) {
        std::fprintf(stderr, "usage: quelix_soak MINUTES\n");
        return 2;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "quelix_soak_XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("soak: a folder for the recording");
        return 1;
    }
    recordingFolder = folder;
    startRandom(std::nullopt);
    setCommandArguments({"/L32", "/M", "/V", "/N"});
    startPacing(0);
    static SoakHost host(std::chrono::duration_cast<SteadyClock::duration>(
                             std::chrono::duration<double, std::ratio<60>>(minutes)),
                         recordingFolder + "/soak.gif");
    setActiveHost(host);
    startProgram();
}
