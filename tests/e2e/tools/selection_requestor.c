/* selection_requestor: asks for the CLIPBOARD selection into a property of whatever window
   it is told to name as the requestor, as a careless or hostile program may, and takes the
   answer the way a requestor does: whole, or in parts (INCR), deleting each part to ask for
   the next, to the end. It watches the named window's property with an event mask of its
   own (an X client's mask is its own), so the owner's mask on that window stays the owner's.

   Usage: selection_requestor WINDOW [--target NAME] [--seconds N] [--requests N]
          (DISPLAY names the server)

   WINDOW:
     own               a window of this tool's own (as an ordinary requestor)
     root              the screen's root window
     owner             the window that owns CLIPBOARD (for a JUCE program: its message window)
     0x... or decimal  any window by its id (a program's main window, say)

   Options:
     --target NAME     the target asked for (default UTF8_STRING)
     --seconds N       waits N seconds at most for the owner in all (default 20)
     --requests N      asks N times at once, each into a property of its own, as many
                       programs asking together would, and takes no part of any answer
                       in parts (each such transfer is left as an announcement)

   Prints one line: "refused", "whole BYTES", "parts BYTES" or "stalled". What it took
   goes to the file that SELECTION_REQUESTOR_OUT names, when that is set. With
   --requests, it prints "asked N" once the X server has passed every request on to
   the owner, and then "refused R whole W parts P" (how many of each answer) once all
   are answered. Exits with 0 unless the owner stalled or the window could not be
   named. */
#define _POSIX_C_SOURCE 200809L

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static Display* display;
static Window ownWindow;
static long long deadline;

static long long nowMs (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (long long) t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static void usage (void)
{
    fprintf (stderr, "usage: selection_requestor own|root|owner|WINDOW-ID [--target NAME] [--seconds N]\n");
    exit (2);
}

/* Waits, until the deadline, for an event of the type on the window that the predicate
   takes; 0 when none came. */
static int waitForEvent (Window window, int type, int (*takes) (const XEvent*, Atom), Atom atom, XEvent* event)
{
    for (;;)
    {
        while (XCheckTypedWindowEvent (display, window, type, event))
            if (takes (event, atom))
                return 1;

        const long long remaining = deadline - nowMs();

        if (remaining <= 0)
            return 0;

        struct pollfd pfd = { ConnectionNumber (display), POLLIN, 0 };
        poll (&pfd, 1, remaining < 50 ? (int) remaining : 50);
    }
}

static int answersTarget (const XEvent* event, Atom target)   { return event->xselection.target == target; }

/* Waits for the owner to answer everything asked before, through a request for TARGETS
   into the tool's own window (the answers to the others go to the requestor window's
   creator, which may be another program; the owner handles requests in order). */
static int waitForEarlierRequests (Atom clipboard, Atom targets)
{
    XConvertSelection (display, clipboard, targets, XInternAtom (display, "SENNIC_E2E_LATER", False), ownWindow, CurrentTime);
    XFlush (display);

    XEvent event;
    return waitForEvent (ownWindow, SelectionNotify, answersTarget, targets, &event);
}

static int newValueOf (const XEvent* event, Atom property)
{
    return event->xproperty.atom == property && event->xproperty.state == PropertyNewValue;
}

/* Appends the property's bytes to buffer; its type goes to type (None when there is none). */
static size_t readProperty (Window window, Atom property, Atom* type, unsigned char** buffer, size_t size)
{
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = NULL;

    if (XGetWindowProperty (display, window, property, 0, 0x1fffffff, False, AnyPropertyType,
                            type, &format, &items, &after, &data) != Success)
        *type = None;

    const size_t itemSize = format == 32 ? sizeof (long) : (size_t) format / 8;
    const size_t length = items * itemSize;

    if (data != NULL)
    {
        *buffer = realloc (*buffer, size + length + 1);
        memcpy (*buffer + size, data, length);
        XFree (data);
    }

    return size + length;
}

/* Asks for the selection COUNT times at once, each into a property of its own on the
   requestor window, and counts the kinds of answer; no transfer in parts is taken. */
static int askAtOnce (Window requestor, Atom clipboard, Atom target, Atom targets, Atom incr, long count)
{
    Atom* properties = calloc ((size_t) count, sizeof (Atom));

    if (properties == NULL)
        return 1;

    for (long i = 0; i < count; ++i)
    {
        char name[64];
        snprintf (name, sizeof name, "SENNIC_E2E_REQUESTED_%ld", i);
        properties[i] = XInternAtom (display, name, False);
        XDeleteProperty (display, requestor, properties[i]);
    }

    for (long i = 0; i < count; ++i)
        XConvertSelection (display, clipboard, target, properties[i], requestor, CurrentTime);

    /* once the server has taken every request, the owner has them all queued */
    XSync (display, False);
    printf ("asked %ld\n", count);
    fflush (stdout);

    if (! waitForEarlierRequests (clipboard, targets))
    {
        printf ("stalled\n");
        return 1;
    }

    long refused = 0, whole = 0, parts = 0;

    for (long i = 0; i < count; ++i)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = NULL;

        /* (not deleted: that would ask for the first part) */
        if (XGetWindowProperty (display, requestor, properties[i], 0, 0, False, AnyPropertyType,
                                &type, &format, &items, &after, &data) != Success)
            type = None;

        if (data != NULL)
            XFree (data);

        if (type == None)       ++refused;
        else if (type == incr)  ++parts;
        else                    ++whole;
    }

    XCloseDisplay (display);
    free (properties);
    printf ("refused %ld whole %ld parts %ld\n", refused, whole, parts);
    return 0;
}

