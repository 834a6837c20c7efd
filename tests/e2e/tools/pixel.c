/* pixel: prints the colour of points of the X screen, one "#RRGGBB" line per point.
   Usage: pixel X Y [X Y ...]   (DISPLAY names the server; screen coordinates)
   Each point is read alone (a 1 x 1 image of the root window), so a read costs about
   as much as one round trip to the server, not a copy of the whole screen. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

static int shiftOf (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

static unsigned channel (unsigned long pixel, unsigned long mask)
{
    const unsigned long bits = (pixel & mask) >> shiftOf (mask);
    const unsigned long top = mask >> shiftOf (mask);
    return top == 0 ? 0 : (unsigned) (bits * 255 / top);
}

int main (int argc, char** argv)
{
    if (argc < 3 || (argc - 1) % 2 != 0)
    {
        fprintf (stderr, "usage: pixel X Y [X Y ...]\n");
        return 2;
    }

    Display* display = XOpenDisplay (NULL);

    if (display == NULL)
    {
        fprintf (stderr, "pixel: cannot open display\n");
        return 1;
    }

    const int screen = DefaultScreen (display);
    const Window root = RootWindow (display, screen);
    Visual* visual = DefaultVisual (display, screen);
    const int width = DisplayWidth (display, screen), height = DisplayHeight (display, screen);
    int status = 0;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const int x = atoi (argv[i]), y = atoi (argv[i + 1]);

        if (x < 0 || y < 0 || x >= width || y >= height)
        {
            printf ("none\n");
            status = 1;
            continue;
        }

        XImage* image = XGetImage (display, root, x, y, 1, 1, AllPlanes, ZPixmap);

        if (image == NULL)
        {
            printf ("none\n");
            status = 1;
            continue;
        }

        const unsigned long p = XGetPixel (image, 0, 0);
        printf ("#%02X%02X%02X\n", channel (p, visual->red_mask), channel (p, visual->green_mask),
                channel (p, visual->blue_mask));
        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return status;
}
