/* Starts a program and watches its first top-level window through X events alone: the time
 * from exec to the window being mapped, and to the first damage after which the window is not
 * one solid colour. Then reads the process's peak resident memory (VmHWM) and private anonymous
 * memory (RssAnon), ends it, and prints one line: mapped_ms content_ms vmhwm_kib rssanon_kib.
 *
 * usage: xstart PROGRAM [ARGUMENT...]   (on the display in DISPLAY)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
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

/* Whether the window shows more than one colour. */
static int has_content(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long first = XGetPixel(image, 0, 0);
    int mixed = 0;
    for (int y = 0; y < image->height && !mixed; ++y)
        for (int x = 0; x < image->width && !mixed; ++x)
            mixed = XGetPixel(image, x, y) != first;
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

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: xstart PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    int damage_event, damage_error;
    if (!display || !XDamageQueryExtension(display, &damage_event, &damage_error)) {
        fprintf(stderr, "xstart: no X display with the DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_error);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    /* Damage is watched on every new top-level window from its creation, so that nothing it
     * draws right after being mapped goes unseen; the first one mapped is the program's. */
    Window window = 0;
    double mapped = -1, content = -1;
    int fd = ConnectionNumber(display);
    while (content < 0 && since(&start) < 20000) {
        if (!XPending(display)) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(fd, &ready);
            struct timeval wait = {0, 100000};
            select(fd + 1, &ready, NULL, NULL, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && !window && !event.xmap.override_redirect) {
            window = event.xmap.window;
            mapped = since(&start);
            if (has_content(display, window))
                content = since(&start);
        } else if (event.type == damage_event + XDamageNotify) {
            XDamageNotifyEvent *damage = (XDamageNotifyEvent *)&event;
            XDamageSubtract(display, damage->damage, None, None);
            if (window && damage->drawable == window && has_content(display, window))
                content = since(&start);
        }
    }

    long peak = status_kib(pid, "VmHWM"), anonymous = status_kib(pid, "RssAnon");
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    if (content < 0) {
        fprintf(stderr, "xstart: %s showed no window with content\n", argv[1]);
        return 1;
    }
    printf("%.1f %.1f %ld %ld\n", mapped, content, peak, anonymous);
    return 0;
}
