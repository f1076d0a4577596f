#include "sessionplatform.h"

#include "boundedanswer.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool IsSet(const char *value)
{
    return value && *value;
}

} // namespace

bool PlatformNamed(int argc, const char *const *argv, const SessionEnvironment &environment)
{
    if (IsSet(environment.qpaPlatform))
        return true;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform")
            return true;
    }
    // A socket handed over by whoever started us can be connected to only once: it is Qt's.
    return IsSet(environment.waylandSocket);
}

bool QtTakesWayland(const SessionEnvironment &environment)
{
    // Unasked, Qt takes Wayland in a Wayland session and wherever a Wayland display is named.
    return (IsSet(environment.sessionType)
            && std::string_view(environment.sessionType) == "wayland")
           || IsSet(environment.waylandDisplay);
}

bool PlatformIsOurs(int argc, const char *const *argv, const SessionEnvironment &environment)
{
    // A decoration setting is a choice too, even "0": the user wants Qt's title bar, or none.
    return !PlatformNamed(argc, argv, environment) && !IsSet(environment.disableDecoration)
           && QtTakesWayland(environment);
}

bool XServerAsked(const std::optional<CompositorAnswer> &compositor, const char *display)
{
    return IsSet(display) && !(compositor && compositor->serverSideDecorations);
}

SessionPlatform ChoosePlatform(int argc, const char *const *argv,
                               const SessionEnvironment &environment,
                               const std::optional<CompositorAnswer> &compositor,
                               std::optional<std::int64_t> xScreenPixels)
{
    if (PlatformNamed(argc, argv, environment))
        return SessionPlatform::AsAsked;
    if (!compositor && !xScreenPixels)
        return SessionPlatform::NoDisplay;
    if (!PlatformIsOurs(argc, argv, environment))
        return SessionPlatform::AsAsked;
    // No compositor at its socket: the X server that answered, as Qt would fall back to it.
    if (!compositor)
        return SessionPlatform::X11;
    if (compositor->serverSideDecorations)
        return SessionPlatform::WaylandCompositorTitleBar;
    // X11 only from an X server that answered: Qt's own connection to one that takes it and never
    // speaks would wait without end.
    if (!xScreenPixels)
        return SessionPlatform::WaylandOwnTitleBar;
    // An X screen with fewer pixels than the outputs (weston at scale 2: half of them each way)
    // has its windows enlarged by the compositor, and blurred: sharpness beats X11's memory. At
    // scale 1 an X11 window is never enlarged.
    if (compositor->largestScale > 1 && *xScreenPixels < compositor->outputPixels)
        return SessionPlatform::WaylandOwnTitleBar;
    return SessionPlatform::X11;
}

