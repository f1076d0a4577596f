#pragma once

#include <QList>

class QWidget;

// What a colour scheme needs of both windows.
namespace SchemeColours {

// Fusion draws an entry's frame and an option's circle in a shade of the control's window colour,
// around a face in the view's colour. Where the scheme makes the view's colour the very colour of
// the panel behind the controls (the window, or what it is filled with), as white on black does,
// frame and circle are lost in the panel: there the controls take the view's text colour as their
// window colour, so that both are drawn from a colour the scheme makes readable on that face, and
// so on the panel. Elsewhere the controls keep their window's colours and look as they always
// did. Called again on the panel's palette change; the controls' own palettes are this rule's.
void ShowOutlines(const QWidget &panel, const QList<QWidget *> &controls);

} // namespace SchemeColours
