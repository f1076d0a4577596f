#pragma once

class QAbstractButton;
struct QMetaObject;
class QString;
class QWidget;

// What the keyboard and screen readers need of both windows.

// Over AT-SPI a window made straight from QWidget is a "filler", which a screen reader does not
// take for a window (Orca 43: "is top-level object: False"). From here on a window of this class
// is a frame, named by its caption, as a main window is; called before the first is made.
void ReportAsFrame(const QMetaObject &windowClass);

// Return and the keypad's Enter press the button when it has the focus, as Space does. A push
// button's autoDefault would do it too, but outside a dialog it makes the focused button the
// default one while it has the focus, and Fusion then draws it tinted.
void PressOnReturn(QAbstractButton *button);

// Tells a screen reader what a button did, without moving the focus: as a notification of the
// window's, which Orca 43 speaks when it shows ("notification" and the text). Qt 6.4 has no
// announcement of its own, and a change of the focused control's name or description reaches
// Orca as the control itself, not as its new text, so Orca says nothing of it.
void Announce(QWidget *window, const QString &text);
