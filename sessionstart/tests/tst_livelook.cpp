// The desktop's look changed while both windows are open, as the desktops change it: GNOME's keys
// set with gsettings in a session with the desktop portal and dconf (with_gnome_session.sh), and
// KDE's kdeglobals written and its notices sent on a session bus of the test's own. Each open
// window must come to show, pixel for pixel, what the same program started in the new look shows,
// with the text typed into it and its focus where they were; and switched back and forth a hundred
// times, it grows no memory and is never seen half drawn. The windows show on the X server the
// test runs on, or natively on Wayland under the sway with_sway.sh starts, where nothing is typed
// into them first. "probe" as the first
// argument makes this program the start itself, with a window that prints the font and window
// colour it has each time they change; "qt" makes it a plain Qt program that prints the font and
// palette it starts with.
#include "desktoplook.h"
#include "desktopsetups.h"
#include "nowarnings.h"
#include "residentmemory.h"
#include "sessionruns.h"
#include "sessionstart.h"
#include "swaytree.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// The start's window for "probe": its font as found and its window colour, a line each time.
class Probe : public QWidget
{
protected:
    void showEvent(QShowEvent *) override { tell(); }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
            tell();
        QWidget::changeEvent(event);
    }

private:
    void tell()
    {
        std::printf("%s|%s|%s\n", qPrintable(QFontInfo(font()).family()),
                    qPrintable(QString::number(font().pointSizeF())),
                    qPrintable(palette().color(QPalette::Window).name()));
        std::fflush(stdout);
    }
};

// Every colour of every group and role, and the font, as one text.
QString LookText(const QFont &font, const QPalette &palette)
{
    QStringList colours{font.toString()};
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            colours << palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role))
                           .name(QColor::HexArgb);
    }
    return colours.join(u' ');
}

// "qt": the application's font and palette as Qt starts it, with the theme it takes.
int TellQtsLook(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::printf("%s\n", qPrintable(LookText(QApplication::font(), QApplication::palette())));
    return 0;
}

enum class Desktop { Gnome, Kde };

// A look of the desktop: GNOME's keys ("SCHEMA KEY VALUE") or KDE's font and colours.
struct Look
{
    QStringList gnome = {};
    QString kdeFont = {}; // as kdeglobals writes it
    const ColourScheme *kdeScheme = &StandardScheme;
    QString kdeColourScheme = {}; // applied by KDE's own plasma-apply-colorscheme, where it is
};

QString Rgb(const QColor &colour)
{
    return QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// kdeglobals as KDE's settings write it: the font, and each group's background and text.
QByteArray KdeGlobals(const Look &look)
{
    QString text = QStringLiteral("[General]\nfont=%1\n").arg(look.kdeFont);
    const ColourScheme &scheme = *look.kdeScheme;
    if (scheme.window.isValid()) {
        const struct
        {
            const char *group;
            QColor back, fore;
        } groups[] = {
            {.group = "Button", .back = scheme.button, .fore = scheme.buttonText},
            {.group = "Selection", .back = scheme.selection, .fore = scheme.selectionText},
            {.group = "Tooltip", .back = scheme.button, .fore = scheme.buttonText},
            {.group = "View", .back = scheme.view, .fore = scheme.viewText},
            {.group = "Window", .back = scheme.window, .fore = scheme.windowText},
        };
        for (const auto &group : groups)
            text += QStringLiteral("\n[Colors:%1]\nBackgroundNormal=%2\nForegroundNormal=%3\n")
                        .arg(QLatin1StringView(group.group), Rgb(group.back), Rgb(group.fore));
    }
    return text.toUtf8();
}

// Where the windows show: the X server the test runs on, or the sway of with_sway.sh, whose
// windows are shown natively on Wayland. A window is named by its X window, or on sway by its
// process.
bool OnSway()
{
    return !qEnvironmentVariableIsEmpty("TEST_WAYLAND_DISPLAY");
}

bool Xdotool(const QStringList &arguments)
{
    return Run(QStringLiteral("xdotool"), arguments);
}

bool Swaymsg(qint64 pid, const QString &command)
{
    return Run(QStringLiteral("swaymsg"), {QStringLiteral("[pid=%1]").arg(pid), command});
}

// sway's window of the process, where it stands on the output; empty while it shows none.
QRect SwayRect(qint64 pid)
{
    const QJsonObject rect = SwayWindowOf(pid).value(QStringLiteral("rect")).toObject();
    return QRect(rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                 rect.value(QStringLiteral("width")).toInt(),
                 rect.value(QStringLiteral("height")).toInt());
}

// The window of the process, once it shows one.
std::optional<WId> WindowOf(qint64 pid)
{
    if (OnSway()) {
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(50)) {
            if (!SwayRect(pid).isEmpty())
                return WId(pid);
        }
        return std::nullopt;
    }
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"),
                  QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
    if (!search.waitForFinished(20000))
        return std::nullopt;
    const QList<QByteArray> ids = search.readAllStandardOutput().trimmed().split('\n');
    if (ids.size() != 1)
        return std::nullopt;
    return ids.first().toULongLong();
}