std::string NoDisplayMessage(const char *program, const SessionEnvironment &environment)
{
    std::string_view name = program && *program ? program : "the program";
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    std::string line = std::string(name) + ": there is no display to show the window on (";
    const bool wayland = IsSet(environment.waylandDisplay), x = IsSet(environment.display);
    if (!wayland && !x)
        return line + "neither DISPLAY nor WAYLAND_DISPLAY is set)";
    line += wayland ? "no Wayland compositor answers at WAYLAND_DISPLAY="
                          + std::string(environment.waylandDisplay)
                    : std::string("WAYLAND_DISPLAY is not set");
    line += x ? ", no X server answers at DISPLAY=" + std::string(environment.display)
              : std::string(", DISPLAY is not set");
    return line + ")";
}

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// Every wait for a server of the session, on the start's own thread: until the socket is ready
// for events, or the deadline. A hang-up or an error counts as ready; the read or the connect
// that follows tells which.
bool AwaitSocket(int fd, short events, Deadline deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wait{.fd = fd, .events = events, .revents = 0};
        const int ready = poll(&wait, 1, int(std::min<std::int64_t>(left.count(), 60000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// The answer to everything asked of the compositor so far (wl_display_roundtrip's), read in pieces
// so that the wait ends at the deadline: a socket that takes the connection and never speaks
// would hold the round trip without end.
bool RoundTrip(wl_display *display, Deadline deadline)
{
    static const wl_callback_listener doneListener = {
        .done = [](void *data, wl_callback *, std::uint32_t) { *static_cast<bool *>(data) = true; },
    };
    bool done = false;
    wl_callback *callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &doneListener, &done);
    const int fd = wl_display_get_fd(display);
    bool failed = false;
    while (!done && !failed) {
        // Events already read are dispatched before anything more is read.
        if (wl_display_prepare_read(display) != 0) {
            failed = wl_display_dispatch_pending(display) < 0;
            continue;
        }
        bool sent = wl_display_flush(display) >= 0;
        while (!sent && errno == EAGAIN && AwaitSocket(fd, POLLOUT, deadline))
            sent = wl_display_flush(display) >= 0;
        if (!sent || !AwaitSocket(fd, POLLIN, deadline)) {
            wl_display_cancel_read(display);
            failed = true;
            break;
        }
        failed = wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0;
    }
    wl_callback_destroy(callback);
    return done;
}

struct Globals
{
    bool serverSideDecorations = false;
    struct Output
    {
        std::uint32_t name, version;
    };
    std::vector<Output> outputs;
};

struct OutputState
{
    std::int64_t pixels = 0;
    int scale = 1;
};

} // namespace

std::optional<CompositorAnswer> AskCompositor(const char *waylandDisplay,
                                              std::chrono::milliseconds bound)
{
    const Deadline deadline = std::chrono::steady_clock::now() + bound;
    wl_display *display = wl_display_connect(waylandDisplay);
    if (!display)
        return std::nullopt;
    static const wl_registry_listener registryListener = {
        .global =
            [](void *data, wl_registry *, std::uint32_t name, const char *interface,
               std::uint32_t version) {
                auto *globals = static_cast<Globals *>(data);
                if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                    globals->serverSideDecorations = true;
                else if (std::strcmp(interface, wl_output_interface.name) == 0)
                    globals->outputs.push_back({name, version});
            },
        .global_remove = [](void *, wl_registry *, std::uint32_t) {},
    };
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    // The globals come before the answer to the round trip.
    bool answered = RoundTrip(display, deadline);
    CompositorAnswer answer;
    answer.serverSideDecorations = globals.serverSideDecorations;
    if (answered && !answer.serverSideDecorations && !globals.outputs.empty()) {
        // Version 2 is the first with the scale; the modes and scales come before the answer to
        // a second round trip.
        static const wl_output_listener outputListener = {
            .geometry = [](void *, wl_output *, std::int32_t, std::int32_t, std::int32_t,
                           std::int32_t, std::int32_t, const char *, const char *, std::int32_t) {},
            .mode =
                [](void *data, wl_output *, std::uint32_t flags, std::int32_t width,
                   std::int32_t height, std::int32_t) {
                    if (flags & WL_OUTPUT_MODE_CURRENT)
                        static_cast<OutputState *>(data)->pixels = std::int64_t(width) * height;
                },
            .done = [](void *, wl_output *) {},
            .scale = [](void *data, wl_output *,
                        std::int32_t factor) { static_cast<OutputState *>(data)->scale = factor; },
            .name = [](void *, wl_output *, const char *) {},
            .description = [](void *, wl_output *, const char *) {},
        };
        std::vector<OutputState> states(globals.outputs.size());
        std::vector<wl_output *> outputs;
        for (std::size_t i = 0; i < globals.outputs.size(); ++i) {
            auto *output = static_cast<wl_output *>(
                wl_registry_bind(registry, globals.outputs[i].name, &wl_output_interface,
                                 std::min<std::uint32_t>(globals.outputs[i].version, 2)));
            wl_output_add_listener(output, &outputListener, &states[i]);
            outputs.push_back(output);
        }
        answered = RoundTrip(display, deadline);
        for (wl_output *output : outputs)
            wl_output_destroy(output);
        for (const OutputState &state : states) {
            answer.outputPixels += state.pixels;
            answer.largestScale = std::max(answer.largestScale, state.scale);
        }
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return std::nullopt;
    return answer;
}

std::optional<XServerAnswer> AskXServer(const char *display)
{
    // Loaded for the question and let go after it, rather than linked: where the window goes to
    // Wayland no X11 library stays mapped.
    void *xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return std::nullopt;
    const auto symbol = [xcb](const char *name) { return dlsym(xcb, name); };
    const auto connect = reinterpret_cast<decltype(&xcb_connect)>(symbol("xcb_connect"));
    const auto hasError =
        reinterpret_cast<decltype(&xcb_connection_has_error)>(symbol("xcb_connection_has_error"));
    const auto setup = reinterpret_cast<decltype(&xcb_get_setup)>(symbol("xcb_get_setup"));
    const auto roots =
        reinterpret_cast<decltype(&xcb_setup_roots_iterator)>(symbol("xcb_setup_roots_iterator"));
    const auto next = reinterpret_cast<decltype(&xcb_screen_next)>(symbol("xcb_screen_next"));
    const auto disconnect = reinterpret_cast<decltype(&xcb_disconnect)>(symbol("xcb_disconnect"));
    if (!(connect && hasError && setup && roots && next && disconnect)) {
        dlclose(xcb);
        return std::nullopt;
    }
    int number = 0;
    xcb_connection_t *connection = connect(display, &number);
    std::shared_ptr<void> held(connection, [xcb, disconnect](void *connection) {
        disconnect(static_cast<xcb_connection_t *>(connection));
        dlclose(xcb);
    });
    if (hasError(connection))
        return std::nullopt;
    xcb_screen_iterator_t screen = roots(setup(connection));
    for (int i = 0; i < number && screen.rem; ++i)
        next(&screen);
    if (!screen.rem)
        return std::nullopt;
    return XServerAnswer{.screenPixels = std::int64_t(screen.data->width_in_pixels)
                                         * screen.data->height_in_pixels,
                         .connection = std::move(held)};
}

namespace {

// How long a connection to the loopback port may take to finish: at once, unless a firewall drops
// it.
constexpr std::chrono::milliseconds LoopbackConnect{100};

// The X connection's setup request: byte order 'l' (least significant byte first), protocol 11.0,
// no authorization. Any reply (refused, accepted, or more authentication wanted) is an X server.
constexpr unsigned char SetupRequest[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Whether the X server at the connected, non-blocking fd replies to the setup request by the
// deadline.
bool XServerReplies(int fd, Deadline deadline)
{
    std::size_t sent = 0;
    while (sent < sizeof SetupRequest) {
        const ssize_t n = send(fd, SetupRequest + sent, sizeof SetupRequest - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += std::size_t(n);
        else if (!(n < 0 && (errno == EAGAIN || errno == EINTR)
                   && AwaitSocket(fd, POLLOUT, deadline)))
            return false;
    }
    while (AwaitSocket(fd, POLLIN, deadline)) {
        unsigned char status;
        const ssize_t n = recv(fd, &status, 1, 0);
        if (n == 1)
            return true;
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return false; // closed, or broken, without a reply
    }
    return false;
}

} // namespace

std::optional<XServerAnswer> XDisplayAnswers(const char *display, std::chrono::milliseconds bound)
{
    const Deadline deadline = std::chrono::steady_clock::now() + bound;
    // [protocol/][host]:number[.screen]; a local display has no host, or "unix".
    const std::string_view name = display ? display : "";
    const auto colon = name.rfind(':');
    if (colon == std::string_view::npos)
        return XServerAnswer{};
    std::string_view host = name.substr(0, colon);
    const bool unixNamed = host.substr(0, 5) == "unix/" || host == "unix";
    if (host.substr(0, 5) == "unix/")
        host.remove_prefix(5);
    // "localhost", as ssh names the display it forwards, is the loopback port; any other host is
    // the network's and Qt's to find out (resolving its name could itself wait).
    const bool loopbackNamed = host == "localhost";
    if (!host.empty() && host != "unix" && !loopbackNamed)
        return XServerAnswer{};
    std::string_view number = name.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.size() > 5
        || number.find_first_not_of("0123456789") != std::string_view::npos)
        return XServerAnswer{};
    // Where libxcb looks, in its order: the abstract socket, the file, and for ":N" alone the
    // loopback port 6000 + N; "localhost:N" is that port alone.
    const std::string path = "/tmp/.X11-unix/X" + std::string(number);
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> lengths;
    if (!loopbackNamed) {
        for (const std::size_t offset : {1, 0}) {
            sockaddr_storage storage{};
            auto &address = reinterpret_cast<sockaddr_un &>(storage);
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + offset, path.c_str(), path.size());
            addresses.push_back(storage);
            lengths.push_back(socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size()));
        }
    }
    const int port = 6000 + std::stoi(std::string(number));
    if (!unixNamed && port <= 65535) {
        sockaddr_storage storage{};
        auto &inet = reinterpret_cast<sockaddr_in &>(storage);
        inet.sin_family = AF_INET;
        inet.sin_port = htons(std::uint16_t(port));
        inet.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addresses.push_back(storage);
        lengths.push_back(sizeof inet);
        storage = {};
        auto &inet6 = reinterpret_cast<sockaddr_in6 &>(storage);
        inet6.sin6_family = AF_INET6;
        inet6.sin6_port = htons(std::uint16_t(port));
        inet6.sin6_addr = in6addr_loopback;
        addresses.push_back(storage);
        lengths.push_back(sizeof inet6);
    }
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const int fd =
            socket(addresses[i].ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        bool connected =
            connect(fd, reinterpret_cast<const sockaddr *>(&addresses[i]), lengths[i]) == 0;
        // A loopback connection finishes at once, or is refused at once, but a moment after
        // connect() returns. A Unix socket's full backlog (EAGAIN) is a server that takes no
        // connection: libxcb's would wait for room.
        if (!connected && errno == EAGAIN) {
            close(fd);
            return std::nullopt;
        }
        if (!connected && errno == EINPROGRESS) {
            int error = 0;
            socklen_t size = sizeof error;
            connected =
                AwaitSocket(fd, POLLOUT,
                            std::min(deadline, std::chrono::steady_clock::now() + LoopbackConnect))
                && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        if (!connected) {
            close(fd);
            continue;
        }
        // libxcb goes no further than the first address that takes the connection: its reply is
        // the display's.
        if (!XServerReplies(fd, deadline)) {
            close(fd);
            return std::nullopt;
        }
        return XServerAnswer{.connection = std::shared_ptr<void>(new int(fd), [](void *held) {
                                 close(*static_cast<int *>(held));
                                 delete static_cast<int *>(held);
                             })};
    }
    return std::nullopt;
}

namespace {

// How long the start waits for a server of the session (the compositor, the X server): past
// Xwayland's start on the first X client of a session (docs/platform.md), and short of a start
// that looks hung. Where the server is the only display the window could go to, it is
// given longer, as a forwarded X display answers only across the network.
std::chrono::milliseconds Bound(bool anotherDisplay)
{
    return std::chrono::milliseconds(anotherDisplay ? 1000 : 5000);
}

} // namespace

SessionChoice ChooseSessionPlatform(int argc, char **argv)
{
    SessionEnvironment environment;
    environment.qpaPlatform = std::getenv("QT_QPA_PLATFORM");
    environment.disableDecoration = std::getenv("QT_WAYLAND_DISABLE_WINDOWDECORATION");
    environment.sessionType = std::getenv("XDG_SESSION_TYPE");
    environment.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    environment.waylandSocket = std::getenv("WAYLAND_SOCKET");
    environment.display = std::getenv("DISPLAY");
    SessionChoice choice;
    if (PlatformNamed(argc, argv, environment))
        return choice;
    const bool wayland = QtTakesWayland(environment);
    const std::optional<CompositorAnswer> compositor =
        wayland ? AskCompositor(nullptr, Bound(IsSet(environment.display))) : std::nullopt;
    if (!wayland) {
        // An X11 session: the X server's screen is Qt's to ask. Asked here, on a thread that the
        // start could leave at a bound, it held the first content back (bench/README.md, "Tried
        // and not kept"); whether it answers at all is one reply on the start's own thread.
        if (IsSet(environment.display))
            choice.xServer = XDisplayAnswers(environment.display, Bound(false));
    } else if (XServerAsked(compositor, environment.display)) {
        // libxcb's setup cannot be read in pieces: a thread of its own, left behind on a hang.
        const std::string display = environment.display;
        choice.xServer = BoundedAnswer<XServerAnswer>(Bound(compositor.has_value()), [display] {
                             return AskXServer(display.c_str());
                         }).take();
    }
    const std::optional<std::int64_t> xScreenPixels =
        choice.xServer ? std::optional(choice.xServer->screenPixels) : std::nullopt;
    choice.platform = ChoosePlatform(argc, argv, environment, compositor, xScreenPixels);
    if (choice.platform != SessionPlatform::X11 && choice.platform != SessionPlatform::AsAsked)
        choice.xServer.reset();
    switch (choice.platform) {
    case SessionPlatform::WaylandCompositorTitleBar:
        // Qt 6.4 initialises EGL (Mesa's driver and libLLVM) only to learn whether it may draw
        // a title bar, at a cost in memory (bench/README.md, "Wayland"). Without a title bar of
        // its own it still hands the compositor the window to decorate.
        setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 1);
        break;
    case SessionPlatform::X11:
        // Wayland with Qt's own title bar would start later and in more memory (bench/README.md,
        // "Each device"). A compositor that starts Xwayland at the first X client makes this
        // start wait for it, once in its session.
        setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
        break;
    case SessionPlatform::NoDisplay:
        std::fprintf(stderr, "%s\n",
                     NoDisplayMessage(argc > 0 ? argv[0] : nullptr, environment).c_str());
        break;
    case SessionPlatform::AsAsked:
    case SessionPlatform::WaylandOwnTitleBar:
        break;
    }
    return choice;
}
