#include "sessionplatform.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

bool PlatformIsOurs(int argc, const char *const *argv, const SessionEnvironment &environment)
{
    const auto set = [](const char *value) { return value && *value; };
    // A decoration setting is a choice too, even "0": the user wants Qt's title bar, or none.
    if (set(environment.qpaPlatform) || set(environment.disableDecoration))
        return false;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform")
            return false;
    }
    // A socket handed over by whoever started us can be connected to only once: it is Qt's.
    if (set(environment.waylandSocket))
        return false;
    // Unasked, Qt takes Wayland in a Wayland session and wherever a Wayland display is named.
    return (set(environment.sessionType) && std::string_view(environment.sessionType) == "wayland")
           || set(environment.waylandDisplay);
}

bool XScreenDecides(const std::optional<CompositorAnswer> &compositor, const char *display)
{
    return compositor && !compositor->serverSideDecorations && display && *display
           && compositor->largestScale > 1;
}

SessionPlatform ChoosePlatform(const std::optional<CompositorAnswer> &compositor,
                               const char *display, std::optional<std::int64_t> xScreenPixels)
{
    if (!compositor)
        return SessionPlatform::AsAsked;
    if (compositor->serverSideDecorations)
        return SessionPlatform::WaylandCompositorTitleBar;
    if (!display || !*display)
        return SessionPlatform::WaylandOwnTitleBar;
    // An X screen with fewer pixels than the outputs (weston at scale 2: half of them each way)
    // has its windows enlarged by the compositor, and blurred: sharpness beats X11's memory.
    if (XScreenDecides(compositor, display)
        && (!xScreenPixels || *xScreenPixels < compositor->outputPixels))
        return SessionPlatform::WaylandOwnTitleBar;
    return SessionPlatform::X11;
}

namespace {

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

std::optional<CompositorAnswer> AskCompositor(const char *waylandDisplay)
{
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
    bool answered = wl_display_roundtrip(display) >= 0;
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
        answered = wl_display_roundtrip(display) >= 0;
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

std::optional<std::int64_t> XScreenPixels(const char *display)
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
    std::optional<std::int64_t> pixels;
    if (connect && hasError && setup && roots && next && disconnect) {
        int number = 0;
        xcb_connection_t *connection = connect(display, &number);
        if (!hasError(connection)) {
            xcb_screen_iterator_t screen = roots(setup(connection));
            for (int i = 0; i < number && screen.rem; ++i)
                next(&screen);
            if (screen.rem)
                pixels = std::int64_t(screen.data->width_in_pixels) * screen.data->height_in_pixels;
        }
        disconnect(connection);
    }
    dlclose(xcb);
    return pixels;
}

void ChooseSessionPlatform(int argc, char **argv)
{
    SessionEnvironment environment;
    environment.qpaPlatform = std::getenv("QT_QPA_PLATFORM");
    environment.disableDecoration = std::getenv("QT_WAYLAND_DISABLE_WINDOWDECORATION");
    environment.sessionType = std::getenv("XDG_SESSION_TYPE");
    environment.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    environment.waylandSocket = std::getenv("WAYLAND_SOCKET");
    environment.display = std::getenv("DISPLAY");
    if (!PlatformIsOurs(argc, argv, environment))
        return;
    const std::optional<CompositorAnswer> compositor = AskCompositor(nullptr);
    const std::optional<std::int64_t> xScreenPixels =
        XScreenDecides(compositor, environment.display) ? XScreenPixels(environment.display)
                                                        : std::nullopt;
    const SessionPlatform platform = ChoosePlatform(compositor, environment.display, xScreenPixels);
    switch (platform) {
    case SessionPlatform::WaylandCompositorTitleBar:
        // Qt 6.4 initialises EGL (Mesa's driver and libLLVM) only to learn whether it may draw
        // a title bar, at a cost in memory (bench/README.md, "Wayland"). Without a title bar of
        // its own it still hands the compositor the window to decorate.
        setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 1);
        break;
    case SessionPlatform::X11:
        // Wayland with Qt's own title bar would start later and in more memory (bench/README.md,
        // "Each device"). Wayland after it: should the X server not answer, the window still
        // shows. A compositor that starts Xwayland at the first X client makes this start wait
        // for it, once in its session.
        setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
        break;
    case SessionPlatform::AsAsked:
    case SessionPlatform::WaylandOwnTitleBar:
        break;
    }
}