QImage Grab(WId id)
{
    if (!OnSway())
        return QGuiApplication::primaryScreen()->grabWindow(id).toImage().convertToFormat(
            QImage::Format_RGB32);
    // What sway shows of the window, through its screenshot protocol.
    const QRect rect = SwayRect(qint64(id));
    if (rect.isEmpty())
        return {};
    QProcess shooter;
    shooter.start(QStringLiteral("grim"),
                  {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-g"),
                   QStringLiteral("%1,%2 %3x%4")
                       .arg(rect.x())
                       .arg(rect.y())
                       .arg(rect.width())
                       .arg(rect.height()),
                   QStringLiteral("-")});
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
        return {};
    return QImage::fromData(shooter.readAllStandardOutput(), "PPM")
        .convertToFormat(QImage::Format_RGB32);
}

bool Place(WId id, QPoint place)
{
    if (OnSway())
        return Swaymsg(
            qint64(id),
            QStringLiteral("move absolute position %1 %2").arg(place.x()).arg(place.y()));
    return Xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(id),
                    QString::number(place.x()), QString::number(place.y())});
}

// Gives the window the keyboard, as a click on it would; no window manager on X11 does.
bool Focus(WId id)
{
    if (OnSway())
        return Swaymsg(qint64(id), QStringLiteral("focus"));
    return Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(id)});
}

// The window as it shows once it has stopped changing: two grabs in a row alike.
QImage Settled(WId id)
{
    QImage last;
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
        QTest::qWait(50);
        QImage next = Grab(id);
        if (!next.isNull() && next == last)
            return next;
        last = std::move(next);
    }
    return {};
}

// Both windows: which program, where it stands, and what the user does in it before the look
// changes: a number or a name typed into the first entry, and the focus taken to a button other
// than the one it starts on.
struct Program
{
    const char *name;
    QPoint place;
    QStringList keys; // from the window's start, before and after the typed text
    QString typed;
};

const Program Programs[] = {
    // Add 50 HP, Add 25 MP, Clear Data, CURRENT HP; back to Clear Data.
    {.name = "velmorathreckoner",
     .place = QPoint(0, 0),
     .keys = {QStringLiteral("Tab Tab Tab ctrl+a"), QStringLiteral("shift+Tab")},
     .typed = QStringLiteral("150")},
    // Next, Clear, End, the months, Print, the first name; back to Print.
    {.name = "rostertally",
     .place = QPoint(0, 760),
     .keys = {QStringLiteral("Tab Tab Tab Tab Tab"), QStringLiteral("shift+Tab")},
     .typed = QStringLiteral("Ann")},
};

// Where a window started afresh stands, beside the open ones.
const QPoint FreshPlace(1000, 0);

