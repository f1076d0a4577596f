#include "desktoplook.h"

#include "boundedanswer.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QPixmapCache>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr qreal SmallestOfferedPoints = 4, LargestOfferedPoints = 144;

// The family Qt's generic and KDE themes give where no desktop names a font: no font of its own,
// but fontconfig's name for its sans-serif fonts.
constexpr char QtOwnFamily[] = "Sans Serif";

// As long as the start waits for the portal: a bus that answers does in milliseconds.
constexpr std::chrono::milliseconds BusBound{1000};

// The kdeglobals files of the folders, each key read from the first that has it, as Qt's KDE
// theme reads them.
class KdeGlobals
{
public:
    explicit KdeGlobals(const QStringList &folders)
    {
        for (const QString &folder : folders) {
            const QString path = folder + QStringLiteral("/kdeglobals");
            if (QFileInfo(path).isReadable())
                files.push_back(std::make_unique<QSettings>(path, QSettings::IniFormat));
        }
    }

    QVariant value(const QString &key) const
    {
        for (const auto &file : files) {
            const QVariant value = file->value(key);
            if (value.isValid())
                return value;
        }
        return {};
    }

    // A colour is three numbers, red, green and blue.
    std::optional<QColor> colour(const char *key) const
    {
        const QStringList values =
            value(QStringLiteral("Colors:") + QLatin1StringView(key)).toStringList();
        if (values.size() != 3)
            return std::nullopt;
        return QColor(values[0].toInt(), values[1].toInt(), values[2].toInt());
    }

private:
    std::vector<std::unique_ptr<QSettings>> files;
};

// KDE writes a font as QFont::toString does; QSettings hands it back cut at its commas.
std::optional<QFont> KdeFont(const QVariant &value)
{
    QString family, description;
    if (value.userType() == QMetaType::QStringList) {
        const QStringList parts = value.toStringList();
        if (parts.isEmpty())
            return std::nullopt;
        family = parts.first();
        description = parts.join(u',');
    } else {
        family = description = value.toString();
    }
    if (description.isEmpty())
        return std::nullopt;
    QFont font(family);
    if (!font.fromString(description))
        return std::nullopt;
    return font;
}

QPalette KdePalette(const KdeGlobals &globals, const QPalette &standard)
{
    const std::optional<QColor> button = globals.colour("Button/BackgroundNormal");
    if (!button) {
        // KDE's own default window and button, from which Qt works out every role.
        QPalette palette(QColor(223, 220, 217), QColor(214, 210, 208));
        return palette.resolve(standard);
    }
    QPalette palette = standard;
    palette.setColor(QPalette::Button, *button);
    const struct
    {
        QPalette::ColorRole role;
        const char *key;
    } roles[] = {
        {.role = QPalette::Window, .key = "Window/BackgroundNormal"},
        {.role = QPalette::Text, .key = "View/ForegroundNormal"},
        {.role = QPalette::WindowText, .key = "Window/ForegroundNormal"},
        {.role = QPalette::Base, .key = "View/BackgroundNormal"},
        {.role = QPalette::Highlight, .key = "Selection/BackgroundNormal"},
        {.role = QPalette::HighlightedText, .key = "Selection/ForegroundNormal"},
        {.role = QPalette::AlternateBase, .key = "View/BackgroundAlternate"},
        {.role = QPalette::ButtonText, .key = "Button/ForegroundNormal"},
        {.role = QPalette::Link, .key = "View/ForegroundLink"},
        {.role = QPalette::LinkVisited, .key = "View/ForegroundVisited"},
        {.role = QPalette::ToolTipBase, .key = "Tooltip/BackgroundNormal"},
        {.role = QPalette::ToolTipText, .key = "Tooltip/ForegroundNormal"},
    };
    for (const auto &entry : roles) {
        if (const std::optional<QColor> colour = globals.colour(entry.key))
            palette.setColor(entry.role, *colour);
    }
    // The shades of the button colour Qt gives the bevels and the disabled texts, lighter or
    // darker by how light the button is.
    const bool light = button->value() > 128;
    const QColor dark = button->darker(light ? 200 : 50);
    const QColor dark150 = button->darker(light ? 150 : 75);
    const QColor light150 = button->lighter(light ? 150 : 75);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, dark);
    for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
        palette.setColor(QPalette::Disabled, role, *button);
    palette.setColor(QPalette::Disabled, QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, dark150);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, light150);
    palette.setColor(QPalette::Light, button->lighter(light ? 200 : 50));
    palette.setColor(QPalette::Midlight, light150);
    palette.setColor(QPalette::Mid, dark150);
    palette.setColor(QPalette::Dark, dark);
    return palette;
}

// What kdeglobals says, applied: KDE's settings programs write it before they send any of the
// signals below.
class KdeFollower : public QObject
{
    Q_OBJECT

public:
    explicit KdeFollower(QObject *owner) : QObject(owner) {}

public Q_SLOTS:
    void changed()
    {
        const KdeLook look = ReadKdeGlobals(
            QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation),
            QApplication::style()->standardPalette());
        ApplyLook(look.font, look.palette);
    }
};

} // namespace

