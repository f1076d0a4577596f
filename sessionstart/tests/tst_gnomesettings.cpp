// GNOME's look without Qt's GTK theme: how the settings are read into a font and a style, and,
// in a session of the test's own (with_gnome_session.sh: an X server, a session bus with the
// desktop portal and dconf, GNOME's keys set with gsettings), what the real programs show and
// which theme they load. "probe" as the first argument makes this program the start itself,
// with a window that reports the font and theme it got.
#include "desktopsetups.h"
#include "desktoplook.h"
#include "gnomesettings.h"
#include "nowarnings.h"
#include "screenshots.h"
#include "silentserver.h"
#include "sessionruns.h"
#include "sessionstart.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <string_view>

// Registers GnomeStyle with Qt's meta types, through which a test table stores its cells; the
// columns of that type in choosesStyle_data and paletteStandsOut_data are read back with QFETCH.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(GnomeStyle)

namespace {

// Whether Qt's GTK theme, and with it GTK, is in this process or the one `pid` names.
bool GtkMapped(const QString &maps)
{
    QFile file(maps);
    // A file that cannot be opened counts as no GTK, so the process it belongs to has to be alive
    // when it is read.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // The slash ties the match to the start of a file name, and stopping at ".so" lets a version
    // follow, as in libgtk-3.so.0.
    return text.contains("/libqgtk3.so") || text.contains("/libgtk-3.so");
}

// The start's window for "probe": it prints the application's font (the family it is found as,
// and its size, weight and slant as asked) and whether GTK is mapped, and ends the program.
class Probe : public QWidget
{
protected:
    void showEvent(QShowEvent *) override
    {
        const QFont font = QApplication::font();
        // One line of five fields: family, points, weight, italic and GTK, the last two as 0 or 1,
        // for instance "Cantarell|11|400|0|0". boundsTheBus and takesGnomeFont split it at the
        // bars and read the fields by position, so a change of order or number has to be made
        // there too.
        std::printf("%s\n",
                    QStringList{QFontInfo(font).family(), QString::number(font.pointSizeF()),
                                QString::number(font.weight()), QString::number(int(font.italic())),
                                QString::number(int(GtkMapped(QStringLiteral("/proc/self/maps"))))}
                        .join(u'|')
                        .toUtf8()
                        .constData());
        // Into a pipe, stdout is buffered in full; the flush sends the line off before the program
        // begins to end.
        std::fflush(stdout);
        // RunProgram shows the window before it enters app.exec(), and a quit with no event loop
        // running has no effect. The timer of zero leaves it to the loop's first turn.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

// The desktop and the theme the user asked for; empty: unset.
QProcessEnvironment SessionEnvironment(const QString &desktop, const QString &theme)
{
    // The test session's own variables, such as the display and the bus address, have to reach the
    // program, so the environment is a changed copy and not a new one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // As in a session on X11: Qt picks the platform itself.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Removed before the inserts below, so that an empty argument leaves the variable truly unset,
    // whatever the test itself was started with.
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    if (!desktop.isEmpty())
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    if (!theme.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), theme);
    return environment;
}

// Owns one started program for the length of a scope. QVERIFY and QCOMPARE return from the test on
// failure, and the destructor then still ends the program; followsGnomeStyle and refusesFontSizes
// rely on it on success too, as the real programs do not quit by themselves there.
class Program
{
public:
    ~Program()
    {
        // Asked to end first, and killed only after five seconds without an end. The wait after
        // that collects the killed process, as a QProcess destroyed while its program runs writes
        // a warning; where the program has already ended it returns at once.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(5000);
        }
    }
    QProcess process;
};

// Where each window shows a text on a background of the style's: the fee window's heading
// "Character's Names" on the window itself, the boost window's entry "CURRENT HP" (its captions
// stand on a dark panel in every style), inside its frame. Pixels at scale 1.
// In the window's first frame, which grows with the font as the whole layout does (Cantarell 11
// under GNOME: 11/9 of the designed size).
QRect TextOnStyle(const QString &program, QSize frame)
{
    const bool fee = program == u"rostertally";
    // The width alone gives the scale for both directions, so the layout has to grow evenly. A fee
    // frame 660 wide gives 660 / 528 = 1.25, and the heading's place becomes 280, 50 with a size
    // of 121 by 21. Any name other than rostertally is taken for the boost window.
    const qreal scale = qreal(frame.width()) / (fee ? 528 : 608);
    const QRectF designed = fee ? QRectF(224, 40, 97, 17) : QRectF(203, 139, 67, 13);
    return QRectF(designed.topLeft() * scale, designed.size() * scale).toRect();
}

} // namespace

