#include "gnomesettings.h"

#include "desktoplook.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QStringList>

#include <dbus/dbus.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <string_view>

namespace {

// Pango's style words, compared in lower case without their hyphens ("semi-bold", "semibold"):
// each sets what it names on the font, or nothing where Qt has no such property. A word Pango
// does not know belongs to the family, as in Pango.
bool ApplyStyleWord(QString word, QFont &font)
{
    word = word.toLower().remove(u'-');
    struct Weight
    {
        const char *word;
        int weight;
    };
    static constexpr Weight weights[] = {
        {.word = "thin", .weight = 100},        {.word = "ultralight", .weight = 200},
        {.word = "extralight", .weight = 200},  {.word = "light", .weight = 300},
        {.word = "semilight", .weight = 350},   {.word = "demilight", .weight = 350},
        {.word = "book", .weight = 380},        {.word = "regular", .weight = 400},
        {.word = "medium", .weight = 500},      {.word = "semibold", .weight = 600},
        {.word = "demibold", .weight = 600},    {.word = "bold", .weight = 700},
        {.word = "ultrabold", .weight = 800},   {.word = "extrabold", .weight = 800},
        {.word = "heavy", .weight = 900},       {.word = "black", .weight = 900},
        {.word = "ultraheavy", .weight = 1000}, {.word = "extraheavy", .weight = 1000},
        {.word = "ultrablack", .weight = 1000}, {.word = "extrablack", .weight = 1000},
    };
    for (const Weight &entry : weights) {
        if (word == QLatin1StringView(entry.word)) {
            font.setWeight(QFont::Weight(entry.weight));
            return true;
        }
    }
    struct Stretch
    {
        const char *word;
        int stretch;
    };
    static constexpr Stretch stretches[] = {
        {.word = "ultracondensed", .stretch = QFont::UltraCondensed},
        {.word = "extracondensed", .stretch = QFont::ExtraCondensed},
        {.word = "condensed", .stretch = QFont::Condensed},
        {.word = "semicondensed", .stretch = QFont::SemiCondensed},
        {.word = "semiexpanded", .stretch = QFont::SemiExpanded},
        {.word = "expanded", .stretch = QFont::Expanded},
        {.word = "extraexpanded", .stretch = QFont::ExtraExpanded},
        {.word = "ultraexpanded", .stretch = QFont::UltraExpanded},
    };
    for (const Stretch &entry : stretches) {
        if (word == QLatin1StringView(entry.word)) {
            font.setStretch(entry.stretch);
            return true;
        }
    }
    if (word == u"italic") {
        font.setStyle(QFont::StyleItalic);
        return true;
    }
    if (word == u"oblique") {
        font.setStyle(QFont::StyleOblique);
        return true;
    }
    if (word == u"smallcaps" || word == u"allsmallcaps") {
        font.setCapitalization(QFont::SmallCaps);
        return true;
    }
    // Words Pango knows whose property Qt lacks (variants, gravity), and the defaults.
    static constexpr std::string_view known[] = {
        "normal",      "roman",      "petitecaps",   "allpetitecaps", "unicase",
        "titlecaps",   "notrotated", "south",        "upsidedown",    "north",
        "rotatedleft", "east",       "rotatedright", "west",
    };
    for (const std::string_view entry : known) {
        if (word == QLatin1StringView(entry.data(), qsizetype(entry.size())))
            return true;
    }
    return false;
}

// Halfway between two colours: a text muted towards its background.
QColor Mix(const QColor &a, const QColor &b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

struct Colours
{
    QColor window, windowText, base, text, button, buttonText, highlight, highlightedText, link;
};

QPalette PaletteOfColours(const Colours &colours, bool highContrast)
{
    // Qt's shades of a button and window colour for bevels and frames.
    QPalette palette(colours.button, colours.window);
    palette.setColor(QPalette::WindowText, colours.windowText);
    palette.setColor(QPalette::Base, colours.base);
    palette.setColor(QPalette::AlternateBase, Mix(colours.base, colours.button));
    palette.setColor(QPalette::Text, colours.text);
    palette.setColor(QPalette::ButtonText, colours.buttonText);
    palette.setColor(QPalette::BrightText, colours.text);
    palette.setColor(QPalette::Highlight, colours.highlight);
    palette.setColor(QPalette::HighlightedText, colours.highlightedText);
    palette.setColor(QPalette::ToolTipBase, colours.window);
    palette.setColor(QPalette::ToolTipText, colours.windowText);
    palette.setColor(QPalette::PlaceholderText, Mix(colours.text, colours.base));
    palette.setColor(QPalette::Link, colours.link);
    palette.setColor(QPalette::LinkVisited, colours.link);
    if (highContrast) {
        // Whatever a style draws in the frame shades stands out as the text does.
        for (const QPalette::ColorRole role : {QPalette::Dark, QPalette::Mid, QPalette::Shadow})
            palette.setColor(role, colours.windowText);
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     Mix(colours.windowText, colours.window));
    palette.setColor(QPalette::Disabled, QPalette::Text, Mix(colours.text, colours.base));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                     Mix(colours.buttonText, colours.button));
    return palette;
}

// The desktop portal's settings interface, which GNOME's portal backends answer from the same
// settings store GNOME writes.
constexpr auto PortalService = "org.freedesktop.portal.Desktop";
constexpr auto PortalPath = "/org/freedesktop/portal/desktop";
constexpr auto PortalSettings = "org.freedesktop.portal.Settings";

// How long the start waits for the portal's answer, from connecting to the bus to the answer:
// past the 0.2 s it takes to start the portal and its backend on the first call of a session,
// and short of a start that looks hung where a bus or a portal never answers.
constexpr int PortalTimeoutMs = 1000;

// A value of the portal's answer: the strings, booleans and numbers GNOME's keys hold.
QVariant ValueOf(DBusMessageIter *variant)
{
    DBusMessageIter value;
    dbus_message_iter_recurse(variant, &value);
    switch (dbus_message_iter_get_arg_type(&value)) {
    case DBUS_TYPE_STRING: {
        const char *text = nullptr;
        dbus_message_iter_get_basic(&value, &text);
        return QString::fromUtf8(text);
    }
    case DBUS_TYPE_BOOLEAN: {
        dbus_bool_t truth = false;
        dbus_message_iter_get_basic(&value, &truth);
        return bool(truth);
    }
    case DBUS_TYPE_UINT32: {
        dbus_uint32_t number = 0;
        dbus_message_iter_get_basic(&value, &number);
        return uint(number);
    }
    default:
        return {};
    }
}

// The answer to ReadAll, a{sa{sv}}: each namespace's keys and values.
std::optional<QMap<QString, QVariantMap>> NamespacesOf(DBusMessage *reply)
{
    DBusMessageIter answer, namespaces;
    if (!dbus_message_iter_init(reply, &answer)
        || dbus_message_iter_get_arg_type(&answer) != DBUS_TYPE_ARRAY)
        return std::nullopt;
    QMap<QString, QVariantMap> result;
    for (dbus_message_iter_recurse(&answer, &namespaces);
         dbus_message_iter_get_arg_type(&namespaces) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&namespaces)) {
        DBusMessageIter entry, keys;
        dbus_message_iter_recurse(&namespaces, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            return std::nullopt;
        const char *name = nullptr;
        dbus_message_iter_get_basic(&entry, &name);
        if (!dbus_message_iter_next(&entry)
            || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_ARRAY)
            return std::nullopt;
        QVariantMap &values = result[QString::fromUtf8(name)];
        for (dbus_message_iter_recurse(&entry, &keys);
             dbus_message_iter_get_arg_type(&keys) == DBUS_TYPE_DICT_ENTRY;
             dbus_message_iter_next(&keys)) {
            DBusMessageIter pair;
            dbus_message_iter_recurse(&keys, &pair);
            if (dbus_message_iter_get_arg_type(&pair) != DBUS_TYPE_STRING)
                return std::nullopt;
            const char *key = nullptr;
            dbus_message_iter_get_basic(&pair, &key);
            if (!dbus_message_iter_next(&pair)
                || dbus_message_iter_get_arg_type(&pair) != DBUS_TYPE_VARIANT)
                return std::nullopt;
            values.insert(QString::fromUtf8(key), ValueOf(&pair));
        }
    }
    return result;
}

// Asks the portal on a session bus connection of its own (libdbus, which QtDBus maps already),
// as Qt's own connection is made only with the application object, and this runs beside it.
std::optional<GnomeSettings> ReadGnomeSettings()
{
    dbus_threads_init_default();
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return std::nullopt;
    }
    // A private connection ends the process when the bus goes away, unless told otherwise.
    dbus_connection_set_exit_on_disconnect(bus, false);
    std::optional<GnomeSettings> settings;
    if (DBusMessage *call =
            dbus_message_new_method_call(PortalService, PortalPath, PortalSettings, "ReadAll")) {
        const char *names[] = {"org.gnome.desktop.interface", "org.gnome.desktop.a11y.interface",
                               "org.freedesktop.appearance"};
        const char **list = names;
        if (dbus_message_append_args(call, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &list,
                                     int(std::size(names)), DBUS_TYPE_INVALID)) {
            if (DBusMessage *reply =
                    dbus_connection_send_with_reply_and_block(bus, call, PortalTimeoutMs, &error)) {
                if (const auto namespaces = NamespacesOf(reply))
                    settings = SettingsOfNamespaces(*namespaces);
                dbus_message_unref(reply);
            }
        }
        dbus_message_unref(call);
    }
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return settings;
}