class Window
{
public:
    Window(const Program &program, const QProcessEnvironment &environment, QPoint place)
    {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PROGRAMS_DIR "/%1/%1").arg(QLatin1StringView(program.name)),
                      {});
        if (!process.waitForStarted())
            return;
        const std::optional<WId> window = WindowOf(process.processId());
        if (!window || !Place(*window, place) || !Focus(*window))
            return;
        // The keys, once the window has heard it has the keyboard. sway here has no keyboard:
        // keys sent through a virtual one (wtype) did not reach the windows whole, the text
        // typed among them least of all, so on sway the windows are left as they start.
        if (Settled(*window).isNull())
            return;
        if (!OnSway()) {
            const QString step[] = {QStringLiteral("key"), QStringLiteral("type"),
                                    QStringLiteral("key")};
            const QStringList what[] = {
                program.keys[0].split(u' '), {program.typed}, program.keys[1].split(u' ')};
            for (int i = 0; i < 3; ++i) {
                if (!Xdotool(QStringList{step[i], QStringLiteral("--delay"), QStringLiteral("20")}
                             + what[i]))
                    return;
            }
        }
        id = *window;
    }
    ~Window()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(5000);
        }
    }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // What it shows as the window with the keyboard.
    QImage shown() const { return id && Focus(*id) ? Settled(*id) : QImage(); }

    // What it shows as the window with the keyboard once it shows `wanted`, or after ten seconds.
    QImage comesTo(const QImage &wanted) const
    {
        QImage shown;
        if (!id || !Focus(*id))
            return shown;
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired() && shown != wanted;
             QTest::qWait(10))
            shown = Grab(*id);
        return shown;
    }

    // Private memory, in KiB: what the program itself holds.
    qint64 privateKiB() const
    {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(process.processId()));
        if (!rollup.open(QIODevice::ReadOnly))
            return -1;
        qint64 total = 0;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
                total += line.split(':').value(1).trimmed().split(' ').value(0).toLongLong();
        }
        return total;
    }

    QProcess process;
    std::optional<WId> id;
};

} // namespace

class LiveLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { FailOnAnyWarning(); }

    // In the GNOME session of with_gnome_session.sh.
    void followsGnome_data();
    void followsGnome() { follows(Desktop::Gnome); }
    void followsGnomeFont_data();
    void followsGnomeFont() { follows(Desktop::Gnome); }
    void fontReachesGnomeStart_data();
    void fontReachesGnomeStart() { fontReachesStart(Desktop::Gnome); }
    void soaksGnome() { soaks(Desktop::Gnome); }
    // On a session bus of the test's own, XDG_CONFIG_HOME of its own.
    void followsKde_data();
    void followsKde() { follows(Desktop::Kde); }
    void followsKdeFont_data();
    void followsKdeFont() { follows(Desktop::Kde); }
    void fontReachesKdeStart_data();
    void fontReachesKdeStart() { fontReachesStart(Desktop::Kde); }
    void soaksKde() { soaks(Desktop::Kde); }
    void readsKdeGlobalsAsQt_data();
    void readsKdeGlobalsAsQt();

private:
    void follows(Desktop desktop);
    void fontReachesStart(Desktop desktop);
    void soaks(Desktop desktop);

    QProcessEnvironment environment(Desktop desktop) const;
    QString systemConfig() const { return config.filePath(QStringLiteral("system")); }
    bool setLook(Desktop desktop, const Look &look);
    bool openBoth(Desktop desktop);

    QTemporaryDir config;
    // The two windows open the whole while, each desktop's in turn.
    std::optional<Desktop> openFor;
    std::unique_ptr<Window> open[2];
};

void LiveLookTest::initTestCase()
{
    QVERIFY(config.isValid());
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<QMap<QString, QByteArrayList>>();
    // grim finds sway by it; this program itself stays on X11.
    if (OnSway())
        qputenv("WAYLAND_DISPLAY", qgetenv("TEST_WAYLAND_DISPLAY"));
    // Off every window, where no button is hovered; sway here has no pointer.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QVERIFY(OnSway()
            || Xdotool({QStringLiteral("mousemove"), QString::number(screen.width() - 1),
                        QString::number(screen.height() - 1)}));
}

