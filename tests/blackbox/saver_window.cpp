// A window of another client, as a screen saver makes one for its hack. Usage:
// saver_window WIDTH HEIGHT [input-only | pixmap]. Prints the window's id, then for each
// line "WIDTH HEIGHT" on standard input resizes it and prints "resized"; ends when standard
// input does. A white background shows whatever was not drawn. input-only makes a window
// that takes input and shows nothing; pixmap makes a pixmap instead of a window.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || argc < 3 || argc > 4)
        return 2;
    const auto width = static_cast<unsigned>(std::atoi(argv[1]));
    const auto height = static_cast<unsigned>(std::atoi(argv[2]));
    const std::string kind = argc == 4 ? argv[3] : "";
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XID id = 0;
    if (kind == "pixmap") {
        id = XCreatePixmap(display, root, width, height,
                           static_cast<unsigned>(DefaultDepth(display, screen)));
    } else if (kind == "input-only") {
        XSetWindowAttributes attributes{};
        id = XCreateWindow(display, root, 0, 0, width, height, 0, 0, InputOnly, CopyFromParent, 0,
                           &attributes);
        XMapWindow(display, id);
    } else {
        id = XCreateSimpleWindow(display, root, 0, 0, width, height, 0, 0,
                                 WhitePixel(display, screen));
        XMapWindow(display, id);
    }
    XSync(display, False);
    std::printf("%lu\n", id);
    std::fflush(stdout);
    unsigned newWidth = 0;
    unsigned newHeight = 0;
    while (std::scanf("%u %u", &newWidth, &newHeight) == 2) {
        XResizeWindow(display, id, newWidth, newHeight);
        XSync(display, False);
        std::printf("resized\n");
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