// Qt Test pairs each slot with the one ending in _data: that one fills a table, and the slot then
// runs once for each row. Most of the slots up to paletteStandsOut, and the KDE one, call the
// functions directly; the others start a program and judge it from outside by its output or its
// first frame.
class GnomeSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each row, not once for the whole class.
    void init() { FailOnAnyWarning(); }

    void readsFontDescription_data();
    void readsFontDescription();
    void choosesStyle_data();
    void choosesStyle();
    void leavesThemeAsked_data();
    void leavesThemeAsked();
    void paletteStandsOut_data();
    void paletteStandsOut();
    void boundsTheBus_data();
    void boundsTheBus();
    void followsKdeWhereQtTakesItsTheme_data();
    void followsKdeWhereQtTakesItsTheme();

    // In the session of with_gnome_session.sh.
    void takesGnomeFont_data();
    void takesGnomeFont();
    void followsGnomeStyle_data();
    void followsGnomeStyle();
    void refusesFontSizes_data();
    void refusesFontSizes();
};

void GnomeSettingsTest::readsFontDescription_data()
{
    QTest::addColumn<QString>("description");
    // Where this is false, readsFontDescription stops after checking that no font came back, so
    // the remaining cells of such a row are only there to fill the columns.
    QTest::addColumn<bool>("read"); // false: the description names no font
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<qreal>("points"); // 0: the base's size
    QTest::addColumn<int>("pixels"); // 0: not in pixels
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("stretch");

    const QStringList base{QStringLiteral("Base Family")};
    const int normal = QFont::Normal, upright = QFont::StyleNormal, unstretched = QFont::AnyStretch;
    QTest::newRow("GNOME's default") << "Cantarell 11" << true << QStringList{"Cantarell"} << 11.0
                                     << 0 << normal << upright << unstretched;
    QTest::newRow("family of two words") << "Noto Sans 10" << true << QStringList{"Noto Sans"}
                                         << 10.0 << 0 << normal << upright << unstretched;
    QTest::newRow("fractional size") << "DejaVu Sans 9.5" << true << QStringList{"DejaVu Sans"}
                                     << 9.5 << 0 << normal << upright << unstretched;
    QTest::newRow("bold italic") << "Noto Sans Bold Italic 12" << true << QStringList{"Noto Sans"}
                                 << 12.0 << 0 << int(QFont::Bold) << int(QFont::StyleItalic)
                                 << unstretched;
    // Two style words in a row, weight and then stretch, both leave the family's name.
    QTest::newRow("hyphenated weight and stretch")
        << "DejaVu Sans Semi-Bold Condensed 9" << true << QStringList{"DejaVu Sans"} << 9.0 << 0
        << int(QFont::DemiBold) << upright << int(QFont::Condensed);
    QTest::newRow("weight without hyphen, any case")
        << "Cantarell extrabold 11" << true << QStringList{"Cantarell"} << 11.0 << 0
        << int(QFont::ExtraBold) << upright << unstretched;
    QTest::newRow("light and oblique")
        << "Noto Sans Light Oblique 10" << true << QStringList{"Noto Sans"} << 10.0 << 0
        << int(QFont::Light) << int(QFont::StyleOblique) << unstretched;
    QTest::newRow("size in pixels") << "Cantarell 15px" << true << QStringList{"Cantarell"} << 0.0
                                    << 15 << normal << upright << unstretched;
    QTest::newRow("list of families") << "Cantarell,Noto Sans, DejaVu Sans 11" << true
                                      << QStringList{"Cantarell", "Noto Sans", "DejaVu Sans"}
                                      << 11.0 << 0 << normal << upright << unstretched;
    QTest::newRow("family ending in a comma") << "Cantarell, 11" << true << QStringList{"Cantarell"}
                                              << 11.0 << 0 << normal << upright << unstretched;
    // Pango takes a word it does not know as the family's, and only style words at the end.
    QTest::newRow("unknown word stays in the family")
        << "Noto Sans Display 10" << true << QStringList{"Noto Sans Display"} << 10.0 << 0 << normal
        << upright << unstretched;
    // Seen from the end, "Italic" is a style word and "Face" is not, so the style stops there:
    // "Bold" in front of it belongs to the family and the weight stays normal.
    QTest::newRow("style word inside the family")
        << "Bold Face Italic 10" << true << QStringList{"Bold Face"} << 10.0 << 0 << normal
        << int(QFont::StyleItalic) << unstretched;
    // The variation is dropped and not applied: the weight expected is normal, not 600.
    QTest::newRow("variations after the size")
        << "Cantarell 11 @wght=600" << true << QStringList{"Cantarell"} << 11.0 << 0 << normal
        << upright << unstretched;
    // Zero points stand for the base's size, which the test sets to 7.5.
    QTest::newRow("family alone") << "Cantarell" << true << QStringList{"Cantarell"} << 0.0 << 0
                                  << normal << upright << unstretched;
    // A size is enough for a description to count, with the family taken from the base; a style
    // word alone, as in the row "style alone", is not.
    QTest::newRow("size alone") << "13" << true << base << 13.0 << 0 << normal << upright
                                << unstretched;
    QTest::newRow("empty") << "" << false << base << 0.0 << 0 << normal << upright << unstretched;
    QTest::newRow("blanks") << "   " << false << base << 0.0 << 0 << normal << upright
                            << unstretched;
    QTest::newRow("style alone") << "Bold" << false << base << 0.0 << 0 << normal << upright
                                 << unstretched;
    // The sizes desktops offer, from 4 to 144 points; what lies outside is refused whole.
    QTest::newRow("4 points") << "Sans 4" << true << QStringList{"Sans"} << 4.0 << 0 << normal
                              << upright << unstretched;
    QTest::newRow("144 points") << "Sans 144" << true << QStringList{"Sans"} << 144.0 << 0
                                << normal << upright << unstretched;
    // The limits in pixels fit the ones in points at 96 dots per inch: 4 points are 5.33 pixels,
    // so 6 is taken and 5 refused, and 144 points are 192 pixels, so 193 is refused below.
    QTest::newRow("6 pixels") << "Sans 6px" << true << QStringList{"Sans"} << 0.0 << 6 << normal
                              << upright << unstretched;
    // Values just outside the limits (3.9, 145, 5px, 193px), zero and a negative one, words that a
    // number parser may accept (inf, nan), and sizes at the ends of what a double holds. 1e10
    // pixels would not fit an int. None of them is to be clamped: the whole description is
    // refused, family included.
    for (const char *hostile : {"Sans 0.3", "Sans 0.1", "Sans 1e-300", "Sans 3.9", "Sans 0",
                                "Sans -5", "Sans 145", "Sans inf", "Sans nan", "Sans 1e308",
                                "Sans 2e9", "Sans 5px", "Sans 1e10px", "Sans 193px"})
        QTest::addRow("refused: %s", hostile)
            << hostile << false << base << 0.0 << 0 << normal << upright << unstretched;
}

