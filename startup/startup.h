#pragma once

// Starts, on threads of their own, work that Qt's start on X11 would otherwise do later in
// line while the first frame waits: fontconfig's set-up, and loading the X11 platform's
// libraries. Does nothing where Qt will not start on X11. Call it first thing in main().
void WarmUpStart(int argc, char **argv);

// Whether Qt picks its X11 platform for this command line and these environment variables
// (QT_QPA_PLATFORM, XDG_SESSION_TYPE, DISPLAY, WAYLAND_DISPLAY; null when unset).
bool StartsOnX11(int argc, const char *const *argv, const char *qpaPlatform,
                 const char *sessionType, const char *display, const char *waylandDisplay);
