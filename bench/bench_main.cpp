// Runs the drawing and headless benchmarks and prints one table of the figures, each
// beside its reference and its target. The benchmarks' own report goes to stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "draw_bench.h"
#include "headless_run_bench.h"
#include "present_bench.h"

namespace {

using Results = std::map<std::string, benchmark::UserCounters>;

class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: it goes to a log
    void ReportRuns(const std::vector<Run>& runs) override {
        // Over repeated rounds every counter keeps its best, the highest: the machine is shared.
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            benchmark::UserCounters& best = results[run.run_name.function_name];
            for (const auto& [name, c] : run.counters) {
                auto& kept = best[name];
                kept.value = std::max(kept.value, c.value);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    Results results;
};

// A counter of a benchmark, or 0 when it did not run.
double counter(const Results& results, const std::string& name, const std::string& what) {
    const auto run = results.find(name);
    if (run == results.end())
        return 0;
    const auto c = run->second.find(what);
    return c == run->second.end() ? 0 : c->second.value;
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

std::string ratio(double numerator, double denominator) {
    return denominator > 0 && numerator > 0 ? format("%.2fx", numerator / denominator) : "-";
}

using Row = std::vector<std::string>;

std::string verdict(bool measured, bool met) {
    if (!measured)
        return "not measured";
    return met ? "met" : "NOT MET";
}

void printTable(const std::vector<Row>& rows) {
    std::vector<std::size_t> widths;
    for (const Row& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i)
            line += row[i] + std::string(widths[i] - row[i].size() + 2, ' ');
        std::puts(line.substr(0, line.find_last_not_of(' ') + 1).c_str());
    }
}

// One row for a set of lines: pixels per second or nanoseconds per call of drawLine, the
// textbook line and today's drawLine, with the ratios in drawLine's favour.
Row lineRow(const Results& r, const std::string& set, const std::string& label, bool perCall,
            double goal) {
    const auto value = [&](const char* way) {
        const double v =
            counter(r, "lines/" + set + "/" + way, perCall ? "calls_per_s" : "pixels_per_s");
        return perCall ? (v > 0 ? 1e9 / v : 0) : v / 1e6;
    };
    const double mine = value("drawLine");
    const double book = value("textbook");
    const double old = value("today");
    const char* pattern = "%.1f";
    const auto faster = [&](double other) {
        return perCall ? ratio(other, mine) : ratio(mine, other);
    };
    const double gain = mine > 0 && book > 0 ? (perCall ? book / mine : mine / book) : 0;
    return {label + (perCall ? ", ns/call" : ", Mpx/s"),
            format(pattern, mine),
            format(pattern, book),
            faster(book),
            format(pattern, old),
            faster(old),
            goal > 0 ? format(goal == 1 ? ">= textbook" : ">= %.1fx textbook", goal) : "-",
            goal > 0 ? verdict(gain > 0, gain >= goal) : ""};
}

Row frameRow(const Results& r, int lines) {
    const std::string prefix = "frame_" + std::to_string(lines) + "/";
    const double mine = counter(r, prefix + "drawLine", "frames_per_s");
    const double book = counter(r, prefix + "textbook", "frames_per_s");
    const double old = counter(r, prefix + "today", "frames_per_s");
    return {"frame of " + std::to_string(lines) + " lines, its drawLine calls, frames/s",
            withThousands(mine),
            withThousands(book),
            ratio(mine, book),
            withThousands(old),
            ratio(mine, old),
            "-",
            ""};
}

void printResults(const Results& r) {
    std::vector<Row> rows = {
        {"measure", "quelix", "textbook", "vs textbook", "today", "vs today", "target", "result"}};
    rows.push_back(lineRow(r, "full_screen", "random full-screen lines", false, 1.6));
    rows.push_back(lineRow(r, "across", "lines longer across than down", false, 5));
    rows.push_back(lineRow(r, "short", "short lines, 1-8 pixels", true, 1));
    for (const char* edge : {"left", "right", "top", "bottom"}) {
        rows.push_back(lineRow(r, std::string("clipped_") + edge,
                               std::string("lines clipped at the ") + edge + " edge", false, 0));
    }
    rows.push_back(lineRow(r, "rejected", "lines rejected outright", true, 0));
    rows.push_back(frameRow(r, 4));
    rows.push_back(frameRow(r, 32));
    for (const int lines : {4, 32}) {
        const std::string n = std::to_string(lines);
        const double fps = counter(r, "frame_" + n + "/program", "frames_per_s");
        rows.push_back({"frame of " + n + " lines, the program's own, frames/s", withThousands(fps),
                        "", "", "", "", "-", ""});
    }

    const double run4 = counter(r, "run_4/quelix", "frames_per_s");
    const double run4Today = counter(r, "run_4/today", "frames_per_s");
    const double run32 = counter(r, "run_32/quelix", "frames_per_s");
    const double run32Today = counter(r, "run_32/today", "frames_per_s");
    rows.push_back({"headless run, default figure, frames/s", withThousands(run4), "", "",
                    withThousands(run4Today), ratio(run4, run4Today), ">= 500,000",
                    verdict(run4 > 0, run4 >= 500000)});
    rows.push_back({"headless run, 32 lines, frames/s", withThousands(run32), "", "",
                    withThousands(run32Today), ratio(run32, run32Today), ">= 50,000",
                    verdict(run32 > 0, run32 >= 50000)});
    rows.push_back({"", "", "", "", "", "", ">= 3.5x today",
                    verdict(run32 > 0 && run32Today > 0, run32 >= 3.5 * run32Today)});
    const double firstMs = counter(r, "run_4/quelix", "first_frame_ms");
    rows.push_back({"headless start-up to first frame, ms", format("%.2f", firstMs), "", "",
                    format("%.2f", counter(r, "run_4/today", "first_frame_ms")), "", "< 5",
                    verdict(firstMs > 0, firstMs < 5)});
    const double peak =
        std::max(counter(r, "run_4/quelix", "peak_mib"), counter(r, "run_32/quelix", "peak_mib"));
    rows.push_back({"headless peak memory, MiB", format("%.1f", peak), "", "",
                    format("%.1f", std::max(counter(r, "run_4/today", "peak_mib"),
                                            counter(r, "run_32/today", "peak_mib"))),
                    "", "< 16", verdict(peak > 0, peak < 16)});
    printTable(rows);
    // Why a target is not met, where the reason is known.
    const auto gain = [&](const char* set, const char* what) {
        const double mine = counter(r, std::string("lines/") + set + "/drawLine", what);
        const double book = counter(r, std::string("lines/") + set + "/textbook", what);
        return book > 0 ? mine / book : 0;
    };
    if (gain("across", "pixels_per_s") < 5) {
        std::puts(
            "  lines longer across than down: most random lines of the set are only a little");
        std::puts(
            "  longer across than down, so their rows are runs of 1-3 pixels, where a run costs");
        std::puts("  about what a pixel store does; the set is kept as defined, not made flatter.");
    }
    if (gain("short", "calls_per_s") < 1) {
        std::puts(
            "  short lines: each drawLine call does what the reference does not: exact rounding "
            "and");
        std::puts(
            "  clipping, the machine-time charge and the change count and rows for the window.");
    }

    // The window's presentation at scale 2, beside a plain full-frame conversion.
    const auto micros = [&](const char* way) {
        const double perSecond = counter(r, std::string("present/") + way, "presents_per_s");
        return perSecond > 0 ? 1e6 / perSecond : 0;
    };
    const double plain = micros("plain");
    std::puts("");
    printTable({{"window presentation at scale 2, us", "quelix", "plain conversion", "vs plain"},
                {"a whole frame", format("%.1f", micros("whole")), format("%.1f", plain),
                 ratio(plain, micros("whole"))},
                {"one frame of the default figure (4 lines)", format("%.1f", micros("frame")),
                 format("%.1f", plain), ratio(plain, micros("frame"))}});
}

}  // namespace

int main(int argc, char** argv) {
    registerDrawBenchmarks();
    registerHeadlessRunBenchmarks();
    registerPresentBenchmarks();
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printResults(reporter.results);
    benchmark::Shutdown();
}