void GnomeSettingsTest::readsFontDescription()
{
    QFETCH(QString, description);
    QFETCH(bool, read);
    QFETCH(QStringList, families);
    QFETCH(qreal, points);
    QFETCH(int, pixels);
    QFETCH(int, weight);
    QFETCH(int, style);
    QFETCH(int, stretch);

    QFont base(QStringLiteral("Base Family"));
    // No row asks for 7.5 points, so a size taken over from the base cannot be mistaken for one
    // read from the description.
    base.setPointSizeF(7.5);
    const std::optional<QFont> font = FontOfDescription(description, base);
    QCOMPARE(font.has_value(), read);
    if (!font)
        return;
    QCOMPARE(font->families(), families);
    // A QFont holds its size either in points or in pixels and answers -1 for the other, so only
    // the one the row names is compared.
    if (pixels > 0) {
        QCOMPARE(font->pixelSize(), pixels);
    } else {
        QCOMPARE(font->pointSizeF(), points > 0 ? points : base.pointSizeF());
    }
    QCOMPARE(int(font->weight()), weight);
    QCOMPARE(int(font->style()), style);
    QCOMPARE(font->stretch(), stretch);
}

void GnomeSettingsTest::choosesStyle_data()
{
    // Two questions decide the style: high contrast picks the pair of styles, and darkness picks
    // within it. Dark comes from any one of three sources: the colour scheme, the theme's name or
    // the portal.
    QTest::addColumn<QString>("colorScheme");
    QTest::addColumn<QString>("gtkTheme");
    QTest::addColumn<bool>("portalPrefersDark");
    QTest::addColumn<bool>("highContrast");
    QTest::addColumn<GnomeStyle>("style");

    QTest::newRow("default") << "default"
                             << "Adwaita" << false << false << GnomeStyle::Light;
    QTest::newRow("prefer-light") << "prefer-light"
                                  << "Adwaita" << false << false << GnomeStyle::Light;
    QTest::newRow("prefer-dark") << "prefer-dark"
                                 << "Adwaita" << false << false << GnomeStyle::Dark;
    QTest::newRow("dark theme") << "default"
                                << "Adwaita-dark" << false << false << GnomeStyle::Dark;
    QTest::newRow("dark theme in capitals") << "default"
                                            << "Arc-Dark" << false << false << GnomeStyle::Dark;
    // The sources are not weighed against each other: a dark theme wins although the scheme asks
    // for light.
    QTest::newRow("dark theme over prefer-light")
        << "prefer-light"
        << "Adwaita-dark" << false << false << GnomeStyle::Dark;
    // Only a name that ends in "-dark", in any case, means a dark theme; the word at the start of
    // a name does not.
    QTest::newRow("dark in the middle of a name")
        << "default"
        << "Darkish-Blue" << false << false << GnomeStyle::Light;
    // The portal's preference is enough by itself to make the style dark.
    QTest::newRow("portal's appearance alone") << ""
                                               << "" << true << false << GnomeStyle::Dark;
    QTest::newRow("nothing said") << ""
                                  << "" << false << false << GnomeStyle::Light;
    QTest::newRow("high contrast") << "default"
                                   << "Adwaita" << false << true << GnomeStyle::HighContrast;
    QTest::newRow("high contrast, prefer-dark")
        << "prefer-dark"
        << "Adwaita" << false << true << GnomeStyle::HighContrastDark;
    QTest::newRow("high contrast, dark theme")
        << "default"
        << "Adwaita-dark" << false << true << GnomeStyle::HighContrastDark;
}

