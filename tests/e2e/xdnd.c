/* Drags data onto the window under a point of the screen and drops it there,
 * as a file manager does: a client of its own that speaks the XDND protocol
 * with the window's program. It offers the data as one type, from the
 * selection XdndSelection, and asks to copy it.
 *
 *   xdnd X Y TYPE DATA [SECONDS]
 *
 * Exits with 0 once the drop is taken and the program says it is finished
 * with it, 1 when the program refuses the drag, and 2 on an error or when no
 * answer comes within SECONDS (30). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define XDND_VERSION 5

static Display *display;
static Window source;
static Atom xdndAware, xdndProxy, xdndEnter, xdndPosition, xdndStatus, xdndDrop, xdndFinished, xdndLeave, xdndSelection,
    xdndActionCopy, targetsAtom, offeredType;
static const char *offeredData;
static long deadline;

static long millisecondsNow(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

/* The window's property as one 32-bit value, or 0 when it has none. */
static unsigned long windowProperty(Window window, Atom property, Atom type)
{
    Atom actualType;
    int actualFormat;
    unsigned long count, after;
    unsigned char *value = NULL;
    unsigned long result = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &actualFormat, &count, &after,
                           &value)
            == Success
        && value && count == 1 && actualFormat == 32)
        result = *(unsigned long *)value;
    if (value)
        XFree(value);
    return result;
}

/* The outermost window under (x, y) of the screen that takes drops. */
static Window dropTargetAt(int x, int y)
{
    Window root = DefaultRootWindow(display);
    Window window = root;
    for (;;) {
        int childX, childY;
        Window child = None;
        if (!XTranslateCoordinates(display, root, window, x, y, &childX, &childY, &child) || child == None)
            return None;
        if (windowProperty(child, xdndAware, XA_ATOM) != 0)
            return child;
        window = child;
    }
}

/* A time stamp of the server's: the time of a change to a property of ours. */
static Time serverTime(void)
{
    XSelectInput(display, source, PropertyChangeMask);
    XChangeProperty(display, source, XA_WM_NAME, XA_STRING, 8, PropModeReplace, (const unsigned char *)"xdnd", 4);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == PropertyNotify && event.xproperty.window == source)
            return event.xproperty.time;
    }
}

static void sendMessage(Window target, Window messageWindow, Atom type, long l1, long l2, long l3, long l4)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = messageWindow;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

/* Gives the program what it asks of the selection: the data, or the list of
 * the types there are; anything else is refused. */
static void answerSelectionRequest(const XSelectionRequestEvent *request)
{
    XEvent answer;
    memset(&answer, 0, sizeof answer);
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = request->requestor;
    answer.xselection.selection = request->selection;
    answer.xselection.target = request->target;
    answer.xselection.time = request->time;
    answer.xselection.property = request->property == None ? request->target : request->property;
    const int ours = request->selection == xdndSelection;
    if (ours && request->target == offeredType) {
        XChangeProperty(display, request->requestor, answer.xselection.property, offeredType, 8, PropModeReplace,
                        (const unsigned char *)offeredData, (int)strlen(offeredData));
    } else if (ours && request->target == targetsAtom) {
        const Atom targets[] = {targetsAtom, offeredType};
        XChangeProperty(display, request->requestor, answer.xselection.property, XA_ATOM, 32, PropModeReplace,
                        (const unsigned char *)targets, 2);
    } else {
        answer.xselection.property = None;
    }
    XSendEvent(display, request->requestor, False, NoEventMask, &answer);
    XFlush(display);
}

/* Waits for the XDND message of type from the target, answering the
 * program's selection requests meanwhile; 0 when none comes in time. */
static int waitForMessage(Atom type, XClientMessageEvent *message)
{
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                answerSelectionRequest(&event.xselectionrequest);
            } else if (event.type == ClientMessage && event.xclient.message_type == type) {
                *message = event.xclient;
                return 1;
            }
        }
        const long left = deadline - millisecondsNow();
        if (left <= 0)
            return 0;
        struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, (int)(left < 100 ? left : 100));
    }
}

