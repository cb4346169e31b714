#pragma once
// Running the built program as a user runs it, and reading what it wrote.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct Result {
    int status;
    std::string out;  // standard output and error
};

// Runs a shell command, its standard error joined to its output.
Result shell(const std::string& command);

extern const std::string binary;

// The program with the arguments, standard input not a terminal; a run that hangs fails by
// its time limit rather than stopping the suite.
Result run(const std::string& arguments);

// The program with these arguments exactly, passed as they are with no shell between (a
// shell's command line could not hold the longest), standard input not a terminal.
Result runArguments(const std::vector<std::string>& arguments);

// Starts a program with no input and its output discarded; its process id, or -1.
pid_t startQuietly(std::vector<std::string> arguments);

struct Picture {
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> pixels;  // one index per pixel
    std::map<std::string, std::string> text;
};

// An empty picture when the file is not a PNG.
Picture readPng(const std::string& path);

// A fresh folder of the test's own.
class Binary : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("quelix-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};
