/*
 * Writes the tones to a file as raw floats, at the pace a sound device would take them. A writer
 * thread fills and writes blocks from the playback, while the caller's thread hands that playback
 * tones and cuts. Closing lets the schedule run out, stops the thread, then closes the file.
 */
#include "hosts/sound/file_device.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sound/playback.h"
#include "parts/text/printable.h"

namespace {

constexpr int sampleRate = 48000;
constexpr int blockFrames = 2048;
// 2048 / 48000 is about 42.7 ms.
constexpr double blockSeconds = static_cast<double>(blockFrames) / sampleRate;

class FileDevice : public AudioDevice {
  public:
    FileDevice(std::FILE* file, const Tone& first)
        : file_(file), playback_(sampleRate, first.start), writer_([this] { write(); }) {}
    ~FileDevice() override { close(); }

    void toneScheduled(const Tone& tone) override { playback_.toneScheduled(tone); }
    void tonesCut(double at) override { playback_.tonesCut(at); }
    void close() override;

  private:
    // A block, then a wait until it would have been played, each block due a block's
    // length after the last; a write that fails ends the writing.
    void write();

    std::FILE* file_;
    Playback playback_;
    std::atomic<bool> stopping_{false};
    // Declared last: the thread starts during construction and uses the members above at once.
    std::thread writer_;
};

void FileDevice::write() {
    std::vector<float> block(blockFrames);
    auto due = std::chrono::steady_clock::now();
    while (!stopping_.load(std::memory_order_acquire)) {
        playback_.fill(block, 0);
        if (std::fwrite(block.data(), sizeof(float), block.size(), file_) != block.size() ||
            std::fflush(file_) != 0)
            return;
        // Counted from the last due time, not from now, so a late block does not delay those after
        // it.
        due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(blockSeconds));
        std::this_thread::sleep_until(due);
    }
}

void FileDevice::close() {
    if (file_ == nullptr)
        return;
    // The writer must still be running here, since it renders what is waited for.
    playback_.waitUntilPlayed(steadySeconds() + ToneSynth::rampSeconds, blockSeconds);
    stopping_.store(true, std::memory_order_release);
    // Joined before the file closes, as the thread may be mid-write.
    writer_.join();
    std::fclose(file_);
    // Makes the destructor's close a no-op after an explicit one.
    file_ = nullptr;
}

}  // namespace

std::unique_ptr<AudioDevice> openFileDevice(const std::string& path, const Tone& first,
                                            std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        reason = "cannot write " + printable(path) + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<FileDevice>(file, first);
}
