#include "blackbox/binary_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

Result shell(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    Result result{-1, {}};
    std::array<char, 4096> chunk{};
    while (const std::size_t n = fread(chunk.data(), 1, chunk.size(), pipe))
        result.out.append(chunk.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

const std::string binary = QUELIX_BINARY;

// A machine without a sound card has no default audio device: runs that sound a tone get
// one that plays nothing in real time, unless a test names another.
const bool audioDriverChosen = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

Result run(const std::string& arguments) {
    return shell("timeout 60 " + binary + " " + arguments + " </dev/null");
}

Result runArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"timeout", "60", binary};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    FILE* output = std::tmpfile();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, fileno(output), 1);
    posix_spawn_file_actions_adddup2(&files, fileno(output), 2);
    pid_t pid = -1;
    Result result{-1, {}};
    int status = 0;
    if (posix_spawnp(&pid, "timeout", &files, nullptr, argv.data(), environ) == 0 &&
        waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&files);
    std::rewind(output);
    std::array<char, 4096> chunk{};
    while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), output))
        result.out.append(chunk.data(), n);
    std::fclose(output);
    return result;
}

Picture readPng(const std::string& path) {
    Picture picture;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        picture.width = png_get_image_width(png, info);
        picture.height = png_get_image_height(png, info);
        picture.bitDepth = png_get_bit_depth(png, info);
        picture.colorType = png_get_color_type(png, info);
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        picture.palette.assign(colors, colors + count);
        png_set_packing(png);
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        for (std::uint32_t y = 0; y < picture.height; ++y)
            png_read_row(png, &picture.pixels[y * picture.width], nullptr);
        png_read_end(png, info);
        png_textp chunks = nullptr;
        const int chunkCount = png_get_text(png, info, &chunks, nullptr);
        for (int i = 0; i < chunkCount; ++i)
            picture.text[chunks[i].key] = chunks[i].text;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return picture;
}

pid_t startQuietly(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}
