#pragma once

#include <QFont>
#include <QPalette>
#include <QStringList>

#include <optional>
#include <string>

// The desktop's font and colours while the program runs: what KDE's settings give, the size any
// desktop's font may have, and the one way a new look reaches the windows.

// Qt's own font where no desktop gives one: "Sans Serif" 9, Qt's generic and KDE themes' default.
QFont QtOwnFont();

// The family fontconfig draws Qt's own "Sans Serif" in, chosen as Qt chooses it when it first
// draws a text in that font: the best match for the user's language, here found by one match
// rather than by sorting every installed font. Empty where the choice is not one of the families
// the configuration prefers for it, where only that sorting can say what Qt would draw. Called
// once fontconfig is initialised, on any thread.
std::string StandInForQtOwnFamily();

// `font` in `family` where it is in Qt's own family; else `font` itself.
QFont WithStandIn(const QFont &font, const std::string &family);

// Whether a font's size is one a desktop offers, 4 to 144 points (a size in pixels taken at
// 96 dpi): what lies outside is no one's setting, and a text fitted in it takes seconds to lay
// out or is not there at all.
bool SizeIsOffered(qreal points);
// Pango and Qt alike take a pixel for three quarters of a point at 96 dpi.
constexpr qreal PointsPerPixel = 0.75;
bool SizeIsOffered(const QFont &font);

// Sets the application's font and palette together, each only where it differs, so that the
// windows lay out and draw once for both.
void ApplyLook(const QFont &font, const QPalette &palette);

// Whether the user named a theme for Qt: QT_QPA_PLATFORMTHEME or -platformtheme.
bool ThemeIsNamed(int argc, const char *const *argv, const char *platformTheme);

// Whether Qt takes its own KDE theme, which reads kdeglobals at start: the desktop is KDE's
// (XDG_CURRENT_DESKTOP, compared as Qt does, whole and in upper case) from Plasma 5 on and the
// user named no theme. Asked before QApplication, which takes -platformtheme out of argv.
bool QtTakesKdeTheme(int argc, const char *const *argv, const char *platformTheme,
                     const char *currentDesktop, const char *kdeSessionVersion);

struct KdeLook
{
    QFont font;
    QPalette palette;
};

// KDE's look as Qt's KDE theme reads it from kdeglobals in `folders`, the first holding a key
// giving it: the font of General's "font" (Qt's own where it has none, or a size no desktop
// offers), and the colours of the Colors: groups over `standard`, the style's palette, with the
// shades Qt works out from the button colour; KDE's default window and button where no button
// colour is set.
KdeLook ReadKdeGlobals(const QStringList &folders, const QPalette &standard);

// Whether the session bus answers within a bound, asked once the window is up and before
// listening on it: QtDBus would wait without end for a bus that takes the connection and never
// speaks. Where Qt's accessibility bridge has made the connection already, at once.
bool SessionBusAnswers();

// Where Qt took its KDE theme, which reads kdeglobals only at start: from here on kdeglobals is
// read again whenever KDE says it changed, and its look applied. The listener is `owner`'s child.
void FollowKde(QObject *owner);
