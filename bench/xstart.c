/* Starts a program and watches its first top-level window through X events alone: the time
 * from exec to the window being mapped, and to the first damage after which the window is not
 * one solid colour. Half a second after that frame it reads the process's peak resident memory
 * (VmHWM) and private anonymous memory (RssAnon), ends it, and prints one line: mapped_ms
 * content_ms vmhwm_kib rssanon_kib.
 *
 * Each time is stamped when its event is read off the connection, before anything else is done
 * with it: a check of the window's pixels would otherwise hold back the reading of a frame that
 * arrives meanwhile. Events read together share one stamp.
 *
 * With -t it also writes the steps of the program's window to stderr, one "step ms" a line, each
 * the first of its kind (-1: none seen): created, reparented (by a window manager), mapped,
 * exposed, configured after mapping, focused, the window manager's WM_STATE and
 * _NET_FRAME_EXTENTS set, the window manager's frame damaged, the window damaged (before its
 * expose too), content; each damage looked at and found one colour (solid_damage, and when that
 * look ended, solid_checked); and once settled, what one look at its pixels costs (check_ms).
 *
 * usage: xstart [-t] PROGRAM [ARGUMENT...]   (on the display in DISPLAY)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

/* How long the window is left to settle before its memory is read. */
enum { SettleMs = 500 };
#include <unistd.h>

static double since(const struct timespec *start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start->tv_sec) * 1e3 + (now.tv_nsec - start->tv_nsec) / 1e6;
}

static long status_kib(pid_t pid, const char *field)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *status = fopen(path, "r");
    long value = -1;
    size_t length = strlen(field);
    while (status && fgets(line, sizeof line, status))
        if (strncmp(line, field, length) == 0 && line[length] == ':')
            value = strtol(line + length + 1, NULL, 10);
    if (status)
        fclose(status);
    return value;
}

/* Whether the window shows more than one colour. Compares whole pixels in memory rather than
 * through XGetPixel, which costs milliseconds on a window of this size. */
static int has_content(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    XImage *image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int mixed = 0;
    if (image->bits_per_pixel == 32) {
        /* A window manager's frame may be 32 bits deep: all of them count then. */
        const unsigned int mask = image->depth >= 32 ? ~0u : (1u << image->depth) - 1u;
        unsigned int first;
        memcpy(&first, image->data, sizeof first);
        for (int y = 0; y < image->height && !mixed; ++y) {
            const char *row = image->data + (size_t)y * image->bytes_per_line;
            for (int x = 0; x < image->width && !mixed; ++x) {
                unsigned int pixel;
                memcpy(&pixel, row + (size_t)x * 4, sizeof pixel);
                mixed = ((pixel ^ first) & mask) != 0;
            }
        }
    } else {
        unsigned long first = XGetPixel(image, 0, 0);
        for (int y = 0; y < image->height && !mixed; ++y)
            for (int x = 0; x < image->width && !mixed; ++x)
                mixed = XGetPixel(image, x, y) != first;
    }
    XDestroyImage(image);
    return mixed;
}

/* An input-only window takes no damage object; such refusals are expected and harmless. */
static int ignore_error(Display *display, XErrorEvent *error)
{
    (void)display;
    (void)error;
    return 0;
}

/* The steps -t reports, stamped once each on the program's window. */
enum Step {
    Created,
    Reparented,
    Mapped,
    Exposed,
    Configured,
    Focused,
    WmState,
    FrameExtents,
    FrameDamaged,
    Damaged,
    Steps
};
static const char *const step_names[Steps] = {
    "created", "reparented", "mapped",        "exposed",       "configured",
    "focused", "wm_state",   "frame_extents", "frame_damaged", "damaged"};

/* Windows seen created, with when: the program's is known only once it is mapped. */
enum { Tracked = 64 };
static Window created[Tracked];
static double created_at[Tracked];
static int created_count;