// The portal's changes as they come, and once what it holds now: what changed since the start's
// reading is told by no signal.
class PortalListener : public QObject
{
    Q_OBJECT

public:
    using Changed = std::function<void(const QString &, const QString &, const QVariant &)>;

    PortalListener(Changed changed, QObject *owner) : QObject(owner), changed(std::move(changed))
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The values come with the signal: taken only from the portal's own connection, which
        // QtDBus follows by its name. QtDBus 6.4 takes the slot by name.
        bus.connect(QLatin1StringView(PortalService), QLatin1StringView(PortalPath),
                    QLatin1StringView(PortalSettings), QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1StringView(PortalService), QLatin1StringView(PortalPath),
            QLatin1StringView(PortalSettings), QStringLiteral("ReadAll"));
        call << QStringList{QStringLiteral("org.gnome.desktop.interface"),
                            QStringLiteral("org.gnome.desktop.a11y.interface"),
                            QStringLiteral("org.freedesktop.appearance")};
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, PortalTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher *answer) {
                    answer->deleteLater();
                    const QDBusMessage reply = answer->reply();
                    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                        return;
                    readAll(reply.arguments().constFirst());
                });
    }

private Q_SLOTS:
    void settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
    {
        changed(nameSpace, key, value.variant());
    }

