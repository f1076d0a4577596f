#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Which of Qt's platforms the window gets in this session, decided before QApplication from what
// the session says of itself (the Wayland compositor's globals and outputs, the X screen's size),
// never from the desktop's name.
enum class SessionPlatform {
    // The user named a platform or a decoration setting, or Qt would not take Wayland: nothing
    // is changed.
    AsAsked,
    // The compositor draws title bars (xdg-decoration): Qt draws none, and so never initialises
    // EGL to ask whether it could.
    WaylandCompositorTitleBar,
    // The compositor draws none but an X server is there (Xwayland) with the outputs' own pixels:
    // its window manager draws the title bar, at X11's start and memory. Also where no
    // compositor answered and the X server did.
    X11,
    // Neither: Qt's own title bar on Wayland, as Qt does unasked. Also where the X screen has
    // fewer pixels than the outputs, so that the compositor would enlarge an X11 window, and
    // where no X server answers.
    WaylandOwnTitleBar,
    // No compositor and no X server answered, and the user named no platform: the program says
    // so in one line and ends, where Qt would abort.
    NoDisplay,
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

// Whether the user named the platform (QT_QPA_PLATFORM, -platform) or was handed a Wayland socket:
// then everything is Qt's, its own failure where no display is there too.
bool PlatformNamed(int argc, const char *const *argv, const SessionEnvironment &environment);

// Whether Qt, left to itself, would take Wayland: then the compositor is asked.
bool QtTakesWayland(const SessionEnvironment &environment);

// Whether Qt would take Wayland and the user asked for nothing that the choice could override.
bool PlatformIsOurs(int argc, const char *const *argv, const SessionEnvironment &environment);

// Whether the X server is asked: an X display is named and no compositor that draws title bars
// answered (its windows go to Wayland whatever the X server says).
bool XServerAsked(const std::optional<CompositorAnswer> &compositor, const char *display);

// The choice, from the environment and the answers: the compositor's (nullopt: not asked, or
// none answered) and, where XServerAsked, the X screen's pixels (nullopt: no X server answered).
SessionPlatform ChoosePlatform(int argc, const char *const *argv,
                               const SessionEnvironment &environment,
                               const std::optional<CompositorAnswer> &compositor,
                               std::optional<std::int64_t> xScreenPixels);

// The line that tells the user there is no display, naming what was tried.
std::string NoDisplayMessage(const char *program, const SessionEnvironment &environment);

// Asks the compositor at waylandDisplay (a name or a path; null: the one libwayland finds by
// itself) for its globals in one round trip and, where it offers no server-side decorations, for
// its outputs in a second; nullopt where nobody listens, or no answer came within the bound.
std::optional<CompositorAnswer> AskCompositor(const char *waylandDisplay,
                                              std::chrono::milliseconds bound);

// The X server's answer: the pixels of its screen, and its connection, held while the answer is,
// so that the X server has a client until Qt's own connection is made: an X server left with
// none resets itself (docs/platform.md), and Qt's connection would wait for it.
struct XServerAnswer
{
    std::int64_t screenPixels = 0;
    std::shared_ptr<void> connection;
};

// Asks the X server at display for its screen, through libxcb loaded for the question alone.
std::optional<XServerAnswer> AskXServer(const char *display);

// Whether an X server answers at a local X display (":0", "unix:0", "localhost:0") within the
// bound: it replies to the connection's setup request, whatever the reply. Its connection is held
// as AskXServer's is; nullopt where nothing replies. A display elsewhere on the network is not
// looked at: an answer without a connection.
std::optional<XServerAnswer> XDisplayAnswers(const char *display, std::chrono::milliseconds bound);

// The platform chosen for this process, with what is held until QApplication has connected.
struct SessionChoice
{
    SessionPlatform platform = SessionPlatform::AsAsked;
    std::optional<XServerAnswer> xServer;
};

// Decides for this process and sets the environment Qt reads to match; called first in main().
// Every server's answer is waited for only up to a bound.
SessionChoice ChooseSessionPlatform(int argc, char **argv);
