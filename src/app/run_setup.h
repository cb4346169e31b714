#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/port_options.h"
#include "devices/host.h"

// The start-up the Linux and Windows programs share, around what each system does its own
// way: writing to standard output, checking a path, making the host.

// The text asked for in place of a run: the usage (--help), or the version and what the
// build can do (--version); none for a run.
std::optional<std::string> textInsteadOfRun(const PortOptions& port);

// The files the run writes, each as what it is ("the snapshot") and its path, for the
// system's check at start.
std::vector<std::pair<std::string, std::string>> runOutputs(const PortOptions& port);

// The run's seed, length, figure cycle, program arguments and pace. A screen saver's
// figure keeps changing.
void configureRun(const PortOptions& port, bool saver);

// The program on the host, until it ends the process.
[[noreturn]] void runProgram(Host& host);
