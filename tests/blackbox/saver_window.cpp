// A window of another client, as a screen saver makes one for its hack. Usage:
// saver_window WIDTH HEIGHT. Prints the window's id, then for each line "WIDTH HEIGHT" on
// standard input resizes it and prints "resized"; ends when standard input does. A white
// background shows whatever was not drawn.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || argc != 3)
        return 2;
    const auto width = static_cast<unsigned>(std::atoi(argv[1]));
    const auto height = static_cast<unsigned>(std::atoi(argv[2]));
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width,
                                              height, 0, 0, WhitePixel(display, screen));
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    unsigned newWidth = 0;
    unsigned newHeight = 0;
    while (std::scanf("%u %u", &newWidth, &newHeight) == 2) {
        XResizeWindow(display, window, newWidth, newHeight);
        XSync(display, False);
        std::printf("resized\n");
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
