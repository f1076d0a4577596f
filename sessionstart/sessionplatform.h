#pragma once

#include <optional>

// Which of Qt's platforms the window gets in this session, decided before QApplication from what
// the Wayland compositor offers, never from the desktop's name.
enum class SessionPlatform {
    // The user named a platform or a decoration setting, Qt would not take Wayland, or no
    // compositor answered: nothing is changed.
    AsAsked,
    // The compositor draws title bars (xdg-decoration): Qt draws none, and so never initialises
    // EGL to ask whether it could.
    WaylandCompositorTitleBar,
    // The compositor draws none but an X server is there (Xwayland): its window manager draws the
    // title bar, at X11's start and memory.
    X11,
    // Neither: Qt's own title bar on Wayland, as Qt does unasked.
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

// Whether Qt, left to itself, would take Wayland and the user asked for nothing that the choice
// could override; only then is the compositor asked.
bool PlatformIsOurs(int argc, const char *const *argv, const SessionEnvironment &environment);

// The choice, once the compositor has answered whether it offers server-side decorations
// (nullopt: no compositor answered).
SessionPlatform ChoosePlatform(std::optional<bool> serverSideDecorations, const char *display);

// Asks the compositor at waylandDisplay (a name or a path; null: the one libwayland finds by
// itself) for its globals, in one round trip: true when zxdg_decoration_manager_v1 is among them.
std::optional<bool> OffersServerSideDecorations(const char *waylandDisplay);

// Decides for this process and sets the environment Qt reads to match; called first in main().
SessionPlatform ChooseSessionPlatform(int argc, char **argv);
