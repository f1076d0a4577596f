#pragma once

class QLineEdit;

// What an entry does in both windows.

// A long entry scrolls to its cursor; left for another control, it shows its start again: a
// number's sign and leading digits, a name as the page prints it. Not when a menu or another
// window takes the focus for a moment: the user has not left the entry.
void ShowStartWhenLeft(QLineEdit *entry);
