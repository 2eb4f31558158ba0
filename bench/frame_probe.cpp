// How long a desktop program takes from launch to its main window on the
// screen and to the first frame drawn in it, seen from outside as the X
// server sees it, so that any two programs are measured alike:
//
//   frame_probe <seconds> <program> [arguments...]
//
// On the display of $DISPLAY (a virtual one, started with a black root
// window and no window manager), it starts the program, waits for the
// first top-level window that is mapped, then looks at that window's
// pixels until a drawing stands in them: the first frame drawn.
// Prints "<mapped ms> <first frame ms> <colour first shown>" and ends the
// program.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Whether the window shows a drawing: more than one colour in a grid of its
// pixels. A plain fill (the window's background before the program drew in
// it) does not count.
bool drawn(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0) & 0xFFFFFF;
    bool any = false;
    const int step = 7;
    for (int y = 0; y < attributes.height && !any; y += step)
        for (int x = 0; x < attributes.width && !any; x += step)
            any = (XGetPixel(image, x, y) & 0xFFFFFF) != first;
    XDestroyImage(image);
    return any;
}

// The colour in the middle of the window, or -1 while it is not viewable.
long colourAt(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return -1;
    XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1,
                              AllPlanes, ZPixmap);
    if (!image) return -1;
    const long colour = long(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return colour;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: frame_probe <seconds> <program> [arguments...]\n", stderr);
        return 2;
    }
    const double limit = std::atof(argv[1]) * 1000;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("frame_probe: no display\n", stderr);
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // What the program says is none of the measurement's business.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    Window window = 0;
    double mapped = -1, frame = -1;
    long shown = -1; // the window's colour when first seen mapped
    while (msSince(start) < limit && frame < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !window && !event.xmap.override_redirect &&
                event.xmap.event == root) {
                window = event.xmap.window;
                mapped = msSince(start);
            }
        }
        if (window && shown < 0) shown = long(colourAt(display, window));
        if (window && drawn(display, window)) frame = msSince(start);
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) break;
        if (frame < 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(child, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (frame < 0) {
        std::fprintf(stderr, "frame_probe: no frame within %.0f ms (mapped at %.1f)\n", limit,
                     mapped);
        return 1;
    }
    std::printf("%.1f %.1f %06lx\n", mapped, frame, shown < 0 ? 0 : shown);
    return 0;
}
