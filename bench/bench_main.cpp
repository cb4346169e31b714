// Runs the drawing and headless benchmarks and prints their rows of the bench table, each
// figure beside its references from the same run, as tab-separated lines: measure, quelix,
// reference, ratio, target, result (bench.sh aligns them). Every figure is the median of
// the rounds with the best in brackets. The benchmarks' own report goes to stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "draw_bench.h"
#include "headless_run_bench.h"
#include "present_bench.h"
#include "symbols_bench.h"

namespace {

// Each counter of each benchmark, one value a round.
using Rounds = std::map<std::string, std::map<std::string, std::vector<double>>>;

class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: it goes to a log
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            for (const auto& [name, c] : run.counters)
                rounds[run.run_name.function_name][name].push_back(c.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    Rounds rounds;
};

// A figure over the rounds: its median and its best. Zero when it was not measured.
struct Figure {
    double median = 0;
    double best = 0;
    bool measured() const { return median > 0; }
};

// A counter over the rounds, each value turned by `convert` (a rate into a time per event,
// say); the best is the highest or, with `lowerIsBetter`, the lowest. Zero when not run.
Figure figureOf(const Rounds& rounds, const std::string& name, const std::string& counter,
                const std::function<double(double)>& convert, bool lowerIsBetter) {
    const auto run = rounds.find(name);
    if (run == rounds.end())
        return {};
    const auto c = run->second.find(counter);
    if (c == run->second.end() || c->second.empty())
        return {};
    std::vector<double> v;
    for (const double x : c->second)
        v.push_back(x > 0 ? convert(x) : 0);
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, lowerIsBetter ? v.front() : v.back()};
}

