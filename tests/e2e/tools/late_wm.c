/* late_wm: a window manager that answers late, as openbox does on a busy machine.
   Usage: late_wm   (DISPLAY names the server; runs until it is ended)
   It takes the screen (SubstructureRedirect on the root window) and prints "ready".
   A window that is not mapped yet is moved and sized as its program asks, at once. A
   window is mapped as soon as its program asks, and told its place and size (a
   ConfigureNotify that the manager sends, as one does that takes a window on). The moves
   and resizes that the program asks for after that are held until the window has been
   drawn (a point of it changed colour since it was mapped), then granted in their order;
   later ones are granted at once. So the program sees its new window at the old size
   while its request for the new one waits. Requests held for 10 s are granted anyway. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

enum { maxWindows = 64, maxHeld = 16, numPoints = 3 };

typedef struct
{
    Window window;
    int drawn;                              /* 1 once its contents changed after the map */
    double mappedAt;
    int px[numPoints], py[numPoints];
    unsigned long before[numPoints];
    int numHeld;
    XConfigureRequestEvent held[maxHeld];
} Managed;

static Managed managed[maxWindows];
static int numManaged = 0;

static double now (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1e9;
}

static int ignoreErrors (Display* display, XErrorEvent* error)
{
    (void) display;
    (void) error;   /* a window may be gone by the time it is looked at */
    return 0;
}

static Managed* find (Window window)
{
    for (int i = 0; i < numManaged; ++i)
        if (managed[i].window == window)
            return &managed[i];

    return NULL;
}

static void forget (Window window)
{
    for (int i = 0; i < numManaged; ++i)
    {
        if (managed[i].window == window)
        {
            managed[i] = managed[--numManaged];
            return;
        }
    }
}

static int readPoint (Display* display, Window window, int x, int y, unsigned long* pixel)
{
    XImage* image = XGetImage (display, window, x, y, 1, 1, AllPlanes, ZPixmap);

    if (image == NULL)
        return 0;

    *pixel = XGetPixel (image, 0, 0);
    XDestroyImage (image);
    return 1;
}

static void configure (Display* display, const XConfigureRequestEvent* request)
{
    XWindowChanges changes;
    changes.x = request->x;
    changes.y = request->y;
    changes.width = request->width;
    changes.height = request->height;
    changes.border_width = request->border_width;
    changes.sibling = request->above;
    changes.stack_mode = request->detail;
    XConfigureWindow (display, request->window, (unsigned int) request->value_mask, &changes);
}

static void grantHeld (Display* display, Managed* m)
{
    for (int i = 0; i < m->numHeld; ++i)
        configure (display, &m->held[i]);

    m->numHeld = 0;
    m->drawn = 1;
    XFlush (display);
}

static void manage (Display* display, Window window)
{
    XWindowAttributes attributes;

    if (! XGetWindowAttributes (display, window, &attributes))
        return;

    XMapWindow (display, window);
    XSync (display, False);

    /* what a manager tells a window it takes on: its place and size as they are */
    XEvent notify;
    memset (&notify, 0, sizeof notify);
    notify.xconfigure.type = ConfigureNotify;
    notify.xconfigure.event = window;
    notify.xconfigure.window = window;
    notify.xconfigure.x = attributes.x;
    notify.xconfigure.y = attributes.y;
    notify.xconfigure.width = attributes.width;
    notify.xconfigure.height = attributes.height;
    notify.xconfigure.border_width = attributes.border_width;
    notify.xconfigure.above = None;
    notify.xconfigure.override_redirect = False;
    XSendEvent (display, window, False, StructureNotifyMask, &notify);

    if (find (window) != NULL || numManaged == maxWindows)
    {
        XFlush (display);
        return;
    }

    Managed* m = &managed[numManaged++];
    memset (m, 0, sizeof *m);
    m->window = window;
    m->mappedAt = now();

    const int w = attributes.width, h = attributes.height;
    const int xs[numPoints] = { w / 2, 2, w / 2 };
    const int ys[numPoints] = { 2, h / 2, h - 3 };

    for (int i = 0; i < numPoints; ++i)
    {
        m->px[i] = xs[i] < 0 ? 0 : xs[i];
        m->py[i] = ys[i] < 0 ? 0 : ys[i];
        readPoint (display, window, m->px[i], m->py[i], &m->before[i]);
    }

    XFlush (display);
}

static void lookAtHeldWindows (Display* display)
{
    for (int i = 0; i < numManaged; ++i)
    {
        Managed* m = &managed[i];

        if (m->drawn)
            continue;

        int changed = now() - m->mappedAt > 10.0;

        for (int p = 0; p < numPoints && ! changed; ++p)
        {
            unsigned long pixel;
            changed = readPoint (display, m->window, m->px[p], m->py[p], &pixel) && pixel != m->before[p];
        }

        if (changed)
            grantHeld (display, m);
    }
}

static int anyHeld (void)
{
    for (int i = 0; i < numManaged; ++i)
        if (! managed[i].drawn)
            return 1;

    return 0;
}

int main (void)
{
    Display* display = XOpenDisplay (NULL);

    if (display == NULL)
    {
        fprintf (stderr, "late_wm: cannot open the display\n");
        return 1;
    }

    XSetErrorHandler (ignoreErrors);
    XSelectInput (display, DefaultRootWindow (display), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync (display, False);
    printf ("ready\n");
    fflush (stdout);

    const int fd = ConnectionNumber (display);

    for (;;)
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            switch (event.type)
            {
                case MapRequest:
                    manage (display, event.xmaprequest.window);
                    break;

                case ConfigureRequest:
                {
                    Managed* m = find (event.xconfigurerequest.window);

                    if (m != NULL && ! m->drawn && m->numHeld < maxHeld)
                        m->held[m->numHeld++] = event.xconfigurerequest;
                    else
                        configure (display, &event.xconfigurerequest);

                    XFlush (display);
                    break;
                }

                case UnmapNotify:
                    forget (event.xunmap.window);
                    break;

                case DestroyNotify:
                    forget (event.xdestroywindow.window);
                    break;

                default:
                    break;
            }
        }

        if (anyHeld())
            lookAtHeldWindows (display);

        fd_set readable;
        FD_ZERO (&readable);
        FD_SET (fd, &readable);
        struct timeval wait = { 0, 5000 };
        select (fd + 1, &readable, NULL, NULL, anyHeld() ? &wait : NULL);
    }
}
