#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/host.h"
#include "figure/options.h"

// What the test build's exit throws instead of ending the process.
struct ProgramExit {
    int status;
};

// Runs code that ends the program and returns the exit status; fails the test if it returns.
int exitStatusOf(const std::function<void()>& run);

// A clock that moves only when slept on or advanced by hand.
namespace fake_clock {
void install(double start = 1000.0);
void advance(double seconds);
double now();
// Moves the clock on to the deadline.
void sleepUntil(double deadline);
}  // namespace fake_clock

// A host on the fake clock whose keyboard delivers scripted keys at given poll numbers
// (counted from 1), and that notes the bell.
class ScriptedHost : public Host {
  public:
    void keyAtPoll(std::uint64_t poll, std::string key) {
        script_.emplace_back(poll, std::move(key));
    }
    std::uint64_t polls() const { return polls_; }
    // The fake clock's time when the bell rang, if it did.
    std::optional<double> bellTime() const { return bellTime_; }

    void sleepUntil(double deadline) override { fake_clock::sleepUntil(deadline); }
    void pollInput() override;
    bool awaitKey() override;
    void ringBell() override { bellTime_ = fake_clock::now(); }

  private:
    std::vector<std::pair<std::uint64_t, std::string>> script_;
    std::uint64_t polls_ = 0;
    std::optional<double> bellTime_;
};

// Every device blank, the options at the given values, a fixed seed and a fresh
// scripted host and fake clock.
ScriptedHost& resetDevices(std::uint32_t seed = 1);

// The options the switch parser gives for an empty command line.
Options defaultOptions();

// Text written at a place in a colour on background 0.
struct TextSpan {
    int row;
    int column;
    std::string text;  // UTF-8
    int color;
};

// Every cell of the text screen: the spans' characters in their colours, blanks
// elsewhere, all on background 0.
void expectTextScreen(const std::vector<TextSpan>& spans);

// The codes of a text row from a column, trailing blanks cut.
std::string screenRow(int row, int fromColumn = 1);
