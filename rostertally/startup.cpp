#include "startup.h"

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>
#include <cstdlib>
#include <string_view>
#include <thread>

bool StartsOnX11(int argc, const char *const *argv, const char *qpaPlatform,
                 const char *sessionType, const char *display)
{
    // Qt's own order: the command line over QT_QPA_PLATFORM over the session's type.
    std::string_view platform = qpaPlatform ? qpaPlatform : "";
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform")
            platform = argv[i + 1];
    }
    if (platform.empty() && sessionType && std::string_view(sessionType) == "wayland")
        return false;
    // A list ("wayland;xcb") is tried in order; "xcb:option" carries options.
    platform = platform.substr(0, platform.find(';'));
    platform = platform.substr(0, platform.find(':'));
    return (platform.empty() || platform == "xcb") && display && *display;
}

namespace {

// Joined when the program ends, so that fontconfig is never torn down under the thread.
struct WarmUp
{
    std::thread thread;
    ~WarmUp()
    {
        if (thread.joinable())
            thread.join();
    }
};

} // namespace

void WarmUpStart(int argc, char **argv)
{
    if (!StartsOnX11(argc, argv, std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
                     std::getenv("DISPLAY")))
        return;
    static WarmUp warmUp;
    warmUp.thread = std::thread([] {
        // Kept loaded: Qt's platform plugin maps it moments later and finds it in place.
        dlopen("libQt6XcbQpa.so.6", RTLD_NOW | RTLD_LOCAL);
        // Thread-safe; Qt's own call then finds the configuration loaded.
        FcInit();
    });
}
