// The tones through the program's audio device, its samples written to a file in place of
// the sound server (QUELIX_AUDIOFILE), as they would be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "blackbox/binary_support.h"

namespace {

namespace fs = std::filesystem;

constexpr double rate = 48000;
constexpr double tick = 1 / 18.2;

// The samples a run played, mono 32-bit float as the program asks for them.
std::vector<float> played(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<float> samples;
    for (float sample = 0; file.read(reinterpret_cast<char*>(&sample), sizeof sample);)
        samples.push_back(sample);
    return samples;
}

struct Sound {
    double seconds = 0;  // from the first audible sample to the last
    double hertz = 0;    // from the median time between rising zero crossings
    float peak = 0;
};

Sound measure(const std::vector<float>& samples) {
    Sound sound;
    std::size_t first = samples.size();
    std::size_t last = 0;
    std::vector<std::size_t> crossings;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > 1e-3F) {
            first = std::min(first, i);
            last = i;
        }
        sound.peak = std::max(sound.peak, std::fabs(samples[i]));
        if (i > 0 && samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(i);
    }
    if (first < last)
        sound.seconds = static_cast<double>(last - first) / rate;
    // Ramps and pauses between tones give a few odd intervals; the median ignores them.
    std::vector<double> periods;
    for (std::size_t k = 1; k < crossings.size(); ++k)
        periods.push_back(static_cast<double>(crossings[k] - crossings[k - 1]));
    if (!periods.empty()) {
        std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
        sound.hertz = rate / periods[periods.size() / 2];
    }
    return sound;
}

std::string diskAudio(const std::string& file) {
    return "QUELIX_AUDIOFILE=" + file + " ";
}

// No sound server to be had, and no file in its place.
const std::string noServer = "QUELIX_AUDIOFILE= PULSE_SERVER=unix:/nonexistent ";

TEST_F(Binary, TheErrorReportSoundsTwoTicksAt2000HzBeforeItsBell) {
#ifdef QUELIX_SANITIZED
    GTEST_SKIP() << "under AddressSanitizer the audio callback falls behind real time, so the "
                    "device's timeline starts afresh within the tone";
#endif
    const Result r = shell(diskAudio(path("report.raw")) + "timeout 60 " + binary +
                           " --headless /L40000 </dev/null >/dev/null");
    EXPECT_EQ(r.status, 2);
    const Sound sound = measure(played(path("report.raw")));
    // The device plays in real time: a late callback under load may shift a boundary by
    // some milliseconds (the synthesis itself is exact to a sample, tested offline). Within
    // 20 ms, one tick (55 ms) or three (165 ms) still fail.
    EXPECT_NEAR(sound.seconds, 2 * tick, 0.02);
    EXPECT_NEAR(sound.hertz, 2000, 10);
    EXPECT_NEAR(20 * std::log10(sound.peak), -12, 1.5) << "a moderate level";
}

TEST_F(Binary, BounceTonesSoundAtTheirPitch) {
    const Result r = shell(diskAudio(path("bounces.raw")) + "timeout 60 " + binary +
                           " --headless --seed 4 --frames 1000 /L32 /N1000 </dev/null >/dev/null");
    EXPECT_EQ(r.status, 0) << r.out;
    const Sound sound = measure(played(path("bounces.raw")));
    EXPECT_GT(sound.seconds, 3 * tick) << "tones back to back";
    EXPECT_NEAR(sound.hertz, 1000, 5);
}

// Muted, or with no device to be had, nothing is played but the tones keep their time. Only
// the figure's tones, which the switches ask for (/N), are worth a line that sound is off:
// the error report's tone is not.
TEST_F(Binary, MutedOrWithoutADeviceTheTonesKeepTheirTime) {
    const std::string bounces = " --seed 4 --frames 1000 /L32 /N1000";
    const struct {
        const char* what;
        std::string environment;
        std::string arguments;
        int status;
        double seconds;  // at least, for the tones' time
        bool saysSoundIsOff;
    } cases[] = {
        {"muted report", diskAudio(path("muted.raw")), "--mute /L40000", 2, 2 * tick, false},
        {"report, no device", noServer, "/L40000", 2, 2 * tick, false},
        {"muted bounces", diskAudio(path("muted.raw")), "--mute" + bounces, 0, 3 * tick, false},
        {"bounces, no device", noServer, bounces, 0, 3 * tick, true},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const Result r = shell("{ " + c.environment + "timeout 60 " + binary + " --headless " +
                               c.arguments + " </dev/null >/dev/null; }");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_GE(seconds, c.seconds) << c.what << ": the run waited for the tones";
        EXPECT_EQ(r.out.find("quelix: sound is off") == 0, c.saysSoundIsOff) << c.what << r.out;
        EXPECT_EQ(measure(played(path("muted.raw"))).seconds, 0) << c.what;
    }
}

