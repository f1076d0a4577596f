#pragma once

// Starts fontconfig's set-up on a thread of its own: Qt's start on X11 would otherwise do it
// later in line, and the first frame waits for it. Does nothing where Qt will not start on X11.
// Call it first thing in main().
void WarmUpStart(int argc, char **argv);

// Whether Qt picks its X11 platform for this command line and these environment variables
// (QT_QPA_PLATFORM, XDG_SESSION_TYPE, DISPLAY, WAYLAND_DISPLAY; null when unset).
bool StartsOnX11(int argc, const char *const *argv, const char *qpaPlatform,
                 const char *sessionType, const char *display, const char *waylandDisplay);
