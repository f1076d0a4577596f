#pragma once

#include <QFont>
#include <QMap>
#include <QPalette>
#include <QString>
#include <QVariantMap>

#include "boundedanswer.h"

#include <optional>

// The look GNOME's settings give the windows: its interface font and its style's colours, read
// through the desktop portal, for the windows to take without Qt loading its GTK theme and GTK.

// What the settings say; empty texts where the desktop gave none.
struct GnomeSettings
{
    QString fontName; // org.gnome.desktop.interface font-name: a Pango font description
    QString colorScheme; // org.gnome.desktop.interface color-scheme: default, prefer-dark, ...
    QString gtkTheme; // org.gnome.desktop.interface gtk-theme
    bool prefersDark = false; // org.freedesktop.appearance color-scheme is 1 (prefer dark)
    bool highContrast = false; // org.gnome.desktop.a11y.interface high-contrast
};

enum class GnomeStyle { Light, Dark, HighContrast, HighContrastDark };

// Whether the session is GNOME's: GNOME among the desktop names of XDG_CURRENT_DESKTOP, which is
// what makes Qt reach for its GTK theme there.
bool IsGnomeDesktop(const char *currentDesktop);

// Whether the start leaves the theme to Qt: the user named one (QT_QPA_PLATFORMTHEME or
// -platformtheme), or the desktop is not GNOME.
bool ThemeIsAsked(int argc, const char *const *argv, const char *platformTheme,
                  const char *currentDesktop);

// The settings in the portal's answer to ReadAll, by namespace and key.
GnomeSettings SettingsOfNamespaces(const QMap<QString, QVariantMap> &namespaces);

// One key's new value, as the portal's SettingChanged gives it: false where it is none of the
// settings' keys.
bool ChangeSetting(GnomeSettings &settings, const QString &nameSpace, const QString &key,
                   const QVariant &value);

GnomeStyle StyleOf(const GnomeSettings &settings);

// The font a Pango font description names ("Cantarell 11", "Noto Sans Bold Italic 10",
// "Sans 12px"), over `base` for what it leaves out; nullopt when it names neither a family nor a
// size, or a size no desktop offers ("Sans 0.3", "Sans inf").
std::optional<QFont> FontOfDescription(const QString &description, const QFont &base);

// The application's palette in the style: Qt's own light one (`standard`) in GNOME's default
// style, GNOME's dark colours in its dark style, black and white in high contrast.
QPalette PaletteOf(GnomeStyle style, const QPalette &standard);

// GNOME's look for the windows, read while Qt starts.
class GnomeSettingsReading
{
public:
    // Made before QApplication: under GNOME, unless the user named a theme, Qt takes the theme it
    // takes outside any desktop instead of its GTK theme, and the desktop portal is asked for
    // GNOME's settings on a thread of its own. Elsewhere it does nothing.
    GnomeSettingsReading(int argc, char **argv);
    GnomeSettingsReading(const GnomeSettingsReading &) = delete;
    GnomeSettingsReading &operator=(const GnomeSettingsReading &) = delete;

    // After QApplication, before the window: GNOME's font and style for the whole application.
    // Where no portal answered within the bound, Qt's own font and colours stay.
    void follow();

    // Whether the look is GNOME's, read from the portal, rather than a theme's of Qt's.
    bool takesLook() const { return takingLook; }

    // Once the window is up: each change the portal tells of from here on is applied as it comes,
    // by a listener that is the application's child.
    void keepFollowing();

private:
    void apply();

    bool takingLook = false;
    std::optional<BoundedAnswer<GnomeSettings>> reading;
    std::optional<GnomeSettings> settings;
    // Qt's own, for what GNOME's settings leave to it.
    QFont ownFont;
    QPalette ownPalette;
};
