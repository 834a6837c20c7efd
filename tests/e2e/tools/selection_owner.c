/* selection_owner: holds the CLIPBOARD and PRIMARY selections and answers requests for
   them the way a faulty or hostile program might, so that the tests can see what a paste
   does with it.

   Usage: selection_owner MODE [options]      (DISPLAY names the server)

   Modes:
     silent        never answers a request
     refuse        refuses every request
     data          answers the targets of --targets with --data in one property, as
                   --type (default: the target asked for) in --format (8, 16 or 32)
     incr          hands --data over in parts (INCR) as a program should: --chunk bytes
                   a part, --interval ms between parts, a part of no length at the end
     incr-silent   announces a text in parts (INCR) and then sends nothing
     drip          announces a text in parts, then writes --chunk bytes every --interval
                   ms, whether or not the last part was taken, and never the end
     flood         announces a text in parts, then hands over --chunk bytes each time
                   the last part was taken, and never the end
     incr-hasty-end  hands --data over in parts as incr does, but writes the last part
                   and the end (a part of no length) at once, one over the other
     incr-at-once  announces a text in parts and, once that is taken, writes every part
                   and the end at once, each over the last
     noise         never answers; for --noise ms after each request it floods the
                   requestor's window with stray events: answers for the other selection,
                   another target, another property and another request's time, property
                   changes of no length (to its other properties and to the one asked for)
                   and client messages
     noise-then-data  the same noise, then answers as data does
     late-refusal  refuses the first request only after --interval ms (default 3000), and
                   answers the requests that came meanwhile, and every later one, as data
                   does, in their order, after it

   Options:
     --seconds N       ends itself after N seconds (default 30), whatever happens
     --selections L    clipboard, primary or clipboard,primary (the default)
     --targets L       the targets answered, comma-separated (default UTF8_STRING); every
                       other target is refused (a mode that answers answers these only)
     --data HEX        the text's bytes in hexadecimal (default: "hello" in ASCII)
     --type NAME       the type given to the answer (default: the target asked for)
     --format N        8, 16 or 32 (data only; default 8)
     --chunk N         bytes a part (incr 4096, drip 16, flood 1048576)
     --interval MS     between parts (incr 0, drip 2500, flood 0)
     --announce N      the size an INCR answer announces (default: the data's size)
     --noise MS        how long the noise lasts after each request (noise modes; default 100)
     --log FILE        notes each request ("request MS SELECTION TARGET"), each answer
                       as it is about to be sent ("answered MS" or "refused MS") and the
                       end of each text in parts once the requestor took it ("ended MS"),
                       MS on the monotonic clock in milliseconds (std::chrono::steady_clock's
                       on Linux); ends with an error when FILE cannot be opened or written

   Prints "owning" on a line of its own once it holds every selection asked for. */
#define _POSIX_C_SOURCE 200809L

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum Mode { SILENT, REFUSE, DATA, INCR, INCR_SILENT, DRIP, FLOOD, INCR_HASTY_END, INCR_AT_ONCE, NOISE,
            NOISE_THEN_DATA, LATE_REFUSAL };

typedef struct
{
    int active;
    int started;            /* the requestor deleted the INCR property: parts may come */
    int ended;              /* the end (a part of no length) was written, and is not taken yet */
    Window requestor;
    Atom property;
    Atom type;
    size_t sent;
    long long nextPartAt;   /* ms; 0 = when the requestor takes the last part */
} Transfer;

#define maxTransfers 16

static Display* display;
static enum Mode mode;
static unsigned char* data;
static size_t dataSize;
static Atom answeredTargets[16];
static int numAnsweredTargets;
static Atom answerType = None;
static int answerFormat = 8;
static size_t chunk;
static long intervalMs = -1;
static long announced = -1;
static Transfer transfers[maxTransfers];
static FILE* logFile;
static long noiseMs = 100;

/* The request the noise modes make noise about (and may answer when it ends), and the
   requests late-refusal holds back (the first to be refused). */
static XSelectionRequestEvent noiseRequest;
static long long noiseUntil;
static int noiseActive;
#define maxHeld 16
static XSelectionRequestEvent held[maxHeld];
static int numHeld;
static long long firstHeldUntil;
static int firstRequestSeen;

