/* Asks whether an X window's program still handles its events, the way a
 * window manager finds a program that does not respond: it sends the window a
 * _NET_WM_PING message and waits for the program to send it back to the root
 * window. Exits with 0 on the answer, 1 when none comes within the time. */
#include <X11/Xlib.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long milliseconds_now(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s WINDOW-ID [MILLISECONDS]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[1], NULL, 0);
    const long limit = argc == 3 ? strtol(argv[2], NULL, 10) : 5000;
    Window root = DefaultRootWindow(display);
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    /* The answer is sent to the root window for its structure listeners. */
    XSelectInput(display, root, StructureNotifyMask);

    /* The time stamp tells our ping from any other. */
    const long stamp = (long)(milliseconds_now() & 0x7fffffff);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)ping;
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = (long)window;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);

    const long deadline = milliseconds_now() + limit;
    for (;;) {
        while (XPending(display)) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols
                && (Atom)answer.xclient.data.l[0] == ping && answer.xclient.data.l[1] == stamp
                && (Window)answer.xclient.data.l[2] == window) {
                XCloseDisplay(display);
                return 0;
            }
        }
        const long left = deadline - milliseconds_now();
        if (left <= 0)
            break;
        struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, (int)(left < 100 ? left : 100));
    }
    fprintf(stderr, "window 0x%lx did not answer within %ld ms\n", (unsigned long)window, limit);
    XCloseDisplay(display);
    return 1;
}