int main(int argc, char **argv)
{
    int trace = argc > 1 && strcmp(argv[1], "-t") == 0;
    if (trace) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        fprintf(stderr, "usage: xstart [-t] PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    int damage_event, damage_error;
    if (!display || !XDamageQueryExtension(display, &damage_event, &damage_error)) {
        fprintf(stderr, "xstart: no X display with the DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_error);
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    const Atom frame_extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    double steps[Steps];
    for (int i = 0; i < Steps; ++i)
        steps[i] = -1;
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    /* Damage is watched on every new top-level window from its creation, so that nothing it
     * draws right after being mapped goes unseen; the first one mapped is the program's. */
    Window window = 0, frame = 0;
    double mapped = -1, content = -1, check_ms = -1;
    int exited = 0, status = 0;
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    while (content < 0 && since(&start) < 20000) {
        if (!XEventsQueued(display, QueuedAfterFlush)) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = 1;
                break;
            }
            poll(&connection, 1, 50);
            continue;
        }
        const double stamp = since(&start);
        int damaged = 0;
        while (XQLength(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
                if (trace && created_count < Tracked) {
                    /* Its own map, expose, properties and focus reach us only where asked. */
                    XSelectInput(display, event.xcreatewindow.window,
                                 StructureNotifyMask | ExposureMask | PropertyChangeMask
                                     | FocusChangeMask);
                    created[created_count] = event.xcreatewindow.window;
                    created_at[created_count++] = stamp;
                }
            } else if (event.type == MapNotify && mapped < 0 && event.xmap.event == root
                       && !event.xmap.override_redirect) {
                if (!window)
                    window = event.xmap.window;
                mapped = stamp;
                if (event.xmap.window == window && steps[Mapped] < 0)
                    steps[Mapped] = stamp;
            } else if (event.type == ReparentNotify && event.xreparent.parent != root
                       && !event.xreparent.override_redirect) {
                /* A window manager (Xwayland's, under weston) maps a frame of its own around the
                 * window: the window inside is the program's, and its content is watched. */
                window = event.xreparent.window;
                frame = event.xreparent.parent;
                if (steps[Reparented] < 0)
                    steps[Reparented] = stamp;
            } else if (event.type == MapNotify && window && event.xmap.window == window
                       && event.xmap.event == window) {
                if (steps[Mapped] < 0)
                    steps[Mapped] = stamp;
            } else if (event.type == ConfigureNotify && window && event.xconfigure.window == window
                       && event.xconfigure.event == window) {
                if (steps[Configured] < 0 && steps[Mapped] >= 0)
                    steps[Configured] = stamp;
            } else if (event.type == FocusIn && window && event.xfocus.window == window) {
                if (steps[Focused] < 0)
                    steps[Focused] = stamp;
            } else if (event.type == Expose && window && event.xexpose.window == window) {
                if (steps[Exposed] < 0)
                    steps[Exposed] = stamp;
            } else if (event.type == PropertyNotify && window && event.xproperty.window == window
                       && event.xproperty.state == PropertyNewValue) {
                const int step = event.xproperty.atom == wm_state        ? WmState
                                 : event.xproperty.atom == frame_extents ? FrameExtents
                                                                         : -1;
                if (step >= 0 && steps[step] < 0)
                    steps[step] = stamp;
            } else if (event.type == damage_event + XDamageNotify) {
                XDamageNotifyEvent *damage = (XDamageNotifyEvent *)&event;
                XDamageSubtract(display, damage->damage, None, None);
                damaged |= window && damage->drawable == window;
                if (window && damage->drawable == window && steps[Damaged] < 0)
                    steps[Damaged] = stamp;
                if (frame && damage->drawable == frame && steps[FrameDamaged] < 0)
                    steps[FrameDamaged] = stamp;
            }
        }
        if (damaged && has_content(display, window))
            content = stamp;
        else if (damaged && trace)
            fprintf(stderr, "solid_damage %.2f\nsolid_checked %.2f\n", stamp, since(&start));
    }

    /* Memory is read once the window has settled: what the program does just after its first
     * frame (an icon, a clean-up) counts too. */
    if (content >= 0 && !exited) {
        const struct timespec settle = {0, SettleMs * 1000000L};
        nanosleep(&settle, NULL);
        exited = waitpid(pid, &status, WNOHANG) == pid;
        if (trace && !exited) {
            const double before = since(&start);
            has_content(display, window);
            check_ms = since(&start) - before;
        }
    }

    long peak = -1, anonymous = -1;
    if (!exited) {
        peak = status_kib(pid, "VmHWM");
        anonymous = status_kib(pid, "RssAnon");
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    if (content < 0) {
        if (exited)
            fprintf(stderr, "xstart: %s exited (status %d) before showing content\n", argv[1],
                    WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        else
            fprintf(stderr, "xstart: %s showed no window with content within 20 s\n", argv[1]);
        return 1;
    }
    if (trace) {
        for (int i = 0; i < created_count; ++i)
            if (created[i] == window)
                steps[Created] = created_at[i];
        for (int i = 0; i < Steps; ++i)
            fprintf(stderr, "%s %.2f\n", step_names[i], steps[i]);
        fprintf(stderr, "content %.2f\n", content);
        if (check_ms >= 0)
            fprintf(stderr, "check_ms %.2f\n", check_ms);
    }
    printf("%.2f %.2f %ld %ld\n", mapped, content, peak, anonymous);
    return 0;
}