double same(double x) {
    return x;
}
double millions(double x) {
    return x / 1e6;
}
double nanosecondsEach(double perSecond) {
    return 1e9 / perSecond;
}
double microsecondsEach(double perSecond) {
    return 1e6 / perSecond;
}

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string withThousands(double value) {
    const std::string digits = format("%.0f", value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// How a figure is written: with one decimal, with two, or whole with thousands grouped.
enum class Style { tenths, hundredths, thousands };

// The digits a figure is printed with; thousands are grouped after.
const char* pattern(Style style) {
    switch (style) {
        case Style::tenths:
            return "%.1f";
        case Style::hundredths:
            return "%.2f";
        case Style::thousands:
            return "%.0f";
    }
    return "%g";
}

std::string text(double value, Style style) {
    return style == Style::thousands ? withThousands(value) : format(pattern(style), value);
}

std::string cell(const Figure& f, Style style) {
    return f.measured() ? text(f.median, style) + " (" + text(f.best, style) + ")" : "-";
}

// Every ratio and verdict is worked out from the figures as the table prints them, so a
// reader can check each from its digits: a median of 0.805 printed as 0.80x meets 0.8x.
double shown(double value, Style style) {
    return std::strtod(format(pattern(style), value).c_str(), nullptr);
}

struct Row {
    std::string measure, quelix, reference, ratio, target, result;
};

std::string verdict(bool measured, bool met) {
    if (!measured)
        return "not measured";
    return met ? "met" : "NOT MET";
}

void print(const Row& row) {
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", row.measure.c_str(), row.quelix.c_str(),
                row.reference.c_str(), row.ratio.c_str(), row.target.c_str(), row.result.c_str());
}

// A reference beside quelix's figure, with the ratio of the medians in quelix's favour and
// an optional goal for it: a ratio written as times, or as a share when `percent`; `note`
// follows its name in its cell.
struct Reference {
    std::string name;
    Figure figure;
    double goal = 0;
    bool percent = false;
    std::string note{};
};

// The rows of one figure: the first holds the measure and quelix's figure, each further
// row one more reference. With `lowerIsBetter` the ratio is reference over quelix.
void printRows(const std::string& measure, const Figure& mine, Style style, bool lowerIsBetter,
               const std::vector<Reference>& references) {
    bool first = true;
    for (const Reference& r : references) {
        const bool measured = mine.measured() && r.figure.measured();
        const double m = shown(mine.median, style);
        const double reference = shown(r.figure.median, style);
        const double gain = !measured || m <= 0 || reference <= 0 ? 0
                            : lowerIsBetter                       ? reference / m
                                                                  : m / reference;
        const std::string ratio = !measured   ? "-"
                                  : r.percent ? format("%.0f%%", 100 * gain)
                                              : format("%.2fx", gain);
        const double shownGain = std::strtod(ratio.c_str(), nullptr) / (r.percent ? 100 : 1);
        std::string target;
        if (r.goal > 0) {
            target = r.percent ? format(">= %.0f%% ", 100 * r.goal) + r.name
                               : format(">= %.1fx ", r.goal) + r.name;
        }
        print({first ? measure : "", first ? cell(mine, style) : "",
               r.name + (r.note.empty() ? "" : " " + r.note) + " " + cell(r.figure, style), ratio,
               target, r.goal > 0 ? verdict(measured, shownGain >= r.goal) : ""});
        first = false;
    }
    if (references.empty())
        print({measure, cell(mine, style), "", "", "", ""});
}

// The store limit of lines/SET or frame_N: the time its stores alone take at the machine's
// store rate, turned by `convert` from stores a second into the benchmark's own figure.
Figure storeLimit(const Figure& rate, const std::function<double(double)>& convert) {
    if (!rate.measured())
        return {};
    return {convert(rate.median), convert(rate.best)};
}

// A set of lines: pixels per second or nanoseconds per call of drawLine beside the textbook
// line, today's drawLine and the store limit, named with the stores it counts.
void printLineRows(const Rounds& r, const Figure& rate, const std::string& set,
                   const std::string& label, bool perCall, double goal) {
    const auto of = [&](const char* way) {
        const std::string name = "lines/" + set + "/" + way;
        return perCall ? figureOf(r, name, "calls_per_s", nanosecondsEach, true)
                       : figureOf(r, name, "pixels_per_s", millions, false);
    };
    const StoreNeeds& need = storeNeeds().at("lines/" + set);
    const Figure limit = storeLimit(rate, [&](double storesPerSecond) {
        const double rounds = storesPerSecond / need.stores;
        return perCall ? 1e9 / (rounds * need.calls) : rounds * need.pixels / 1e6;
    });
    printRows(label + (perCall ? ", ns/call" : ", Mpx/s"), of("drawLine"), Style::tenths, perCall,
              {{"textbook", of("textbook"), goal},
               {"today", of("today")},
               {"store limit", limit, 0, true,
                perCall ? format("(%.2f stores/call)", need.stores / need.calls)
                        : format("(%.2f stores/px)", need.stores / need.pixels)}});
}

// The store limit is a ceiling a frame's calls never reach (each line is rounded, clipped and
// charged besides its stores): it shows how far they are from it, with no goal.
void printFrameRows(const Rounds& r, const Figure& rate, int lines) {
    const std::string prefix = "frame_" + std::to_string(lines);
    const auto fps = [&](const char* way) {
        return figureOf(r, prefix + "/" + way, "frames_per_s", same, false);
    };
    const StoreNeeds& need = storeNeeds().at(prefix);
    printRows(
        "frame of " + std::to_string(lines) + " lines, its drawLine calls, frames/s",
        fps("drawLine"), Style::thousands, false,
        {{"store limit",
          storeLimit(rate, [&](double storesPerSecond) { return storesPerSecond / need.stores; }),
          0, true, format("(%.1f stores)", need.stores)},
         {"textbook", fps("textbook")},
         {"today", fps("today")}});
}

void printResults(const Rounds& r) {
    print({"measure", "quelix", "reference", "ratio", "target", "result"});
    const Figure rate = figureOf(r, "stores/rate", "stores_per_s", same, false);
    printLineRows(r, rate, "full_screen", "random full-screen lines", false, 1.6);
    printLineRows(r, rate, "across", "lines longer across than down", false, 0);
    printLineRows(r, rate, "short", "short lines, 1-8 pixels", true, 1);
    for (const char* edge : {"left", "right", "top", "bottom"}) {
        printLineRows(r, rate, std::string("clipped_") + edge,
                      std::string("lines clipped at the ") + edge + " edge", false, 0);
    }
    printLineRows(r, rate, "rejected", "lines rejected outright", true, 0);
    printFrameRows(r, rate, 4);
    printFrameRows(r, rate, 32);
    printRows("the machine's store rate, the store limit's, stores/ns",
              figureOf(
                  r, "stores/rate", "stores_per_s", [](double x) { return x / 1e9; }, false),
              Style::hundredths, false, {});
    for (const int lines : {4, 32}) {
        const std::string n = std::to_string(lines);
        printRows("frame of " + n + " lines, the program's own, frames/s",
                  figureOf(r, "frame_" + n + "/program", "frames_per_s", same, false),
                  Style::thousands, false, {});
    }

    const auto run = [&](int lines, const char* who) {
        return figureOf(r, "run_" + std::to_string(lines) + "/" + who, "frames_per_s", same, false);
    };
    const Figure run4 = run(4, "quelix");
    const Figure run32 = run(32, "quelix");
    printRows("headless run, default figure, frames/s", run4, Style::thousands, false,
              {{"today", run(4, "today")}});
    print({"", "", "", "", ">= 500,000",
           verdict(run4.measured(), shown(run4.median, Style::thousands) >= 500000)});
    printRows("headless run, 32 lines, frames/s", run32, Style::thousands, false,
              {{"today", run(32, "today"), 3.5}});
    print({"", "", "", "", ">= 50,000",
           verdict(run32.measured(), shown(run32.median, Style::thousands) >= 50000)});
    const auto firstMs = [&](const char* who) {
        return figureOf(r, std::string("run_4/") + who, "first_frame_ms", same, true);
    };
    const Figure first = firstMs("quelix");
    printRows("headless start-up to first frame, ms", first, Style::hundredths, true,
              {{"today", firstMs("today")}});
    print({"", "", "", "", "< 5 ms",
           verdict(first.measured(), shown(first.median, Style::hundredths) < 5)});

    // The window's presentation at scale 2, beside a plain full-frame conversion.
    const auto micros = [&](const char* way) {
        return figureOf(r, std::string("present/") + way, "presents_per_s", microsecondsEach, true);
    };
    printRows("window presentation at scale 2, a whole frame, us", micros("whole"), Style::tenths,
              true, {{"plain conversion", micros("plain")}});
    printRows("  one frame of the default figure, us", micros("frame"), Style::tenths, true,
              {{"plain conversion", micros("plain")}});

    // The terminal's block symbols: a whole picture, and what five frames changed.
    const auto symbols = [&](const char* way) {
        return figureOf(r, std::string("symbols/") + way, "pictures_per_s", microsecondsEach, true);
    };
    const Figure whole = symbols("whole");
    printRows("terminal symbols, a whole 200 x 60 picture, us", whole, Style::tenths, true, {});
    print({"", "", "", "", "< 3000 us",
           verdict(whole.measured(), shown(whole.median, Style::tenths) < 3000)});
    printRows("  what five frames changed at 80 x 25, us", symbols("changed"), Style::tenths, true,
              {});
}

}  // namespace

int main(int argc, char** argv) {
    registerDrawBenchmarks();
    registerHeadlessRunBenchmarks();
    registerPresentBenchmarks();
    registerSymbolBenchmarks();
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printResults(reporter.rounds);
    benchmark::Shutdown();
}