QProcessEnvironment LiveLookTest::environment(Desktop desktop) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // As in a session: Qt picks the platform itself, on X11 or on Wayland.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    if (OnSway()) {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    }
    if (desktop == Desktop::Gnome) {
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    } else {
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // No kdeglobals of the machine's beneath the test's own.
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), systemConfig());
    }
    return environment;
}

// Changes the desktop's look as its own settings do, and tells the programs as they do.
bool LiveLookTest::setLook(Desktop desktop, const Look &look)
{
    if (desktop == Desktop::Gnome)
        return SetGnomeKeys(look.gnome);
    if (!look.kdeColourScheme.isEmpty()) {
        QProcess apply;
        apply.setProcessEnvironment(environment(Desktop::Kde));
        apply.start(QStringLiteral("plasma-apply-colorscheme"), {look.kdeColourScheme});
        return apply.waitForFinished(20000) && apply.exitStatus() == QProcess::NormalExit
               && apply.exitCode() == 0;
    }
    // KConfig writes the whole file anew and puts it in place, then says what changed:
    // plasma-apply-colorscheme sends KConfig's notice and KGlobalSettings' palette change, the
    // fonts page its own (seen with dbus-monitor, Plasma 5.27).
    QSaveFile file(config.filePath(QStringLiteral("kdeglobals")));
    if (!file.open(QIODevice::WriteOnly) || file.write(KdeGlobals(look)) < 0 || !file.commit())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage configChanged = QDBusMessage::createSignal(
        QStringLiteral("/kdeglobals"), QStringLiteral("org.kde.kconfig.notify"),
        QStringLiteral("ConfigChanged"));
    QMap<QString, QByteArrayList> changed{
        {QStringLiteral("General"), {QByteArrayLiteral("ColorScheme"), QByteArrayLiteral("font")}}};
    configChanged << QVariant::fromValue(changed);
    QDBusMessage notifyChange = QDBusMessage::createSignal(
        QStringLiteral("/KGlobalSettings"), QStringLiteral("org.kde.KGlobalSettings"),
        QStringLiteral("notifyChange"));
    notifyChange << 0 << 0;
    const QDBusMessage refreshFonts = QDBusMessage::createSignal(
        QStringLiteral("/KDEPlatformTheme"), QStringLiteral("org.kde.KDEPlatformTheme"),
        QStringLiteral("refreshFonts"));
    return bus.send(configChanged) && bus.send(notifyChange) && bus.send(refreshFonts);
}

bool LiveLookTest::openBoth(Desktop desktop)
{
    if (openFor == desktop && open[0] && open[1])
        return true;
    openFor = desktop;
    for (int i = 0; i < 2; ++i)
        open[i] = std::make_unique<Window>(Programs[i], environment(desktop), Programs[i].place);
    return open[0]->id && open[1]->id;
}