void GnomeSettingsTest::choosesStyle()
{
    QFETCH(QString, colorScheme);
    QFETCH(QString, gtkTheme);
    QFETCH(bool, portalPrefersDark);
    QFETCH(bool, highContrast);
    QFETCH(GnomeStyle, style);

    // Designated initializers have to follow the order in which the struct declares its members,
    // so a reordering there has to be repeated here.
    QCOMPARE(StyleOf({.fontName = {},
                      .colorScheme = colorScheme,
                      .gtkTheme = gtkTheme,
                      .prefersDark = portalPrefersDark,
                      .highContrast = highContrast}),
             style);
}

void GnomeSettingsTest::leavesThemeAsked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platformTheme"); // QT_QPA_PLATFORMTHEME; empty: unset
    QTest::addColumn<QString>("currentDesktop"); // XDG_CURRENT_DESKTOP; empty: unset
    // True where the theme is left to Qt: the user has named one, by variable or argument, or the
    // desktop is not GNOME.
    QTest::addColumn<bool>("asked");

    const QStringList none;
    QTest::newRow("GNOME") << none << ""
                           << "GNOME" << false;
    QTest::newRow("GNOME among others") << none << ""
                                        << "ubuntu:GNOME" << false;
    QTest::newRow("GNOME in lower case") << none << ""
                                         << "gnome" << false;
    // XDG_CURRENT_DESKTOP is a list split at colons, and one entry that is GNOME is enough, at
    // whichever place it stands.
    QTest::newRow("GNOME Classic") << none << ""
                                   << "GNOME-Classic:GNOME" << false;
    QTest::newRow("GNOME, QT_QPA_PLATFORMTHEME=gtk3") << none << "gtk3"
                                                      << "GNOME" << true;
    QTest::newRow("GNOME, QT_QPA_PLATFORMTHEME=gnome") << none << "gnome"
                                                       << "GNOME" << true;
    QTest::newRow("GNOME, -platformtheme gtk3") << QStringList{"-platformtheme", "gtk3"} << ""
                                                << "GNOME" << true;
    // The option as the last word names nothing, so it does not count as a choice; nor may the
    // search for its value read past the end of the arguments.
    QTest::newRow("GNOME, -platformtheme without a name") << QStringList{"-platformtheme"} << ""
                                                          << "GNOME" << false;
    QTest::newRow("KDE") << none << ""
                         << "KDE" << true;
    QTest::newRow("XFCE") << none << ""
                          << "XFCE" << true;
    // An entry has to match as a whole: a search for the bare text "GNOME" would take this desktop
    // for GNOME's.
    QTest::newRow("a name holding GNOME") << none << ""
                                          << "X-GNOME-Like" << true;
    QTest::newRow("no desktop") << none << ""
                                << "" << true;
}

void GnomeSettingsTest::leavesThemeAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platformTheme);
    QFETCH(QString, currentDesktop);
    QFETCH(bool, asked);

    // The program's own name fills the first place, as in main's argv. The list owns the bytes
    // that argv points into, so it is filled before any pointer is taken and stays unchanged until
    // the call is over.
    QList<QByteArray> words{"program"};
    for (const QString &argument : arguments)
        words.append(argument.toUtf8());
    // Unlike main's argv this one has no null pointer after the last word, so the count passed
    // along is its only end.
    std::vector<const char *> argv;
    for (const QByteArray &word : words)
        argv.push_back(word.constData());
    const QByteArray theme = platformTheme.toUtf8(), desktop = currentDesktop.toUtf8();
    // An unset variable is passed as null, which is what getenv gives RunProgram for one.
    QCOMPARE(ThemeIsAsked(int(argv.size()), argv.data(),
                          platformTheme.isEmpty() ? nullptr : theme.constData(),
                          currentDesktop.isEmpty() ? nullptr : desktop.constData()),
             asked);
}

void GnomeSettingsTest::paletteStandsOut_data()
{
    QTest::addColumn<GnomeStyle>("style");
    QTest::addColumn<qreal>("contrast"); // the least, of every text on its background
    QTest::addColumn<qreal>("fields"); // the least, of entries against the window

    // WCAG's ratios: 4.5 for text, 7 for enhanced contrast, 3 for a control's edge. Qt's Fusion
    // frames entries a shade darker than the window: on a dark window only their fill shows
    // them, on a white one the frame does.
    QTest::newRow("dark") << GnomeStyle::Dark << 4.5 << 1.3;
    // A ratio of 1.0 is the lowest there is, so this row asks nothing of the entries' fill.
    QTest::newRow("high contrast") << GnomeStyle::HighContrast << 7.0 << 1.0;
    // The two figures leave little room. Against a black window 2.99 needs a fill of luminance
    // 0.0995 or more (0.1495 / 0.05), while even white text keeps a ratio of 7 only up to 0.1
    // (1.05 / 0.15). A slightly lighter or darker fill for entries breaks one or the other.
    QTest::newRow("high contrast, dark") << GnomeStyle::HighContrastDark << 7.0 << 2.99;
}

