#pragma once

#include <QIcon>
#include <QString>

// The icon theme's icon by its installed name, or the program's own copies (resources at
// :/icons/NxN/name.png, added by add_window_icon) where the theme has none. Only the sizes a
// window manager shows: each one given travels to the X server with the window and stays in
// memory.
QIcon ProgramIcon(const QString &name);