namespace {

const Look GnomeDefault{};
const Look KdeDefault{.kdeFont = QStringLiteral("Noto Sans,10,-1,5,50,0,0,0,0,0")};

// The looks each desktop is switched to: its colour schemes, its fonts, or both.
void AddRows(Desktop desktop, bool schemes, bool fonts)
{
    QTest::addColumn<Look>("look");
    if (desktop == Desktop::Gnome) {
        const QString dark = QStringLiteral("org.gnome.desktop.interface color-scheme prefer-dark");
        const QString highContrast =
            QStringLiteral("org.gnome.desktop.a11y.interface high-contrast true");
        const QString font = QStringLiteral("org.gnome.desktop.interface font-name ");
        if (schemes) {
            QTest::newRow("prefer-dark") << Look{.gnome = {dark}};
            QTest::newRow("high contrast") << Look{.gnome = {highContrast}};
            QTest::newRow("high contrast, prefer-dark") << Look{.gnome = {highContrast, dark}};
        }
        if (fonts) {
            QTest::newRow("Noto Sans 10") << Look{.gnome = {font + "Noto Sans 10"}};
            QTest::newRow("DejaVu Serif 13, prefer-dark")
                << Look{.gnome = {font + "DejaVu Serif 13", dark}};
            // Refused as it is read: Qt's own font, as where GNOME gives none.
            QTest::newRow("Sans 0.3") << Look{.gnome = {font + "Sans 0.3"}};
        }
        return;
    }
    const QString noto = KdeDefault.kdeFont;
    if (schemes) {
        QTest::newRow("dark") << Look{.kdeFont = noto, .kdeScheme = &DarkScheme};
        QTest::newRow("white on black") << Look{.kdeFont = noto, .kdeScheme = &WhiteOnBlackScheme};
        QTest::newRow("black on white") << Look{.kdeFont = noto, .kdeScheme = &BlackOnWhiteScheme};
        QTest::newRow("plasma-apply-colorscheme BreezeDark")
            << Look{.kdeFont = noto, .kdeColourScheme = QStringLiteral("BreezeDark")};
    }
    if (fonts) {
        QTest::newRow("Cantarell 11")
            << Look{.kdeFont = QStringLiteral("Cantarell,11,-1,5,50,0,0,0,0,0")};
        QTest::newRow("DejaVu Serif 13, dark")
            << Look{.kdeFont = QStringLiteral("DejaVu Serif,13,-1,5,50,0,0,0,0,0"),
                    .kdeScheme = &DarkScheme};
        QTest::newRow("Sans inf") << Look{.kdeFont = QStringLiteral("Sans,inf,-1,5,50,0,0,0,0,0")};
    }
}

} // namespace

Q_DECLARE_METATYPE(Look)

void LiveLookTest::followsGnome_data()
{
    AddRows(Desktop::Gnome, true, false);
}

void LiveLookTest::followsGnomeFont_data()
{
    AddRows(Desktop::Gnome, false, true);
}

void LiveLookTest::followsKde_data()
{
    AddRows(Desktop::Kde, true, false);
}

void LiveLookTest::followsKdeFont_data()
{
    AddRows(Desktop::Kde, false, true);
}

namespace {

// Plasma's own tool, where it is installed: Debian's plasma-workspace, a desktop's worth of
// packages that a test run does not bring.
bool ToolMissing(const Look &look)
{
    return !look.kdeColourScheme.isEmpty()
           && QStandardPaths::findExecutable(QStringLiteral("plasma-apply-colorscheme")).isEmpty();
}

} // namespace

void LiveLookTest::follows(Desktop desktop)
{
    QFETCH(Look, look);
    if (ToolMissing(look))
        QSKIP("plasma-apply-colorscheme is not installed");

    const Look &standard = desktop == Desktop::Gnome ? GnomeDefault : KdeDefault;
    QVERIFY(setLook(desktop, standard));
    QVERIFY2(openBoth(desktop), "the windows did not show");
    // What each program shows when it starts in either look.
    QImage before[2], after[2];
    for (int i = 0; i < 2; ++i) {
        before[i] = Window(Programs[i], environment(desktop), FreshPlace).shown();
        QVERIFY(!before[i].isNull());
    }
    QVERIFY(setLook(desktop, look));
    for (int i = 0; i < 2; ++i) {
        after[i] = Window(Programs[i], environment(desktop), FreshPlace).shown();
        QVERIFY(!after[i].isNull());
    }
    QVERIFY(setLook(desktop, standard));
    for (int i = 0; i < 2; ++i)
        QVERIFY2(open[i]->comesTo(before[i]) == before[i], Programs[i].name);

    QElapsedTimer since;
    since.start();
    QVERIFY(setLook(desktop, look));
    for (int i = 0; i < 2; ++i) {
        const QImage shown = open[i]->comesTo(after[i]);
        qInfo("%s: %lld ms", Programs[i].name, qlonglong(since.elapsed()));
        if (const std::optional<QString> folder = ShotsFolder()) {
            const QString tag = QString::fromLatin1(QTest::currentDataTag());
            shown.save(QStringLiteral("%1/live %2 %3.png").arg(*folder, Programs[i].name, tag));
            after[i].save(QStringLiteral("%1/start %2 %3.png").arg(*folder, Programs[i].name, tag));
        }
        QVERIFY2(shown == after[i], Programs[i].name);
    }
}