// On a machine with no sound card and no sound server, the audio library says nothing of
// it: the program's one line is all that is said.
TEST_F(Binary, WithNoSoundCardTheOnlyWordIsThatSoundIsOff) {
    std::ifstream cards("/proc/asound/cards");
    std::string firstLine;
    if (cards && std::getline(cards, firstLine) &&
        firstLine.find("no soundcards") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound card: " << firstLine;
    fs::create_directory(path("home"));
    fs::create_directory(path("runtime"));
    // No driver chosen, and no server to be found.
    const std::string machine =
        "env -u QUELIX_AUDIOFILE -u PULSE_SERVER -u PIPEWIRE_REMOTE HOME=" + path("home") +
        " XDG_RUNTIME_DIR=" + path("runtime") + " timeout --foreground 60 " + binary +
        " --headless ";
    const Result r =
        shell("{ " + machine + "--frames 1000 /L32 /N1000 </dev/null 2>&1 >/dev/null; }");
    EXPECT_EQ(r.out.rfind("quelix: sound is off (", 0), 0U) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;

    // On a terminal, the error report's screen is all there is: its tone says nothing. (The
    // run stays in the terminal's foreground job, whatever shell script starts.)
    const Result onTerminal = shell("script -qec '" + machine + "/L40000' /dev/null </dev/null");
    ASSERT_NE(onTerminal.out.find("for help on valid command line switches"), std::string::npos)
        << onTerminal.out;
    EXPECT_EQ(onTerminal.out.find("sound is off"), std::string::npos) << onTerminal.out;
}

// The libraries a run has mapped while it ran, read from /proc until it ends.
std::string mappedLibraries(const std::vector<std::string>& arguments) {
    const Started run = start(arguments);
    std::set<std::string> seen;
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(run.pid) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        if (!stat || state == "Z")
            break;
        std::ifstream maps("/proc/" + std::to_string(run.pid) + "/maps");
        for (std::string line; std::getline(maps, line);) {
            const std::size_t slash = line.rfind('/');
            if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
                seen.insert(line.substr(slash + 1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(finish(run), 0);
    std::string names;
    for (const std::string& library : seen)
        names += library + " ";
    return names;
}

// The audio device's library and the sound server's client are mapped for a sound only,
// SDL and ALSA never when headless: a silent or muted run maps none of them.
TEST_F(Binary, AHeadlessRunMapsTheAudioLibraryOnlyForASound) {
    const std::vector<std::string> run = {"env",      "QUELIX_AUDIOFILE=" + path("tones.raw"),
                                          binary,     "--headless",
                                          "--speed",  "1",
                                          "--seed",   "4",
                                          "--frames", "60",
                                          "/L32"};
    const struct {
        const char* what;
        std::vector<std::string> more;
        bool sounds;
    } cases[] = {
        {"silent", {}, false},
        {"muted", {"--mute", "/N1000"}, false},
        {"tones", {"/N1000"}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = run;
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        const std::string mapped = mappedLibraries(arguments);
        ASSERT_NE(mapped.find("libc.so"), std::string::npos) << c.what << ": maps read";
        EXPECT_EQ(mapped.find("libquelix_audio.so") != std::string::npos, c.sounds)
            << c.what << ": " << mapped;
        EXPECT_EQ(mapped.find("libpulse") != std::string::npos, c.sounds)
            << c.what << ": " << mapped;
        for (const char* library : {"libSDL2", "libasound", "libquelix_sdl"})
            EXPECT_EQ(mapped.find(library), std::string::npos) << c.what << ": " << mapped;
    }
}

}  // namespace