void GnomeSettingsTest::paletteStandsOut()
{
    QFETCH(GnomeStyle, style);
    QFETCH(qreal, contrast);
    QFETCH(qreal, fields);

    const QPalette palette = PaletteOf(style, QApplication::palette());
    QVERIFY(Contrast(palette.color(QPalette::Base), palette.color(QPalette::Window)) >= fields);
    // Each pair is a background and the text drawn on it; Link has none of its own and is read on
    // the window. A new role that PaletteOf colours is checked only once it is added here.
    const QPalette::ColorRole pairs[][2] = {
        {QPalette::Window, QPalette::WindowText},
        {QPalette::Base, QPalette::Text},
        {QPalette::Button, QPalette::ButtonText},
        {QPalette::Highlight, QPalette::HighlightedText},
        {QPalette::ToolTipBase, QPalette::ToolTipText},
        {QPalette::Window, QPalette::Link},
    };
    for (const auto &pair : pairs) {
        const qreal ratio = Contrast(palette.color(QPalette::Active, pair[0]),
                                     palette.color(QPalette::Active, pair[1]));
        QVERIFY2(ratio >= contrast, qPrintable(QStringLiteral("roles %1 and %2: %3")
                                                   .arg(int(pair[0]))
                                                   .arg(int(pair[1]))
                                                   .arg(ratio)));
    }
    // A disabled text is muted, and still there.
    const qreal disabled = Contrast(palette.color(QPalette::Disabled, QPalette::Window),
                                    palette.color(QPalette::Disabled, QPalette::WindowText));
    // The disabled text has to lie strictly between two ratios: above 1.5, so that it can still be
    // made out, and below that of the enabled text on the same window.
    QVERIFY(disabled > 1.5);
    QVERIFY(disabled
            < Contrast(palette.color(QPalette::Window), palette.color(QPalette::WindowText)));
    // A dark style is dark, a light one light.
    const bool dark = style != GnomeStyle::HighContrast;
    // Comparing two truth values checks both directions: a dark style has to stay below 0.2, and
    // the light one has to reach it. HighContrast is the only light style in the table, so a row
    // for GnomeStyle::Light would need the line above changed as well.
    QCOMPARE(Luminance(palette.color(QPalette::Window)) < 0.2, dark);
    QCOMPARE(Luminance(palette.color(QPalette::Base)) < 0.2, dark);
}

void GnomeSettingsTest::followsKdeWhereQtTakesItsTheme_data()
{
    QTest::addColumn<QString>("platformTheme"); // QT_QPA_PLATFORMTHEME; empty: unset
    QTest::addColumn<QString>("currentDesktop"); // XDG_CURRENT_DESKTOP; empty: unset
    QTest::addColumn<QString>("version"); // KDE_SESSION_VERSION; empty: unset
    // True only where three things hold together: no theme is named, the desktop is KDE as a whole
    // in any case, and the session version is one Qt has a theme for, here 5 and 6.
    QTest::addColumn<bool>("follows");

    QTest::newRow("Plasma 5") << ""
                              << "KDE"
                              << "5" << true;
    QTest::newRow("Plasma 6") << ""
                              << "KDE"
                              << "6" << true;
    QTest::newRow("kde in lower case") << ""
                                       << "kde"
                                       << "5" << true;
    // Qt takes its KDE theme only where the whole name is KDE's.
    QTest::newRow("KDE among others") << ""
                                      << "KDE:plasma"
                                      << "5" << false;
    QTest::newRow("no session version") << ""
                                        << "KDE"
                                        << "" << false;
    // The version's value counts, not just its presence: 4 is refused although the desktop is
    // KDE's.
    QTest::newRow("KDE 4") << ""
                           << "KDE"
                           << "4" << false;
    QTest::newRow("a theme named") << "gtk3"
                                   << "KDE"
                                   << "5" << false;
    // A session version does not make up for another desktop's name.
    QTest::newRow("GNOME") << ""
                           << "GNOME"
                           << "5" << false;
}

void GnomeSettingsTest::followsKdeWhereQtTakesItsTheme()
{
    QFETCH(QString, platformTheme);
    QFETCH(QString, currentDesktop);
    QFETCH(QString, version);
    QFETCH(bool, follows);

    // No arguments beyond the name, so a theme can be named here only through the variable.
    const char *argv[] = {"program"};
    const QByteArray theme = platformTheme.toUtf8(), desktop = currentDesktop.toUtf8(),
                     session = version.toUtf8();
    // Empty text becomes null, as getenv answers for an unset variable. The bytes come by
    // reference and the pointer leads into the caller's arrays, which therefore have to outlive
    // the call below.
    const auto orNull = [](const QString &text, const QByteArray &bytes) {
        return text.isEmpty() ? nullptr : bytes.constData();
    };
    QCOMPARE(QtTakesKdeTheme(1, argv, orNull(platformTheme, theme),
                             orNull(currentDesktop, desktop), orNull(version, session)),
             follows);
}