private:
    // ReadAll's a{sa{sv}}, each value told as a change.
    void readAll(const QVariant &answer)
    {
        if (answer.userType() != qMetaTypeId<QDBusArgument>())
            return;
        const QDBusArgument argument = answer.value<QDBusArgument>();
        if (argument.currentSignature() != u"a{sa{sv}}")
            return;
        argument.beginMap();
        while (!argument.atEnd()) {
            QString nameSpace;
            QVariantMap values;
            argument.beginMapEntry();
            argument >> nameSpace >> values;
            argument.endMapEntry();
            for (auto value = values.cbegin(); value != values.cend(); ++value)
                changed(nameSpace, value.key(), value.value());
        }
        argument.endMap();
    }

    Changed changed;
};

} // namespace

bool IsGnomeDesktop(const char *currentDesktop)
{
    if (!currentDesktop)
        return false;
    // Qt compares the names in upper case.
    const QStringList names = QString::fromLocal8Bit(currentDesktop).split(u':');
    return names.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

bool ThemeIsAsked(int argc, const char *const *argv, const char *platformTheme,
                  const char *currentDesktop)
{
    return ThemeIsNamed(argc, argv, platformTheme) || !IsGnomeDesktop(currentDesktop);
}

GnomeSettings SettingsOfNamespaces(const QMap<QString, QVariantMap> &namespaces)
{
    GnomeSettings settings;
    for (auto space = namespaces.cbegin(); space != namespaces.cend(); ++space) {
        for (auto key = space->cbegin(); key != space->cend(); ++key)
            ChangeSetting(settings, space.key(), key.key(), key.value());
    }
    return settings;
}

bool ChangeSetting(GnomeSettings &settings, const QString &nameSpace, const QString &key,
                   const QVariant &value)
{
    if (nameSpace == u"org.gnome.desktop.interface") {
        QString *text = key == u"font-name"      ? &settings.fontName
                        : key == u"color-scheme" ? &settings.colorScheme
                        : key == u"gtk-theme"    ? &settings.gtkTheme
                                                 : nullptr;
        if (text)
            *text = value.toString();
        return text;
    }
    if (nameSpace == u"org.freedesktop.appearance" && key == u"color-scheme") {
        settings.prefersDark = value.toUInt() == 1;
        return true;
    }
    if (nameSpace == u"org.gnome.desktop.a11y.interface" && key == u"high-contrast") {
        settings.highContrast = value.toBool();
        return true;
    }
    return false;
}

GnomeStyle StyleOf(const GnomeSettings &settings)
{
    // GTK 3 programs go dark with a dark theme whatever the colour scheme says.
    const bool dark = settings.colorScheme == u"prefer-dark" || settings.prefersDark
                      || settings.gtkTheme.endsWith(u"-dark", Qt::CaseInsensitive);
    if (settings.highContrast)
        return dark ? GnomeStyle::HighContrastDark : GnomeStyle::HighContrast;
    return dark ? GnomeStyle::Dark : GnomeStyle::Light;
}

std::optional<QFont> FontOfDescription(const QString &description, const QFont &base)
{
    QStringList words = description.split(u' ', Qt::SkipEmptyParts);
    // Font variations ("@wght=500") come last; Qt 6.4 has no way to set them.
    if (!words.isEmpty() && words.constLast().startsWith(u'@'))
        words.removeLast();
    QFont font = base;
    bool sized = false;
    if (!words.isEmpty()) {
        QString size = words.constLast();
        const bool pixels = size.endsWith(u"px");
        if (pixels)
            size.chop(2);
        bool isNumber = false;
        const double value = size.toDouble(&isNumber);
        if (isNumber) {
            if (!SizeIsOffered(pixels ? value * PointsPerPixel : value))
                return std::nullopt;
            if (pixels)
                font.setPixelSize(qRound(value));
            else
                font.setPointSizeF(value);
            sized = true;
            words.removeLast();
        }
    }
    // Style words are read from the end, as Pango does, so that a family may hold such a word.
    while (!words.isEmpty() && ApplyStyleWord(words.constLast(), font))
        words.removeLast();
    QStringList families;
    for (const QString &family : words.join(u' ').split(u',')) {
        if (!family.trimmed().isEmpty())
            families.append(family.trimmed());
    }
    if (families.isEmpty() && !sized)
        return std::nullopt;
    if (!families.isEmpty())
        font.setFamilies(families);
    return font;
}

QPalette PaletteOf(GnomeStyle style, const QPalette &standard)
{
    switch (style) {
    case GnomeStyle::Light:
        return standard;
    case GnomeStyle::Dark:
        // GNOME's dark style: its window colour, its fill of entries and buttons, white text; the
        // selection in the blue of GNOME's dark GTK theme, where white text stands out as it
        // should. Qt's Fusion draws the frames of entries and options a shade darker than the
        // window, so on a dark window the fill is what shows them.
        return PaletteOfColours({.window = QColor(0x24, 0x24, 0x24),
                                 .windowText = Qt::white,
                                 .base = QColor(0x3a, 0x3a, 0x3a),
                                 .text = Qt::white,
                                 .button = QColor(0x3a, 0x3a, 0x3a),
                                 .buttonText = Qt::white,
                                 .highlight = QColor(0x15, 0x53, 0x9e),
                                 .highlightedText = Qt::white,
                                 .link = QColor(0x78, 0xae, 0xed)},
                                false);
    case GnomeStyle::HighContrast:
        return PaletteOfColours({.window = Qt::white,
                                 .windowText = Qt::black,
                                 .base = Qt::white,
                                 .text = Qt::black,
                                 .button = Qt::white,
                                 .buttonText = Qt::black,
                                 .highlight = QColor(0x0d, 0x3c, 0x80),
                                 .highlightedText = Qt::white,
                                 .link = QColor(0x0d, 0x3c, 0x80)},
                                true);
    case GnomeStyle::HighContrastDark:
        // Entries and buttons filled in the grey that stands out from black as a control's
        // edge should (3:1) and holds white text as high contrast does (7:1).
        return PaletteOfColours({.window = Qt::black,
                                 .windowText = Qt::white,
                                 .base = QColor(0x59, 0x59, 0x59),
                                 .text = Qt::white,
                                 .button = QColor(0x59, 0x59, 0x59),
                                 .buttonText = Qt::white,
                                 .highlight = QColor(0x99, 0xc1, 0xf1),
                                 .highlightedText = Qt::black,
                                 .link = QColor(0x99, 0xc1, 0xf1)},
                                true);
    }
    return standard;
}

GnomeSettingsReading::GnomeSettingsReading(int argc, char **argv)
{
    if (ThemeIsAsked(argc, argv, std::getenv("QT_QPA_PLATFORMTHEME"),
                     std::getenv("XDG_CURRENT_DESKTOP")))
        return;
    // Qt 6.4.2 tries every theme plugin its desktop list names before any theme of its own, and
    // under GNOME that list begins with the GTK theme, even where QT_QPA_PLATFORMTHEME names
    // Qt's own "gnome" theme. Not aware of the desktop, Qt takes the theme it takes on X11 alone;
    // the font and the colours, all these windows take from a theme, come from GNOME's settings.
    QGuiApplication::setDesktopSettingsAware(false);
    takingLook = true;
    // Asked beside Qt's start rather than once the application object is there, so that the
    // first content comes sooner under GNOME (bench/README.md, "Each device"). libdbus waits
    // without end for a bus that takes the connection and never speaks, in its authentication
    // and in Hello: the thread is left to it at the bound.
    reading.emplace(std::chrono::milliseconds(PortalTimeoutMs), ReadGnomeSettings);
}

void GnomeSettingsReading::follow()
{
    if (!reading)
        return;
    settings = reading->take();
    reading.reset();
    ownFont = QApplication::font();
    ownPalette = QApplication::palette();
    if (settings)
        apply();
}

void GnomeSettingsReading::apply()
{
    ApplyLook(FontOfDescription(settings->fontName, ownFont).value_or(ownFont),
              PaletteOf(StyleOf(*settings), ownPalette));
}

void GnomeSettingsReading::keepFollowing()
{
    if (!takingLook)
        return;
    if (!settings)
        settings.emplace();
    new PortalListener(
        [this](const QString &nameSpace, const QString &key, const QVariant &value) {
            if (ChangeSetting(*settings, nameSpace, key, value))
                apply();
        },
        qApp);
}

#include "gnomesettings.moc"
