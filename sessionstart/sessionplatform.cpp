#include "sessionplatform.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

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

SessionPlatform ChoosePlatform(std::optional<bool> serverSideDecorations, const char *display)
{
    if (!serverSideDecorations)
        return SessionPlatform::AsAsked;
    if (*serverSideDecorations)
        return SessionPlatform::WaylandCompositorTitleBar;
    if (display && *display)
        return SessionPlatform::X11;
    return SessionPlatform::WaylandOwnTitleBar;
}

std::optional<bool> OffersServerSideDecorations(const char *waylandDisplay)
{
    wl_display *display = wl_display_connect(waylandDisplay);
    if (!display)
        return std::nullopt;
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool *>(data) = true;
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    // The globals come before the answer to the round trip.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return std::nullopt;
    return offered;
}

SessionPlatform ChooseSessionPlatform(int argc, char **argv)
{
    SessionEnvironment environment;
    environment.qpaPlatform = std::getenv("QT_QPA_PLATFORM");
    environment.disableDecoration = std::getenv("QT_WAYLAND_DISABLE_WINDOWDECORATION");
    environment.sessionType = std::getenv("XDG_SESSION_TYPE");
    environment.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    environment.waylandSocket = std::getenv("WAYLAND_SOCKET");
    environment.display = std::getenv("DISPLAY");
    if (!PlatformIsOurs(argc, argv, environment))
        return SessionPlatform::AsAsked;
    const SessionPlatform platform =
        ChoosePlatform(OffersServerSideDecorations(nullptr), environment.display);
    switch (platform) {
    case SessionPlatform::WaylandCompositorTitleBar:
        // Qt 6.4 initialises EGL (Mesa's driver and libLLVM) only to learn whether it may draw
        // a title bar: 86.9 instead of 31.3 MiB peak for the boost window on weston. Without a
        // title bar of its own it still hands the compositor the window to decorate.
        setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 1);
        break;
    case SessionPlatform::X11:
        // Wayland after it: should the X server not answer, the window still shows. A compositor
        // that starts Xwayland at the first X client makes this start wait for it (weston: about
        // 90 ms, once in its session).
        setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
        break;
    case SessionPlatform::AsAsked:
    case SessionPlatform::WaylandOwnTitleBar:
        break;
    }
    return platform;
}