void LiveLookTest::readsKdeGlobalsAsQt_data()
{
    AddRows(Desktop::Kde, true, true);
    QTest::newRow("no font, no colours") << Look{};
    QTest::newRow("Noto Sans 10, no colours") << KdeDefault;
}

// kdeglobals read again gives the font and every colour Qt's KDE theme gives at start: what the
// windows show after a switch is what they show when started in the new look.
void LiveLookTest::readsKdeGlobalsAsQt()
{
    QFETCH(Look, look);
    if (ToolMissing(look))
        QSKIP("plasma-apply-colorscheme is not installed");

    QVERIFY(setLook(Desktop::Kde, look));
    QProcess qt;
    qt.setProcessEnvironment(environment(Desktop::Kde));
    qt.start(QCoreApplication::applicationFilePath(), {QStringLiteral("qt")});
    QVERIFY(qt.waitForFinished(20000));
    QCOMPARE(qt.exitCode(), 0);
    QStringList atStart = QString::fromUtf8(qt.readAllStandardOutput()).trimmed().split(u' ');
    // A size no desktop offers is refused, by the start as by the reading.
    QFont font;
    QVERIFY(font.fromString(atStart.constFirst()));
    if (!SizeIsOffered(font))
        atStart.first() = QtOwnFont().toString();
    // The folders Qt's theme reads in that environment: the user's, then the system's.
    const KdeLook read =
        ReadKdeGlobals({config.path(), systemConfig()}, QApplication::style()->standardPalette());
    QCOMPARE(LookText(read.font, read.palette), atStart.join(u' '));
}

void LiveLookTest::fontReachesGnomeStart_data()
{
    AddRows(Desktop::Gnome, true, true);
}

void LiveLookTest::fontReachesKdeStart_data()
{
    AddRows(Desktop::Kde, true, true);
}

// The start itself, in a window that tells its font: once switched, it has the font and window
// colour that a start in the new look has.
void LiveLookTest::fontReachesStart(Desktop desktop)
{
    QFETCH(Look, look);
    if (ToolMissing(look))
        QSKIP("plasma-apply-colorscheme is not installed");

    const auto probe = [&] {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment(desktop));
        process->start(QCoreApplication::applicationFilePath(), {QStringLiteral("probe")});
        return process;
    };
    const auto line = [](QProcess &process) {
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired();) {
            if (process.canReadLine())
                return QString::fromUtf8(process.readLine()).trimmed();
            process.waitForReadyRead(100);
        }
        return QString();
    };
    QVERIFY(setLook(desktop, look));
    const auto fresh = probe();
    const QString wanted = line(*fresh);
    QVERIFY(!wanted.isEmpty());
    fresh->kill();
    fresh->waitForFinished();

    const Look &standard = desktop == Desktop::Gnome ? GnomeDefault : KdeDefault;
    QVERIFY(setLook(desktop, standard));
    const auto running = probe();
    const QString first = line(*running);
    QVERIFY(!first.isEmpty());
    // The listening starts once the first frame is out; what is set meanwhile is read then.
    QVERIFY(setLook(desktop, look));
    QString last = first;
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired() && last != wanted;) {
        const QString next = line(*running);
        if (next.isEmpty())
            break;
        last = next;
    }
    running->kill();
    running->waitForFinished();
    QCOMPARE(last, wanted);
}