QFont QtOwnFont()
{
    return QFont(QLatin1StringView(QtOwnFamily), 9);
}

std::string StandInForQtOwnFamily()
{
    // The pattern Qt sorts the fonts by: the family, upright, in the user's language.
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(QtOwnFamily));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    if (FcPattern *defaults = FcPatternCreate()) {
        FcDefaultSubstitute(defaults);
        FcChar8 *language = nullptr;
        if (FcPatternGetString(defaults, FC_LANG, 0, &language) == FcResultMatch)
            FcPatternAddString(pattern, FC_LANG, language);
        FcPatternDestroy(defaults);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    std::string family;
    FcChar8 *matched = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch) {
        // A preferred family's place in the list decides between fonts; among the others ties
        // are broken by the order fonts are found in, which sorting need not keep.
        FcChar8 *preferred = nullptr;
        for (int i = 0; family.empty()
             && FcPatternGetString(pattern, FC_FAMILY, i, &preferred) == FcResultMatch;
             ++i) {
            if (FcStrCmpIgnoreCase(preferred, matched) == 0)
                family = reinterpret_cast<const char *>(matched);
        }
    }
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

QFont WithStandIn(const QFont &font, const std::string &family)
{
    if (family.empty() || font.families().value(0) != QLatin1StringView(QtOwnFamily))
        return font;
    QFont standIn = font;
    standIn.setFamilies({QString::fromStdString(family)});
    return standIn;
}

bool SizeIsOffered(qreal points)
{
    // Written so that not-a-number is refused too.
    return points >= SmallestOfferedPoints && points <= LargestOfferedPoints;
}

bool SizeIsOffered(const QFont &font)
{
    if (font.pixelSize() > 0)
        return SizeIsOffered(font.pixelSize() * PointsPerPixel);
    return SizeIsOffered(font.pointSizeF());
}

void ApplyLook(const QFont &font, const QPalette &palette)
{
    if (!(QApplication::font() == font))
        QApplication::setFont(font);
    if (!(QApplication::palette() == palette)) {
        QApplication::setPalette(palette);
        // What the style drew is cached by the palette's serial number, which a new palette
        // changes: none of it is drawn again (bench/README.md, "Following the desktop's look").
        QPixmapCache::clear();
    }
}

bool ThemeIsNamed(int argc, const char *const *argv, const char *platformTheme)
{
    if (platformTheme && *platformTheme)
        return true;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platformtheme" || argument == "--platformtheme")
            return true;
    }
    return false;
}

bool QtTakesKdeTheme(int argc, const char *const *argv, const char *platformTheme,
                     const char *currentDesktop, const char *kdeSessionVersion)
{
    return !ThemeIsNamed(argc, argv, platformTheme) && currentDesktop
           && QString::fromLocal8Bit(currentDesktop).compare(u"KDE", Qt::CaseInsensitive) == 0
           && kdeSessionVersion && QByteArray(kdeSessionVersion).toInt() >= 5;
}

KdeLook ReadKdeGlobals(const QStringList &folders, const QPalette &standard)
{
    const KdeGlobals globals(folders);
    // Every role set, so that none is filled in from the palette Qt's theme read at start.
    const QPalette read = KdePalette(globals, standard);
    QPalette palette = read;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setBrush(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                             read.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role)));
    }
    KdeLook look{.font = QtOwnFont(), .palette = palette};
    if (const std::optional<QFont> font = KdeFont(globals.value(QStringLiteral("font")));
        font && SizeIsOffered(*font))
        look.font = *font;
    return look;
}

bool SessionBusAnswers()
{
    BoundedAnswer<bool> connected(BusBound, [] {
        return std::optional<bool>(QDBusConnection::sessionBus().isConnected());
    });
    return connected.take().value_or(false);
}

void FollowKde(QObject *owner)
{
    auto *follower = new KdeFollower(owner);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // What KDE sends when its settings change, from whichever program changed them: KConfig's
    // notice of changed keys (plasma-apply-colorscheme, the colours page, kwriteconfig5
    // --notify), the palette's or font's change (plasma-apply-colorscheme sends it with the
    // first), and the fonts page's own. Any of them only has kdeglobals read again, so none is
    // taken from a sender named in advance: there is none. QtDBus 6.4 takes the slot by name.
    const struct
    {
        const char *path, *interface, *signal;
    } notices[] = {
        {.path = "/kdeglobals", .interface = "org.kde.kconfig.notify", .signal = "ConfigChanged"},
        {.path = "/KGlobalSettings", .interface = "org.kde.KGlobalSettings",
         .signal = "notifyChange"},
        {.path = "/KDEPlatformTheme", .interface = "org.kde.KDEPlatformTheme",
         .signal = "refreshFonts"},
    };
    for (const auto &notice : notices)
        bus.connect(QString(), QLatin1StringView(notice.path), QLatin1StringView(notice.interface),
                    QLatin1StringView(notice.signal), follower, SLOT(changed()));
    // What changed between Qt's reading at start and now.
    follower->changed();
}

#include "desktoplook.moc"
