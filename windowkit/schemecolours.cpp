#include "schemecolours.h"

#include <QPalette>
#include <QWidget>

namespace SchemeColours {

void ShowOutlines(const QWidget &panel, const QList<QWidget *> &controls)
{
    // Read from the panel, whose palette is already the new one when it hears of a change; the
    // controls' own are brought up to date only after it.
    const QPalette &colours = panel.palette();
    // Only the window colour is the controls' own, so the rest follows the scheme. A palette
    // reaches no child window: an entry's context menu keeps the scheme's colours.
    QPalette outlined;
    if (colours.color(QPalette::Base).rgba() == colours.color(panel.backgroundRole()).rgba())
        outlined.setColor(QPalette::Window, colours.color(QPalette::Text));
    for (QWidget *control : controls)
        control->setPalette(outlined);
}

} // namespace SchemeColours
