#pragma once

#include <QList>

class QWidget;

// What a colour scheme needs of both windows.
namespace SchemeColours {

// Fusion draws an entry's frame and an option's circle in a shade of the control's window colour,
// around a face in the view's colour. Where the scheme gives the view the colour the panel behind
// the controls is filled with, as white on black does, face, frame and circle are lost in it:
// there the controls take the view's text colour, which the scheme makes readable on that face and
// so on the panel, as their window colour. Elsewhere nothing is set. Called again on the panel's
// palette change; the controls' own palettes are this rule's.
void ShowOutlines(const QWidget &panel, const QList<QWidget *> &controls);

} // namespace SchemeColours
