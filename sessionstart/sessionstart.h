#pragma once

#include <QWidget>

#include <memory>

// What a program tells the start about itself.
struct ProgramNames
{
    const char *icon; // the installed icon's name, and its own copies' (add_window_icon)
    const char *desktopFile; // the menu entry's, without ".desktop": the desktop matches the two
};

// The whole life of the program: the platform chosen for the session, the start warmed up, the
// window made and shown, the work that can wait done once its first frame is out.
int RunProgram(int argc, char **argv, const ProgramNames &names,
               std::unique_ptr<QWidget> (*makeWindow)());