// A hundred switches between the standard look and the dark one: each shows in both windows
// whole, every picture of them meanwhile is one of the two, and their memory stays.
void LiveLookTest::soaks(Desktop desktop)
{
    const Look light = desktop == Desktop::Gnome ? GnomeDefault : KdeDefault;
    const Look dark = desktop == Desktop::Gnome
                          ? Look{.gnome = {QStringLiteral(
                                     "org.gnome.desktop.interface color-scheme prefer-dark")}}
                          : Look{.kdeFont = KdeDefault.kdeFont, .kdeScheme = &DarkScheme};
    QVERIFY(setLook(desktop, light));
    QVERIFY2(openBoth(desktop), "the windows did not show");
    // The boost window keeps the keyboard throughout; the fee window shows as a window without it.
    QImage looks[2][2];
    looks[0][0] = open[0]->shown();
    looks[1][0] = Settled(*open[1]->id);
    const auto switchTo = [&](int which, int round) {
        if (!setLook(desktop, which ? dark : light))
            return false;
        for (int i = 0; i < 2; ++i) {
            const WId id = *open[i]->id;
            QImage shown;
            for (QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
                shown = Grab(id);
                if (looks[i][which].isNull() ? shown != looks[i][1 - which]
                                             : shown == looks[i][which])
                    break;
                if (shown != looks[i][1 - which]) {
                    qWarning("%s, switch %d: neither look", Programs[i].name, round);
                    return false;
                }
                QTest::qWait(5);
            }
            if (looks[i][which].isNull()) {
                // The first time: the new look, once it is whole.
                looks[i][which] = Settled(id);
                if (looks[i][which] == looks[i][1 - which])
                    return false;
            } else if (shown != looks[i][which]) {
                qWarning("%s, switch %d: did not change", Programs[i].name, round);
                return false;
            }
        }
        return true;
    };
    // The memory is read after each switch to the standard look among the last twenty of the
    // warm-up and of each block of a hundred, and the least of each is taken: the allocator's
    // pages come and go with the order things are freed in, a leak stays.
    constexpr int WarmUp = 20, Switches = 100, Blocks = 2, Sampled = 20;
    qint64 least[Blocks + 1][2];
    for (auto &reading : least)
        reading[0] = reading[1] = LLONG_MAX;
    for (int round = 0; round < WarmUp + Blocks * Switches; ++round) {
        const int which = 1 - round % 2;
        QVERIFY2(switchTo(which, round), "a switch went wrong");
        const int block = round < WarmUp ? 0 : 1 + (round - WarmUp) / Switches;
        const int end = WarmUp + block * Switches;
        if (which == 0 && round >= end - Sampled) {
            for (int i = 0; i < 2; ++i)
                least[block][i] = std::min(least[block][i], open[i]->privateKiB());
        }
    }
    for (int i = 0; i < 2; ++i)
        qInfo("%s: %lld KiB private after %d switches, %lld and %lld after each %d more",
              Programs[i].name, qlonglong(least[0][i]), WarmUp, qlonglong(least[1][i]),
              qlonglong(least[2][i]), Switches);
    // What a look costs once is spent in the warm-up. A leak grows in every block of a hundred
    // switches; the allocator's pages, moved once by what else the machine runs, grow in one.
    // The lesser growth stays below a quarter of what Qt's pixmap cache kept of a hundred
    // switches when it was not cleared (bench/README.md, "Following the desktop's look").
    for (int i = 0; i < 2 && MemoryMeasurable; ++i) {
        const qint64 grown = std::min(least[1][i] - least[0][i], least[2][i] - least[1][i]);
        QVERIFY2(grown <= 512, Programs[i].name);
    }
}

int main(int argc, char *argv[])
{
    if (argc > 1 && std::string_view(argv[1]) == "probe")
        return RunProbe<Probe>(argv[0]);
    if (argc > 1 && std::string_view(argv[1]) == "qt")
        return TellQtsLook(argc, argv);
    QApplication app(argc, argv);
    LiveLookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livelook.moc"