static long long nowMs (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (long long) t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static void note (const char* what, const XSelectionRequestEvent* request)
{
    if (logFile == NULL)
        return;

    if (request == NULL)
    {
        fprintf (logFile, "%s %lld\n", what, nowMs());
    }
    else
    {
        char* selection = XGetAtomName (display, request->selection);
        char* target = XGetAtomName (display, request->target);
        fprintf (logFile, "%s %lld %s %s\n", what, nowMs(), selection != NULL ? selection : "?",
                 target != NULL ? target : "?");
        XFree (selection);
        XFree (target);
    }

    if (ferror (logFile) || fflush (logFile) != 0)
    {
        perror ("selection_owner: cannot write the log");
        exit (1);
    }
}

static void usage (void)
{
    fprintf (stderr, "usage: selection_owner silent|refuse|data|incr|incr-silent|drip|flood|incr-hasty-end|\n"
                     "       incr-at-once|noise|noise-then-data|late-refusal [--seconds N]\n"
                     "       [--selections L] [--targets L] [--data HEX] [--type NAME] [--format N]\n"
                     "       [--chunk N] [--interval MS] [--announce N] [--noise MS]\n");
    exit (2);
}

static int hexDigit (char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

static void readHex (const char* hex)
{
    const size_t length = strlen (hex);

    if (length % 2 != 0)
        usage();

    data = malloc (length / 2 + 1);
    dataSize = length / 2;

    for (size_t i = 0; i < dataSize; ++i)
    {
        const int high = hexDigit (hex[2 * i]), low = hexDigit (hex[2 * i + 1]);

        if (high < 0 || low < 0)
            usage();

        data[i] = (unsigned char) (high * 16 + low);
    }
}

/* Calls f for each comma-separated name of the list. */
static void forEachName (const char* list, void (*f) (const char*))
{
    char* copy = strdup (list);

    for (char* name = strtok (copy, ","); name != NULL; name = strtok (NULL, ","))
        f (name);

    free (copy);
}

static void addTarget (const char* name)
{
    if (numAnsweredTargets < 16)
        answeredTargets[numAnsweredTargets++] = XInternAtom (display, name, False);
}

static Atom selectionsToOwn[2];
static int numSelections;

static void addSelection (const char* name)
{
    if (numSelections < 2)
        selectionsToOwn[numSelections++] = strcmp (name, "primary") == 0 ? XA_PRIMARY
                                                                         : XInternAtom (display, "CLIPBOARD", False);
}

static int isAnswered (Atom target)
{
    for (int i = 0; i < numAnsweredTargets; ++i)
        if (answeredTargets[i] == target)
            return 1;

    return 0;
}

/* Writes bytes to a property in the given format (Xlib wants shorts for 16 and longs for 32). */
static void writeProperty (Window window, Atom property, Atom type, int format,
                           const unsigned char* bytes, size_t size, int how)
{
    if (format == 8)
    {
        XChangeProperty (display, window, property, type, 8, how, bytes, (int) size);
        return;
    }

    const size_t unit = (size_t) format / 8;
    const size_t count = size / unit;

    if (format == 16)
    {
        short* items = calloc (count + 1, sizeof (short));
        memcpy (items, bytes, count * unit);
        XChangeProperty (display, window, property, type, 16, how, (unsigned char*) items, (int) count);
        free (items);
    }
    else
    {
        long* items = calloc (count + 1, sizeof (long));

        for (size_t i = 0; i < count; ++i)
        {
            unsigned int value;
            memcpy (&value, bytes + i * 4, 4);
            items[i] = (long) value;
        }

        XChangeProperty (display, window, property, type, 32, how, (unsigned char*) items, (int) count);
        free (items);
    }
}

static void reply (const XSelectionRequestEvent* request, Atom property)
{
    XSelectionEvent answer;
    memset (&answer, 0, sizeof (answer));
    answer.type = SelectionNotify;
    answer.display = display;
    answer.requestor = request->requestor;
    answer.selection = request->selection;
    answer.target = request->target;
    answer.property = property;
    answer.time = request->time;
    /* noted before it goes: an answer the requestor has is always in the log, with a time
       no later than when it went */
    note (property != None ? "answered" : "refused", NULL);
    XSendEvent (display, request->requestor, False, NoEventMask, (XEvent*) &answer);
    XFlush (display);
}

static void startTransfer (const XSelectionRequestEvent* request, Atom type)
{
    Transfer* t = NULL;

    /* (a slot whose end is still to be taken last) */
    for (int i = 0; i < maxTransfers && t == NULL; ++i)
        if (! transfers[i].active && ! transfers[i].ended)
            t = &transfers[i];

    for (int i = 0; i < maxTransfers && t == NULL; ++i)
        if (! transfers[i].active)
            t = &transfers[i];

    if (t == NULL)
    {
        reply (request, None);
        return;
    }

    memset (t, 0, sizeof (*t));
    t->active = 1;
    t->requestor = request->requestor;
    t->property = request->property;
    t->type = type;

    XSelectInput (display, request->requestor, PropertyChangeMask);
    const long size = announced >= 0 ? announced : (long) dataSize;
    XChangeProperty (display, request->requestor, request->property, XInternAtom (display, "INCR", False),
                     32, PropModeReplace, (const unsigned char*) &size, 1);
    reply (request, request->property);
}

/* Answers a request as the mode says once it is to be answered: a refusal for a target not
   answered, else the data (in one property or in parts). */
static void answer (const XSelectionRequestEvent* request)
{
    const Atom property = request->property != None ? request->property : request->target;

    if (mode == REFUSE || ! isAnswered (request->target))
    {
        reply (request, None);
        return;
    }

    const Atom type = answerType != None ? answerType : request->target;

    if (mode == DATA || mode == NOISE_THEN_DATA || mode == LATE_REFUSAL)
    {
        writeProperty (request->requestor, property, type, answerFormat, data, dataSize, PropModeReplace);
        reply (request, property);
        return;
    }

    XSelectionRequestEvent withProperty = *request;
    withProperty.property = property;
    startTransfer (&withProperty, type);
}

static void handleRequest (const XSelectionRequestEvent* request)
{
    note ("request", request);

    if (mode == SILENT)
        return;

    if (mode == NOISE || mode == NOISE_THEN_DATA)
    {
        noiseRequest = *request;

        if (noiseRequest.property == None)
            noiseRequest.property = request->target;

        noiseUntil = nowMs() + noiseMs;
        noiseActive = 1;
        return;
    }

    if (mode == LATE_REFUSAL && (! firstRequestSeen || numHeld > 0))
    {
        if (! firstRequestSeen)
        {
            firstRequestSeen = 1;
            firstHeldUntil = nowMs() + intervalMs;
        }

        if (numHeld < maxHeld)
            held[numHeld++] = *request;

        return;
    }

    answer (request);
}

/* Sends the next part of a transfer, or its end. */
static void sendPart (Transfer* t)
{
    static unsigned char* floodPart;

    if (mode == INCR || mode == INCR_HASTY_END || mode == INCR_AT_ONCE)
    {
        /* incr-hasty-end writes the end with the last part, incr-at-once every part */
        do
        {
            const size_t size = dataSize - t->sent < chunk ? dataSize - t->sent : chunk;
            XChangeProperty (display, t->requestor, t->property, t->type, 8, PropModeReplace, data + t->sent, (int) size);
            t->sent += size;

            if (size == 0)
            {
                t->active = 0;
                t->ended = 1;
            }
        }
        while (t->active && (mode == INCR_AT_ONCE || (mode == INCR_HASTY_END && t->sent == dataSize)));
    }
    else if (mode == DRIP)
    {
        XChangeProperty (display, t->requestor, t->property, t->type, 8, PropModeReplace,
                         (const unsigned char*) "drip drip drip d", (int) (chunk < 16 ? chunk : 16));
    }
    else if (mode == FLOOD)
    {
        if (floodPart == NULL)
        {
            floodPart = malloc (chunk);
            memset (floodPart, 'f', chunk);
        }

        XChangeProperty (display, t->requestor, t->property, t->type, 8, PropModeReplace, floodPart, (int) chunk);
    }

    XFlush (display);
}

static void handlePropertyDelete (const XPropertyEvent* event)
{
    for (int i = 0; i < maxTransfers; ++i)
    {
        Transfer* t = &transfers[i];

        if (t->ended && t->requestor == event->window && t->property == event->atom)
        {
            t->ended = 0;
            note ("ended", NULL);
            continue;
        }

        if (! t->active || t->requestor != event->window || t->property != event->atom)
            continue;

        if (! t->started)
        {
            t->started = 1;

            if (mode == INCR_SILENT)
                return;

            if (mode == DRIP || intervalMs > 0)
            {
                t->nextPartAt = nowMs() + intervalMs;
                return;
            }
        }
        else if (mode == DRIP || mode == INCR_SILENT)
        {
            return;
        }
        else if (intervalMs > 0)
        {
            t->nextPartAt = nowMs() + intervalMs;
            return;
        }

        sendPart (t);
    }
}

static void sendSelectionNotify (Atom selection, Atom target, Atom property, Time time)
{
    XSelectionEvent event;
    memset (&event, 0, sizeof (event));
    event.type = SelectionNotify;
    event.display = display;
    event.requestor = noiseRequest.requestor;
    event.selection = selection;
    event.target = target;
    event.property = property;
    event.time = time;
    XSendEvent (display, noiseRequest.requestor, False, NoEventMask, (XEvent*) &event);
}

/* Floods the requestor of the noise request with a round of stray events of every kind
   while its noise lasts, and answers it (noise-then-data) once that is over. Returns the
   ms to wait before the next round: 0 while the noise lasts, else -1. */
static int makeNoise (void)
{
    if (! noiseActive)
        return -1;

    if (nowMs() >= noiseUntil)
    {
        noiseActive = 0;

        if (mode == NOISE_THEN_DATA)
            answer (&noiseRequest);

        return -1;
    }

    const XSelectionRequestEvent* r = &noiseRequest;
    const Atom clipboard = XInternAtom (display, "CLIPBOARD", False);
    const Atom otherSelection = r->selection == XA_PRIMARY ? clipboard : XA_PRIMARY;
    const Atom otherTarget = r->target == XA_STRING ? XInternAtom (display, "UTF8_STRING", False) : XA_STRING;
    const Atom otherProperty = XInternAtom (display, "SENNIC_NOISE", False);
    static const unsigned char nothing = 0;
    static Atom properties[8];

    if (properties[0] == None)
        for (int i = 0; i < 8; ++i)
        {
            char name[32];
            snprintf (name, sizeof (name), "SENNIC_NOISE_%d", i);
            properties[i] = XInternAtom (display, name, False);
        }

    for (int round = 0; round < 64; ++round)
    {
        sendSelectionNotify (otherSelection, r->target, r->property, r->time);
        sendSelectionNotify (r->selection, otherTarget, r->property, r->time);
        sendSelectionNotify (r->selection, r->target, otherProperty, r->time);
        sendSelectionNotify (r->selection, r->target, None, r->time + 1);   /* another request's refusal */

        XChangeProperty (display, r->requestor, properties[round % 8], XA_INTEGER, 8, PropModeAppend, &nothing, 0);
        XChangeProperty (display, r->requestor, r->property, XA_INTEGER, 8, PropModeAppend, &nothing, 0);

        XClientMessageEvent message;
        memset (&message, 0, sizeof (message));
        message.type = ClientMessage;
        message.window = r->requestor;
        message.message_type = otherProperty;
        message.format = 32;
        XSendEvent (display, r->requestor, False, NoEventMask, (XEvent*) &message);
    }

    XFlush (display);
    return 0;
}

/* Answers late-refusal's held requests once the first has been held long enough; returns
   the ms until then, or -1. */
static int answerHeld (void)
{
    if (numHeld == 0)
        return -1;

    const long long now = nowMs();

    if (now < firstHeldUntil)
        return (int) (firstHeldUntil - now);

    reply (&held[0], None);
    const int count = numHeld;
    numHeld = 0;

    for (int i = 1; i < count; ++i)
        answer (&held[i]);

    return -1;
}

/* The shorter of two waits in ms, -1 being none. */
static int shorterWait (int a, int b)
{
    return a < 0 ? b : b < 0 ? a : a < b ? a : b;
}

/* Sends the parts that are due; returns the ms until the next one is, or -1. */
static int sendDueParts (void)
{
    int wait = -1;
    const long long now = nowMs();

    for (int i = 0; i < maxTransfers; ++i)
    {
        Transfer* t = &transfers[i];

        if (! t->active || t->nextPartAt == 0)
            continue;

        if (t->nextPartAt <= now)
        {
            t->nextPartAt = mode == DRIP ? now + intervalMs : 0;
            sendPart (t);
        }

        if (t->active && t->nextPartAt != 0)
        {
            const int left = (int) (t->nextPartAt - now);
            wait = wait < 0 || left < wait ? left : wait;
        }
    }

    return wait;
}

int main (int argc, char** argv)
{
    if (argc < 2)
        usage();

    const char* modes[] = { "silent", "refuse", "data", "incr", "incr-silent", "drip", "flood", "incr-hasty-end",
                            "incr-at-once", "noise", "noise-then-data", "late-refusal" };
    int found = 0;

    for (int i = 0; i < (int) (sizeof (modes) / sizeof (modes[0])); ++i)
        if (strcmp (argv[1], modes[i]) == 0)
        {
            mode = (enum Mode) i;
            found = 1;
        }

    if (! found)
        usage();

    display = XOpenDisplay (NULL);

    if (display == NULL)
    {
        fprintf (stderr, "selection_owner: cannot open display\n");
        return 1;
    }

    unsigned seconds = 30;
    const char* selections = "clipboard,primary";
    const char* targets = "UTF8_STRING";

    for (int i = 2; i < argc; i += 2)
    {
        if (i + 1 >= argc)
            usage();

        const char* option = argv[i];
        const char* value = argv[i + 1];

        if (strcmp (option, "--seconds") == 0)          seconds = (unsigned) atoi (value);
        else if (strcmp (option, "--selections") == 0) selections = value;
        else if (strcmp (option, "--targets") == 0)    targets = value;
        else if (strcmp (option, "--data") == 0)       readHex (value);
        else if (strcmp (option, "--type") == 0)       answerType = XInternAtom (display, value, False);
        else if (strcmp (option, "--format") == 0)     answerFormat = atoi (value);
        else if (strcmp (option, "--chunk") == 0)      chunk = (size_t) atol (value);
        else if (strcmp (option, "--interval") == 0)   intervalMs = atol (value);
        else if (strcmp (option, "--announce") == 0)   announced = atol (value);
        else if (strcmp (option, "--noise") == 0)      noiseMs = atol (value);
        else if (strcmp (option, "--log") == 0)
        {
            logFile = fopen (value, "w");

            if (logFile == NULL)
            {
                perror ("selection_owner: cannot open the log");
                return 1;
            }
        }
        else usage();
    }

    if (answerFormat != 8 && answerFormat != 16 && answerFormat != 32)
        usage();

    /* the bound on its own lifetime: the default action of SIGALRM ends the process */
    alarm (seconds > 0 ? seconds : 1);

    if (data == NULL)
    {
        data = (unsigned char*) strdup ("hello");
        dataSize = 5;
    }

    if (chunk == 0)
        chunk = mode == DRIP ? 16 : mode == FLOOD ? 1048576 : 4096;

    if (intervalMs < 0)
        intervalMs = mode == DRIP ? 2500 : mode == LATE_REFUSAL ? 3000 : 0;

    forEachName (targets, addTarget);
    forEachName (selections, addSelection);

    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);

    for (int i = 0; i < numSelections; ++i)
    {
        XSetSelectionOwner (display, selectionsToOwn[i], window, CurrentTime);

        if (XGetSelectionOwner (display, selectionsToOwn[i]) != window)
        {
            fprintf (stderr, "selection_owner: could not take the selection\n");
            return 1;
        }
    }

    printf ("owning\n");
    fflush (stdout);

    const int fd = ConnectionNumber (display);

    for (;;)
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (event.type == SelectionRequest)
                handleRequest (&event.xselectionrequest);
            else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
                handlePropertyDelete (&event.xproperty);
        }

        const int wait = shorterWait (shorterWait (sendDueParts(), makeNoise()), answerHeld());

        /* Xlib takes in whatever the server has sent whenever it flushes (as sendDueParts
           does): a request taken in so would wait in Xlib's queue while this sleeps on the
           connection with nothing more to come. XPending has flushed already. */
        if (XEventsQueued (display, QueuedAlready) > 0)
            continue;

        struct pollfd pfd = { fd, POLLIN, 0 };
        poll (&pfd, 1, wait);
    }
}
