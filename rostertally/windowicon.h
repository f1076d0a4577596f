#pragma once

#include <QIcon>

// The icon theme's icon by the installed name, or the program's own copies where the theme has
// none. Only the sizes a window manager shows: each one given travels to the X server with the
// window and stays in memory.
QIcon ProgramIcon();