void GnomeSettingsTest::boundsTheBus_data()
{
    // The rows stop at different points of connecting: after the connection is taken, at the
    // connection itself, at the choice of transport, and at the reading of the address.
    QTest::addColumn<QString>("bus"); // "silent", "nobody" or an address
    QTest::newRow("a socket that takes the connection and never speaks") << "silent";
    QTest::newRow("a socket nobody listens on") << "nobody";
    QTest::newRow("an address of no transport") << "nowhere:path=/bus";
    QTest::newRow("an address that is not one") << "unix";
}

// Under GNOME, with a session bus that never answers or is not there, the start goes on with
// Qt's own font once the reading's bound has passed: the probe's window comes and reports it.
// Offscreen, as Qt's accessibility bridge would wait on such a bus without end on X11 and
// Wayland (docs/gnome.md).
void GnomeSettingsTest::boundsTheBus()
{
    QFETCH(QString, bus);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString socket = folder.filePath(QStringLiteral("bus"));
    // Held for the whole function, as the socket has to stay open while the probe runs. Being
    // declared after the folder, it is destroyed before the folder is removed.
    std::unique_ptr<SilentServer> server;
    if (bus == u"silent") {
        server = SilentServer::AtPath(socket);
        QVERIFY(server);
    }
    QProcessEnvironment environment = SessionEnvironment(QStringLiteral("GNOME"), {});
    // Set after SessionEnvironment, which takes this variable out.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // "silent" and "nobody" give the same path in the new folder; they differ only in whether a
    // server was put there above. The other rows' text is the address itself.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       bus == u"silent" || bus == u"nobody" ? QStringLiteral("unix:path=") + socket
                                                            : bus);
    Program probe;
    probe.process.setProcessEnvironment(environment);
    // The test starts its own executable again; main turns to the probe on this argument.
    probe.process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("probe")});
    // Far past the bound: a start that waits for the bus fails here.
    QVERIFY2(probe.process.waitForFinished(30000), "the window did not come");
    // waitForFinished also succeeds after a crash, and an exit code means something only after a
    // normal end, so the status is checked first.
    QCOMPARE(probe.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.process.exitCode(), 0);
    const QStringList got =
        QString::fromUtf8(probe.process.readAllStandardOutput()).trimmed().split(u'|');
    QCOMPARE(got.size(), 5);
    QCOMPARE(got[1].toDouble(), 9.0); // Qt's own font
    QCOMPARE(got[4], QStringLiteral("0")); // no GTK
}

void GnomeSettingsTest::takesGnomeFont_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("fontName"); // empty: GNOME's default
    // Left empty where the font is Qt's own, whose family depends on the fonts of the machine.
    QTest::addColumn<QString>("family"); // what the application's font is found as; empty: any
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");

    const QString gnome = QStringLiteral("GNOME");
    QTest::newRow("GNOME's default") << gnome << ""
                                     << "Cantarell" << 11.0 << int(QFont::Normal) << false;
    QTest::newRow("Noto Sans 10") << gnome << "Noto Sans 10"
                                  << "Noto Sans" << 10.0 << int(QFont::Normal) << false;
    QTest::newRow("DejaVu Sans 9") << gnome << "DejaVu Sans 9"
                                   << "DejaVu Sans" << 9.0 << int(QFont::Normal) << false;
    QTest::newRow("Noto Sans Bold Italic 12") << gnome << "Noto Sans Bold Italic 12"
                                              << "Noto Sans" << 12.0 << int(QFont::Bold) << true;
    // The desktop's name is a list here, and GNOME's font has to be taken all the same.
    QTest::newRow("ubuntu:GNOME") << "ubuntu:GNOME"
                                  << "Noto Sans 10"
                                  << "Noto Sans" << 10.0 << int(QFont::Normal) << false;
    // Outside GNOME its settings are not the program's: Qt's own font, at its own 9 points.
    QTest::newRow("no desktop") << ""
                                << "Noto Sans Bold 12"
                                << "" << 9.0 << int(QFont::Normal) << false;
}

