#include "startup.h"

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>
#include <malloc.h>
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

// Joined when the program ends, so that nothing is torn down under the threads.
struct WarmUp
{
    std::thread fonts, platform;
    ~WarmUp()
    {
        for (std::thread *thread : {&fonts, &platform})
            if (thread->joinable())
                thread->join();
    }
};

} // namespace

void WarmUpStart(int argc, char **argv)
{
    if (!StartsOnX11(argc, argv, std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
                     std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")))
        return;
    // One malloc arena for the whole process: what the threads allocate and free lands in the
    // main arena, where the window reuses it, rather than in arenas of their own that would stay
    // resident beside it. These windows have no allocation-heavy threads.
    mallopt(M_ARENA_MAX, 1);
    static WarmUp warmUp;
    // Thread-safe. Begun first, as it takes longest: Qt's own call comes once it has connected
    // to the X server, and then finds the configuration loaded.
    warmUp.fonts = std::thread([] { FcInit(); });
    // Without an input method of the user's, Qt takes the one for compose and dead keys.
    const char *inputMethod = std::getenv("QT_IM_MODULE");
    const bool composeKeys =
        !inputMethod || !*inputMethod || std::string_view(inputMethod) == "compose";
    // Kept loaded: Qt maps them moments later and finds them in place.
    warmUp.platform = std::thread([composeKeys] {
        dlopen("libQt6XcbQpa.so.6", RTLD_NOW | RTLD_LOCAL);
        dlopen("libXcursor.so.1", RTLD_NOW | RTLD_LOCAL);
        if (composeKeys)
            dlopen(QT_PLUGINS_DIR "/platforminputcontexts/libcomposeplatforminputcontextplugin.so",
                   RTLD_NOW | RTLD_LOCAL);
    });
}
