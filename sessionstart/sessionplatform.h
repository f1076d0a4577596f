#pragma once

#include <cstdint>
#include <optional>

// Which of Qt's platforms the window gets in this session, decided before QApplication from what
// the session says of itself (the Wayland compositor's globals and outputs, the X screen's size),
// never from the desktop's name.
enum class SessionPlatform {
    // The user named a platform or a decoration setting, Qt would not take Wayland, or no
    // compositor answered: nothing is changed.
    AsAsked,
    // The compositor draws title bars (xdg-decoration): Qt draws none, and so never initialises
    // EGL to ask whether it could.
    WaylandCompositorTitleBar,
    // The compositor draws none but an X server is there (Xwayland) with the outputs' own pixels:
    // its window manager draws the title bar, at X11's start and memory.
    X11,
    // Neither: Qt's own title bar on Wayland, as Qt does unasked. Also where the X screen has
    // fewer pixels than the outputs, so that the compositor would enlarge an X11 window.
    WaylandOwnTitleBar,
};

// What the choice reads from the process environment; null where a variable is unset.
struct SessionEnvironment
{
    const char *qpaPlatform = nullptr; // QT_QPA_PLATFORM
    const char *disableDecoration = nullptr; // QT_WAYLAND_DISABLE_WINDOWDECORATION
    const char *sessionType = nullptr; // XDG_SESSION_TYPE
    const char *waylandDisplay = nullptr; // WAYLAND_DISPLAY
    const char *waylandSocket = nullptr; // WAYLAND_SOCKET
    const char *display = nullptr; // DISPLAY
};

// What the compositor says of itself.
struct CompositorAnswer
{
    bool serverSideDecorations = false; // zxdg_decoration_manager_v1 among its globals
    // Its outputs, asked only where it draws no title bars: the pixels of their current modes
    // together, and the largest scale among them.
    std::int64_t outputPixels = 0;
    int largestScale = 1;
};

// Whether Qt, left to itself, would take Wayland and the user asked for nothing that the choice
// could override; only then is the compositor asked.
bool PlatformIsOurs(int argc, const char *const *argv, const SessionEnvironment &environment);

// Whether the X screen's size decides: the compositor draws no title bars, an X display is named
// and an output draws at a scale above 1 (at scale 1 an X11 window is never enlarged).
bool XScreenDecides(const std::optional<CompositorAnswer> &compositor, const char *display);

// The choice, once the compositor has answered (nullopt: no compositor answered) and, where
// XScreenDecides, the X screen has (its pixels; nullopt: no X server answered).
SessionPlatform ChoosePlatform(const std::optional<CompositorAnswer> &compositor,
                               const char *display, std::optional<std::int64_t> xScreenPixels);

// Asks the compositor at waylandDisplay (a name or a path; null: the one libwayland finds by
// itself) for its globals in one round trip and, where it offers no server-side decorations, for
// its outputs in a second.
std::optional<CompositorAnswer> AskCompositor(const char *waylandDisplay);

// The pixels of the X screen at display, through libxcb loaded for the question alone.
std::optional<std::int64_t> XScreenPixels(const char *display);

// Decides for this process and sets the environment Qt reads to match; called first in main().
void ChooseSessionPlatform(int argc, char **argv);