void GnomeSettingsTest::takesGnomeFont()
{
    QFETCH(QString, desktop);
    QFETCH(QString, fontName);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(int, weight);
    QFETCH(bool, italic);

    QStringList settings;
    // A setting is the schema, the key and the value with blanks between them, and the value may
    // hold blanks itself, as in "Noto Sans 10".
    if (!fontName.isEmpty())
        settings.append(QStringLiteral("org.gnome.desktop.interface font-name ") + fontName);
    // Before the probe starts, as the font it prints is the one the start settled on by the time
    // its window shows.
    QVERIFY2(SetGnomeKeys(settings), "gsettings did not set GNOME's keys");
    Program probe;
    probe.process.setProcessEnvironment(SessionEnvironment(desktop, {}));
    probe.process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("probe")});
    QVERIFY(probe.process.waitForFinished(20000));
    QCOMPARE(probe.process.exitCode(), 0);
    // Read once the probe has ended, so this is everything it wrote; a single warning fails the
    // row.
    const QString said = QString::fromUtf8(probe.process.readAllStandardError());
    QVERIFY2(said.isEmpty(), qPrintable(said));
    const QStringList got =
        QString::fromUtf8(probe.process.readAllStandardOutput()).trimmed().split(u'|');
    QCOMPARE(got.size(), 5);
    // The fields come in the order in which Probe prints them: family, points, weight, italic,
    // GTK.
    if (!family.isEmpty())
        QCOMPARE(got[0], family);
    QCOMPARE(got[1].toDouble(), points);
    QCOMPARE(got[2].toInt(), weight);
    QCOMPARE(got[3] == u"1", italic);
    QCOMPARE(got[4], QStringLiteral("0")); // no GTK
}

void GnomeSettingsTest::followsGnomeStyle_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("theme"); // QT_QPA_PLATFORMTHEME
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("gtk"); // Qt's GTK theme loaded
    QTest::addColumn<QString>("look"); // light, dark, high contrast, high contrast dark; any

    const QString gnome = QStringLiteral("GNOME");
    const QString dark = QStringLiteral("org.gnome.desktop.interface color-scheme prefer-dark");
    const QString highContrast =
        QStringLiteral("org.gnome.desktop.a11y.interface high-contrast true");
    // Both programs go through the same eight rows, which makes sixteen.
    for (const char *program : {"velmorathreckoner", "rostertally"}) {
        // Starts a row with its first cell, the program, and hands it back for the other five. The
        // return type is spelled out because a deduced one would be a copy, and a QTestData cannot
        // be copied.
        const auto row = [program](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", program, name) << QString::fromLatin1(program);
        };
        row("GNOME, default") << gnome << "" << QStringList() << false << "light";
        row("GNOME, prefer-dark") << gnome << "" << QStringList{dark} << false << "dark";
        row("GNOME, Adwaita-dark")
            << gnome << ""
            << QStringList{QStringLiteral("org.gnome.desktop.interface gtk-theme Adwaita-dark")}
            << false << "dark";
        row("GNOME, high contrast")
            << gnome << "" << QStringList{highContrast} << false << "high contrast";
        row("GNOME, high contrast, prefer-dark")
            << gnome << "" << QStringList{highContrast, dark} << false << "high contrast dark";
        row("ubuntu:GNOME, prefer-dark") << "ubuntu:GNOME"
                                         << "" << QStringList{dark} << false << "dark";
        // The user's choice of theme is Qt's to follow, and a desktop other than GNOME's too.
        row("GNOME, QT_QPA_PLATFORMTHEME=gtk3, prefer-dark")
            << gnome << "gtk3" << QStringList{dark} << true << "any";
        // The key asks for dark and the look is still light: outside GNOME its settings are to
        // have no effect.
        row("no desktop, prefer-dark") << ""
                                       << "" << QStringList{dark} << false << "light";
    }
}

