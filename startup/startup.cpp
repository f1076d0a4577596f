#include "startup.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string_view>
#include <thread>

bool StartsOnX11(int argc, const char *const *argv, const char *qpaPlatform,
                 const char *sessionType, const char *display, const char *waylandDisplay)
{
    // Qt's own order: the command line over QT_QPA_PLATFORM over the session's type.
    std::string_view platform = qpaPlatform ? qpaPlatform : "";
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform")
            platform = argv[i + 1];
    }
    // Unasked, Qt takes Wayland in a Wayland session, and wherever a Wayland display is named.
    const bool wayland = (sessionType && std::string_view(sessionType) == "wayland")
                         || (waylandDisplay && *waylandDisplay);
    if (platform.empty() && wayland)
        return false;
    // A list ("wayland;xcb") is tried in order; "xcb:option" carries options.
    platform = platform.substr(0, platform.find(';'));
    platform = platform.substr(0, platform.find(':'));
    return (platform.empty() || platform == "xcb") && display && *display;
}

namespace {

// Joined when the program ends, so that nothing is torn down under it.
struct WarmUp
{
    std::thread fonts;
    ~WarmUp()
    {
        if (fonts.joinable())
            fonts.join();
    }
};

} // namespace

void WarmUpStart(int argc, char **argv)
{
    if (!StartsOnX11(argc, argv, std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
                     std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")))
        return;
    static WarmUp warmUp;
    // Thread-safe. Qt's own call comes once it has connected to the X server, and then finds
    // the configuration loaded. Nothing else is begun beside it: on the machines measured, every
    // thread that runs beside the main one slows it, so only this, the longest job, pays.
    warmUp.fonts = std::thread([] { FcInit(); });
}