/* The whole of text as a decimal number, or the usage message and exit. */
static long numberOr(const char *text, const char *program)
{
    char *end = NULL;
    const long number = strtol(text, &end, 10);
    if (end == text || *end != '\0') {
        fprintf(stderr, "%s: \"%s\" is no number\n", program, text);
        exit(2);
    }
    return number;
}

int main(int argc, char **argv)
{
    if (argc < 5 || argc > 6) {
        fprintf(stderr, "usage: %s X Y TYPE DATA [SECONDS]\n", argv[0]);
        return 2;
    }
    const int x = (int)numberOr(argv[1], argv[0]);
    const int y = (int)numberOr(argv[2], argv[0]);
    offeredData = argv[4];
    deadline = millisecondsNow() + 1000L * (argc == 6 ? numberOr(argv[5], argv[0]) : 30);

    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open display\n");
        return 2;
    }
    xdndAware = XInternAtom(display, "XdndAware", False);
    xdndProxy = XInternAtom(display, "XdndProxy", False);
    xdndEnter = XInternAtom(display, "XdndEnter", False);
    xdndPosition = XInternAtom(display, "XdndPosition", False);
    xdndStatus = XInternAtom(display, "XdndStatus", False);
    xdndDrop = XInternAtom(display, "XdndDrop", False);
    xdndFinished = XInternAtom(display, "XdndFinished", False);
    xdndLeave = XInternAtom(display, "XdndLeave", False);
    xdndSelection = XInternAtom(display, "XdndSelection", False);
    xdndActionCopy = XInternAtom(display, "XdndActionCopy", False);
    targetsAtom = XInternAtom(display, "TARGETS", False);
    offeredType = XInternAtom(display, argv[3], False);

    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Time time = serverTime();
    XSetSelectionOwner(display, xdndSelection, source, time);
    if (XGetSelectionOwner(display, xdndSelection) != source) {
        fprintf(stderr, "cannot own the selection XdndSelection\n");
        return 2;
    }

    const Window target = dropTargetAt(x, y);
    if (target == None) {
        fprintf(stderr, "no window that takes drops at %d,%d\n", x, y);
        return 2;
    }
    long version = (long)windowProperty(target, xdndAware, XA_ATOM);
    if (version > XDND_VERSION)
        version = XDND_VERSION;
    /* A proxy takes the messages meant for the window. */
    Window messageTarget = (Window)windowProperty(target, xdndProxy, XA_WINDOW);
    if (messageTarget == None)
        messageTarget = target;

    /* One type, in the message itself; then where the pointer is, and to copy. */
    sendMessage(messageTarget, target, xdndEnter, version << 24, (long)offeredType, None, None);
    sendMessage(messageTarget, target, xdndPosition, 0, ((long)x << 16) | (y & 0xFFFF), (long)time,
                (long)xdndActionCopy);
    XClientMessageEvent status;
    if (!waitForMessage(xdndStatus, &status)) {
        fprintf(stderr, "no answer to the drag\n");
        return 2;
    }
    if (!(status.data.l[1] & 1)) {
        sendMessage(messageTarget, target, xdndLeave, 0, 0, 0, 0);
        XSync(display, False);
        printf("refused\n");
        return 1;
    }

    sendMessage(messageTarget, target, xdndDrop, 0, (long)time, 0, 0);
    XClientMessageEvent finished;
    if (!waitForMessage(xdndFinished, &finished)) {
        fprintf(stderr, "the drop was not finished\n");
        return 2;
    }
    if (version >= 5 && !(finished.data.l[1] & 1)) {
        printf("refused\n");
        return 1;
    }
    printf("dropped\n");
    XCloseDisplay(display);
    return 0;
}
