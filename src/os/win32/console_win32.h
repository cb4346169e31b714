#pragma once

#include <string>

// What the console wrote this run: a run started without a console, whose standard output
// goes nowhere, can show its report another way.
const std::string& consoleWritten();