int main (int argc, char** argv)
{
    if (argc < 2)
        usage();

    const char* named = argv[1];
    const char* targetName = "UTF8_STRING";
    long seconds = 20;
    long requests = 0;

    for (int i = 2; i < argc; ++i)
    {
        if (i + 1 >= argc)
            usage();

        if (strcmp (argv[i], "--target") == 0)          targetName = argv[++i];
        else if (strcmp (argv[i], "--seconds") == 0)    seconds = atol (argv[++i]);
        else if (strcmp (argv[i], "--requests") == 0)   requests = atol (argv[++i]);
        else                                            usage();
    }

    display = XOpenDisplay (NULL);

    if (display == NULL)
    {
        fprintf (stderr, "selection_requestor: cannot open the display\n");
        return 1;
    }

    deadline = nowMs() + seconds * 1000;

    const Atom clipboard = XInternAtom (display, "CLIPBOARD", False);
    const Atom target = XInternAtom (display, targetName, False);
    const Atom targets = XInternAtom (display, "TARGETS", False);
    const Atom incr = XInternAtom (display, "INCR", False);
    const Atom property = XInternAtom (display, "SENNIC_E2E_REQUESTED", False);

    ownWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput (display, ownWindow, PropertyChangeMask);

    Window requestor = ownWindow;

    if (strcmp (named, "root") == 0)
        requestor = DefaultRootWindow (display);
    else if (strcmp (named, "owner") == 0)
        requestor = XGetSelectionOwner (display, clipboard);
    else if (strcmp (named, "own") != 0)
        requestor = (Window) strtoul (named, NULL, 0);

    if (requestor == None)
    {
        fprintf (stderr, "selection_requestor: no window to name for '%s'\n", named);
        return 1;
    }

    if (requests > 0)
        return askAtOnce (requestor, clipboard, target, targets, incr, requests);

    if (requestor != ownWindow)
        XSelectInput (display, requestor, PropertyChangeMask);

    XDeleteProperty (display, requestor, property);
    XConvertSelection (display, clipboard, target, property, requestor, CurrentTime);

    /* (the answer goes to the requestor window's creator, which may be another program:
       the property tells how the owner answered) */
    if (! waitForEarlierRequests (clipboard, targets))
    {
        printf ("stalled\n");
        return 1;
    }

    XEvent event;

    unsigned char* text = NULL;
    Atom type = None;
    size_t size = readProperty (requestor, property, &type, &text, 0);

    if (type == None)
    {
        printf ("refused\n");
        return 0;
    }

    const char* how = "whole";

    if (type == incr)
    {
        how = "parts";
        size = 0;

        /* (the notices of the announcement itself came before it was read) */
        while (XCheckTypedWindowEvent (display, requestor, PropertyNotify, &event))
        {}

        /* deleting the announcement asks for the first part */
        XDeleteProperty (display, requestor, property);
        XFlush (display);

        for (;;)
        {
            if (! waitForEvent (requestor, PropertyNotify, newValueOf, property, &event))
            {
                printf ("stalled\n");
                return 1;
            }

            const size_t before = size;
            size = readProperty (requestor, property, &type, &text, size);

            if (type == None)
                continue;

            XDeleteProperty (display, requestor, property);
            XFlush (display);

            if (size == before)
                break;
        }
    }

    XDeleteProperty (display, requestor, property);

    if (requestor != ownWindow)
        XSelectInput (display, requestor, NoEventMask);

    XCloseDisplay (display);

    const char* out = getenv ("SELECTION_REQUESTOR_OUT");

    if (out != NULL && *out != 0)
    {
        FILE* file = fopen (out, "wb");

        if (file != NULL)
        {
            if (size > 0)
                fwrite (text, 1, size, file);

            fclose (file);
        }
    }

    printf ("%s %zu\n", how, size);
    free (text);
    return 0;
}
