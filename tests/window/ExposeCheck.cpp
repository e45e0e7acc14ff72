// Covers the game's window and uncovers it, then iconifies and restores it through the
// window manager, and checks after each that the window shows the game again rather
// than what lay over it. The root window and the covering window are painted one
// colour the game never draws, so any pixel of it left in the window is a picture that
// was not drawn again. Run by redrawn_after_expose.sh under a display with a window
// manager and no compositor:
//   window_expose_check WINDOW_ID
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Pure magenta: no ring colour, panel or text of the game is drawn in it.
constexpr unsigned long MARK = 0xff00ff;

struct Grab {
    bool ok = false;
    long marked = 0;    // pixels of the mark colour
    long distinct = 0;  // a few different colours at least: a window, not a blank
    long total = 0;
};

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Grab Look(Display* display, Window window) {
    Grab grab;
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return grab;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return grab;
    const unsigned long first = XGetPixel(image, 0, 0) & 0xffffff;
    unsigned long seen[4] = {first, first, first, first};
    int seenCount = 1;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y) & 0xffffff;
            if (pixel == MARK) ++grab.marked;
            if (seenCount < 4) {
                bool known = false;
                for (int i = 0; i < seenCount; ++i)
                    known = known || seen[i] == pixel;
                if (!known) seen[seenCount++] = pixel;
            }
        }
    }
    grab.distinct = seenCount;
    grab.total = static_cast<long>(image->width) * image->height;
    grab.ok = true;
    XDestroyImage(image);
    return grab;
}

// Waits up to `ms` for the window to show a whole game picture again.
Grab WaitForPicture(Display* display, Window window, int ms) {
    Grab grab;
    for (int waited = 0; waited <= ms; waited += 50) {
        grab = Look(display, window);
        if (grab.ok && grab.marked == 0 && grab.distinct >= 4) return grab;
        Sleep(50);
    }
    return grab;
}

bool Report(const char* step, const Grab& grab) {
    if (grab.ok && grab.marked == 0 && grab.distinct >= 4) {
        std::printf("%s: drawn again\n", step);
        return true;
    }
    if (!grab.ok) {
        std::printf("%s: the window is not viewable\n", step);
    } else if (grab.marked > 0) {
        std::printf("%s: %ld of %ld pixels still show what lay over the window\n", step,
                    grab.marked, grab.total);
    } else {
        std::printf("%s: the window is blank\n", step);
    }
    return false;
}

bool WaitForMapState(Display* display, Window window, bool viewable, int ms) {
    for (int waited = 0; waited <= ms; waited += 20) {
        XWindowAttributes attributes;
        XSync(display, False);
        if (XGetWindowAttributes(display, window, &attributes) &&
            (attributes.map_state == IsViewable) == viewable) {
            return true;
        }
        Sleep(20);
    }
    return false;
}

// An unmanaged window of the mark colour, slid across the game's window as a dragged
// window would be, then taken away.
void DragAcross(Display* display, Window game) {
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, game, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, game, root, 0, 0, &x, &y, &child);
    XSetWindowAttributes cover;
    cover.override_redirect = True;
    cover.background_pixel = MARK;
    const Window over =
        XCreateWindow(display, root, x, y, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
    XMapRaised(display, over);
    XSync(display, False);
    Sleep(200);
    constexpr int STEPS = 10;
    for (int step = 1; step <= STEPS; ++step) {
        XMoveWindow(display, over, x + attributes.width * step / STEPS, y);
        XSync(display, False);
        Sleep(30);
    }
    XDestroyWindow(display, over);
    XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_expose_check WINDOW_ID\n");
        return 2;
    }
    const Window game = std::strtoul(argv[1], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_expose_check: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    if (DefaultDepth(display, screen) != 24) {
        std::fprintf(stderr, "window_expose_check: needs a 24-bit display\n");
        return 2;
    }
    // Whatever the window manager uncovers of the root shows the mark as well.
    XSetWindowBackground(display, root, MARK);
    XClearWindow(display, root);

    bool passed = Report("at start", WaitForPicture(display, game, 30000));
    if (!passed) return 1;

    DragAcross(display, game);
    passed = Report("covered by a dragged window", WaitForPicture(display, game, 5000)) && passed;

    XIconifyWindow(display, game, screen);
    if (!WaitForMapState(display, game, false, 3000)) {
        std::printf("the window manager did not iconify the window\n");
        return 1;
    }
    Sleep(200);
    XMapWindow(display, game);
    if (!WaitForMapState(display, game, true, 3000)) {
        std::printf("the window manager did not restore the window\n");
        return 1;
    }
    passed = Report("iconified and restored", WaitForPicture(display, game, 5000)) && passed;
    XCloseDisplay(display);
    return passed ? 0 : 1;
}
