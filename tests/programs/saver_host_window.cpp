// A stand-in for a screen locker in the saver's program tests. Without arguments it opens a
// black 320 x 240 window, prints its id and keeps it until SIGTERM. "--lit ID" prints how
// many pixels of the screen under window ID are not black, which is what a user would see.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnTerminate(int) { g_stop = 1; }

int HoldWindow(Display* display)
{
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100, 320, 240, 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "saver host");
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    std::signal(SIGTERM, OnTerminate);
    while (!g_stop) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        usleep(20000);
    }
    XDestroyWindow(display, window);
    XSync(display, False);
    return 0;
}

int CountLit(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return 1;
    }
    int x = 0, y = 0;
    Window child;
    const Window root = DefaultRootWindow(display);
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    XImage* image =
        XGetImage(display, root, x, y, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        return 1;
    }
    long lit = 0;
    for (int row = 0; row < image->height; ++row) {
        for (int column = 0; column < image->width; ++column) {
            lit += XGetPixel(image, column, row) != 0 ? 1 : 0;
        }
    }
    XDestroyImage(image);
    std::printf("%ld\n", lit);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--lit") == 0) {
        return CountLit(display, Window(std::strtoul(argv[2], nullptr, 0)));
    }
    return HoldWindow(display);
}