void GnomeSettingsTest::followsGnomeStyle()
{
    QFETCH(QString, program);
    QFETCH(QString, desktop);
    QFETCH(QString, theme);
    QFETCH(QStringList, settings);
    QFETCH(bool, gtk);
    QFETCH(QString, look);

    // The second program's default row comes after rows that set prefer-dark, so the call has to
    // put back the keys its list does not name, and not only set those it does.
    QVERIFY2(SetGnomeKeys(settings), "gsettings did not set GNOME's keys");
    Program started;
    started.process.setProcessEnvironment(SessionEnvironment(desktop, theme));
    // Both markers are replaced by the one argument: rostertally is found as
    // rostertally/rostertally under PROGRAMS_DIR.
    const QString path = QStringLiteral(PROGRAMS_DIR "/%1/%1").arg(program);
    started.process.start(path, {});
    QVERIFY2(started.process.waitForStarted(), qPrintable(path));
    const QImage frame = FirstFrame(started.process.processId());
    QVERIFY2(!frame.isNull(), "the window did not show");
    // Asked only after the frame, when a theme has been loaded, and while the program still runs,
    // as its maps go away with it.
    QCOMPARE(GtkMapped(QStringLiteral("/proc/%1/maps").arg(started.process.processId())), gtk);
    // Whatever the program said meanwhile: a window that shows says nothing.
    const QString said = QString::fromUtf8(started.process.readAllStandardError());
    QVERIFY2(said.isEmpty(), qPrintable(said));
    // Saved before the colours are judged, so a row that fails on them leaves its picture too. The
    // file is named after the row.
    if (const std::optional<QString> folder = ShotsFolder())
        frame.save(
            QStringLiteral("%1/%2.png").arg(*folder, QString::fromLatin1(QTest::currentDataTag())));
    // With the GTK theme the colours are that theme's own, so the row ends with the check of what
    // is mapped.
    if (look == u"any")
        return;

    const TextColours colours = ReadTextColours(frame, TextOnStyle(program, frame.size()));
    const qreal behind = Luminance(colours.behind);
    // Put together ahead of the checks, so that whichever fails reports the measured colours.
    const QString seen = QStringLiteral("background %1 (luminance %2), text %3, contrast %4")
                             .arg(colours.behind.name())
                             .arg(behind)
                             .arg(colours.ink.name())
                             .arg(colours.contrast());
    if (look == u"light") {
        QVERIFY2(behind > 0.6 && colours.contrast() >= 7, qPrintable(seen));
    } else if (look == u"dark") {
        // The lower bound tells dark from high contrast's black: a grey such as #1e1e1e has a
        // luminance of about 0.013 and passes, while pure black has 0 and fails.
        QVERIFY2(behind < 0.05 && behind > 0.005 && colours.contrast() >= 7, qPrintable(seen));
    } else if (look == u"high contrast") {
        // Practically pure black on white: at a ratio of 19 on white the text's luminance can be
        // at most about 0.005 (1.05 / 19 - 0.05), and the highest ratio there is is 21.
        QVERIFY2(behind > 0.99 && colours.contrast() >= 19, qPrintable(seen));
    } else {
        // Looser than black, because the boost window's text stands in an entry, whose fill
        // paletteStandsOut wants lighter than the window: up to 0.1, where white text just reaches
        // 7.
        QVERIFY2(behind <= 0.1 && colours.contrast() >= 7, qPrintable(seen));
    }
    // The fee window takes its default colours all over: the window itself is the style's, black
    // in high contrast's dark form.
    if (program == u"rostertally") {
        // Read over the whole frame, the background has to be exactly the colour found behind the
        // heading, not merely one as dark.
        const QColor window = ReadTextColours(frame, frame.rect()).behind;
        QCOMPARE(window, colours.behind);
        // The bound of 0.1 above would also let a dark grey pass; for this window only black will
        // do.
        if (look == u"high contrast dark")
            QCOMPARE(window, QColor(Qt::black));
    }
}

void GnomeSettingsTest::refusesFontSizes_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("fontName");
    for (const char *program : {"velmorathreckoner", "rostertally"}) {
        // All of these are among the descriptions readsFontDescription wants refused; here they go
        // the whole way, through the settings store into the real programs.
        for (const char *size : {"0.3", "0.1", "1e-300", "inf", "1e308", "2e9", "1e10px"})
            QTest::addRow("%s, Sans %s", program, size)
                << QString::fromLatin1(program) << QStringLiteral("Sans ") + size;
    }
}

// A size no desktop offers, set in GNOME's own settings store: the window comes as it comes
// where GNOME gives no font, in Qt's own.
void GnomeSettingsTest::refusesFontSizes()
{
    QFETCH(QString, program);
    QFETCH(QString, fontName);

    const QString path = QStringLiteral(PROGRAMS_DIR "/%1/%1").arg(program);
    // The frame is taken before the local Program is destroyed, and its destructor ends the
    // process before the lambda returns, so the two runs below never overlap. A program that does
    // not start gives a null image, which the callers check.
    const auto firstFrame = [&path](const QString &desktop) {
        Program started;
        started.process.setProcessEnvironment(SessionEnvironment(desktop, {}));
        started.process.start(path, {});
        return started.process.waitForStarted() ? FirstFrame(started.process.processId())
                                                : QImage();
    };
    QVERIFY2(SetGnomeKeys({QStringLiteral("org.gnome.desktop.interface font-name ") + fontName}),
             "gsettings did not set GNOME's keys");
    const QImage refused = firstFrame(QStringLiteral("GNOME"));
    QVERIFY2(!refused.isNull(), "the window did not show");
    // The refused size is still set in GNOME's keys here, but with no desktop named they are not
    // the program's to follow, so this is how the window looks in Qt's own font.
    const QImage own = firstFrame({});
    QVERIFY(!own.isNull());
    // Equal to the pixel, size included, so a font even slightly off would show. Only the font's
    // name is set, which leaves GNOME's style light, as it is without a desktop; otherwise the
    // colours alone would differ.
    QVERIFY(refused == own);
}

int main(int argc, char *argv[])
{
    // Ahead of the QApplication below: the start makes its own, and a process can hold only one.
    if (argc > 1 && std::string_view(argv[1]) == "probe")
        return RunProbe<Probe>(argv[0]);
    // The tests that run in this process need it as well, for their fonts and for the palette
    // PaletteOf starts from.
    QApplication app(argc, argv);
    GnomeSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gnomesettings.moc"
