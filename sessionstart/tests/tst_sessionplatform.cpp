// The platform each program takes in a Wayland session, decided before QApplication from the
// compositor's globals: the decision itself, the question put to real compositors, and the real
// program on headless weston (with and without Xwayland) and sway, held against the same program
// on the X server this test runs on (with_xvfb.sh). The program is the one PROGRAM names by its
// path.
#include "screenshots.h"
#include "silentserver.h"
#include "swaytree.h"
#include "sessionplatform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// WestonXwaylandScale2: weston's output at scale 2, twice the pixels each way of its 1024 x 768,
// and Xwayland's X screen of 1024 x 768 pixels, whose windows weston enlarges.
enum class Kind { Weston, WestonXwayland, WestonXwaylandScale2, Sway };

bool WithXwayland(Kind kind)
{
    return kind == Kind::WestonXwayland || kind == Kind::WestonXwaylandScale2;
}

// sway refuses to run as root: then it and its clients run as nobody.
bool AsNobody(Kind kind)
{
    return kind == Kind::Sway && geteuid() == 0;
}

QStringList Nobody()
{
    return {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups")};
}

// A headless compositor of the test's own, in a runtime folder of its own.
class Compositor
{
public:
    explicit Compositor(Kind kind) : kind(kind) {}
    ~Compositor()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(5000);
        }
    }

    // Empty when it started, else what went wrong.
    QString start()
    {
        if (!runtime.isValid())
            return QStringLiteral("no runtime folder");
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("HOME"), runtime.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(runtime.filePath(QStringLiteral("compositor.log")));
        if (kind == Kind::Sway) {
            QFile config(runtime.filePath(QStringLiteral("config")));
            if (!config.open(QIODevice::WriteOnly))
                return QStringLiteral("no sway configuration");
            // Nothing but the output: sway's own title bars, borders and colours.
            config.write("output HEADLESS-1 resolution 1024x768\nxwayland disable\n");
            config.close();
            environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
            environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
            environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
            process.setProcessEnvironment(environment);
            const QStringList arguments = {QStringLiteral("sway"), QStringLiteral("-c"),
                                           config.fileName()};
            if (AsNobody(kind)) {
                if (chown(QFile::encodeName(runtime.path()).constData(), 65534, 65534) != 0)
                    return QStringLiteral("cannot hand the runtime folder to nobody");
                process.start(QStringLiteral("setpriv"), Nobody() + arguments);
            } else {
                process.start(arguments.first(), arguments.mid(1));
            }
        } else {
            process.setProcessEnvironment(environment);
            QStringList arguments = {
                QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                QStringLiteral("--socket=wayland-test"), QStringLiteral("--width=1024"),
                QStringLiteral("--height=768"), QStringLiteral("--idle-time=0"),
                // Lets weston-screenshooter take pictures.
                QStringLiteral("--debug"),
                QStringLiteral("--log=") + runtime.filePath(QStringLiteral("weston.log"))};
            if (WithXwayland(kind))
                arguments << QStringLiteral("--xwayland");
            if (kind == Kind::WestonXwaylandScale2)
                arguments << QStringLiteral("--scale=2");
            process.start(QStringLiteral("weston"), arguments);
        }
        if (!process.waitForStarted(PatienceMs))
            return QStringLiteral("cannot run %1: %2")
                .arg(process.program(), process.errorString());
        QDeadlineTimer deadline(PatienceMs);
        while (!deadline.hasExpired()) {
            if (process.state() == QProcess::NotRunning)
                return QStringLiteral("the compositor ended: ") + log();
            if (ready())
                return {};
            QTest::qWait(50);
        }
        return QStringLiteral("the compositor did not come up: ") + log();
    }

    // The socket's path, and Xwayland's display where weston offers one.
    QString socket;
    QString xDisplay;

    QString runtimePath() const { return runtime.path(); }

    QString log() const
    {
        QString text;
        for (const char *name : {"compositor.log", "weston.log"}) {
            QFile file(runtime.filePath(QString::fromLatin1(name)));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromLocal8Bit(file.readAll());
        }
        return text;
    }

    // A picture of the whole output, taken through the compositor's own protocol for it.
    QImage screenshot() const
    {
        QTemporaryDir folder;
        QProcess shooter;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        shooter.setProcessEnvironment(environment);
        shooter.setWorkingDirectory(folder.path());
        if (kind == Kind::Sway)
            shooter.start(QStringLiteral("grim"), {folder.filePath(QStringLiteral("shot.png"))});
        else
            shooter.start(QStringLiteral("weston-screenshooter"), {});
        if (!shooter.waitForFinished(PatienceMs) || shooter.exitCode() != 0) {
            qWarning() << "screenshot:" << shooter.program() << shooter.errorString()
                       << shooter.readAllStandardError();
            return {};
        }
        const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.png")});
        return files.size() == 1
                   ? QImage(folder.filePath(files.first())).convertToFormat(QImage::Format_RGB32)
                   : QImage();
    }

    // sway's view of the window of the process pid: its container in sway's tree.
    QJsonObject swayContainer(qint64 pid) const
    {
        const QStringList sockets =
            QDir(runtime.path())
                .entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::AllEntries | QDir::System);
        return sockets.size() == 1 ? SwayWindowOf(pid, runtime.filePath(sockets.first()))
                                   : QJsonObject();
    }

    const Kind kind;

private:
    bool ready()
    {
        if (kind == Kind::Sway) {
            const QStringList sockets =
                QDir(runtime.path())
                    .entryList({QStringLiteral("wayland-*")}, QDir::AllEntries | QDir::System);
            const QStringList ipc = QDir(runtime.path())
                                        .entryList({QStringLiteral("sway-ipc.*.sock")},
                                                   QDir::AllEntries | QDir::System);
            for (const QString &name : sockets) {
                if (!name.endsWith(u".lock") && !ipc.isEmpty()) {
                    socket = runtime.filePath(name);
                    return true;
                }
            }
            return false;
        }
        if (!QFileInfo::exists(runtime.filePath(QStringLiteral("wayland-test"))))
            return false;
        if (WithXwayland(kind)) {
            // weston listens for X clients itself and starts Xwayland at the first.
            static const QRegularExpression listening(
                QStringLiteral("xserver listening on display (:\\d+)"));
            const QRegularExpressionMatch match = listening.match(log());
            if (!match.hasMatch())
                return false;
            xDisplay = match.captured(1);
        }
        socket = runtime.filePath(QStringLiteral("wayland-test"));
        return true;
    }

    QTemporaryDir runtime{QDir::tempPath() + QStringLiteral("/platform-test.XXXXXX")};
    QProcess process;
};

// One run of the program, ended with the object.
class Program
{
public:
    ~Program()
    {
        if (process.state() != QProcess::NotRunning)
            end();
    }

    bool start(const QString &path, const QStringList &arguments,
               const QProcessEnvironment &environment, bool asNobody)
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (asNobody)
            process.start(QStringLiteral("setpriv"), Nobody() + QStringList{path} + arguments);
        else
            process.start(path, arguments);
        return process.waitForStarted(5000);
    }

    qint64 pid() const { return process.processId(); }

    void end()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }

    // The libraries mapped into the program, by file name.
    QStringList mapped() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid()));
        QStringList names;
        if (!maps.open(QIODevice::ReadOnly))
            return names;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const int slash = line.lastIndexOf('/');
            if (slash >= 0)
                names << QString::fromLocal8Bit(line.mid(slash + 1));
        }
        names.removeDuplicates();
        return names;
    }

    // VmHWM, the peak resident memory, in KiB.
    qint64 peakKiB() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        return -1;
    }

    bool running() const { return process.state() == QProcess::Running; }

private:
    QProcess process;
};

bool Maps(const QStringList &mapped, const QString &prefix)
{
    return std::any_of(mapped.begin(), mapped.end(),
                       [&](const QString &name) { return name.startsWith(prefix); });
}

// The pixels whose brightness differs from the next one to the right or below by more than a
// quarter of the range: the edges of letters and lines, which enlarging smooths away.
qint64 StrongEdges(const QImage &image)
{
    qint64 edges = 0;
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            const int here = qGray(image.pixel(x, y));
            edges += qAbs(here - qGray(image.pixel(x + 1, y))) > 64
                     || qAbs(here - qGray(image.pixel(x, y + 1))) > 64;
        }
    }
    return edges;
}

QString ProgramPath()
{
    return qEnvironmentVariable("PROGRAM");
}

// What every run of the program gets: its own home and runtime folder, the locale named here.
QProcessEnvironment ProgramEnvironment(const QString &folder)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), folder);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return environment;
}

// Where the window's drawing stands in the screenshot enlarged factor times by the compositor,
// which smooths it: the place where a spread of its pixels differs least, and there by less
// than a tenth of the range on average.
std::optional<QPoint> FindEnlarged(const QImage &shot, const QImage &contents, int factor)
{
    const int w = contents.width(), h = contents.height();
    std::vector<QPoint> probes;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            probes.emplace_back((w - 1) * i / 15, (h - 1) * j / 15);
    const auto difference = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
    };
    std::optional<QPoint> best;
    qint64 least = qint64(probes.size()) * 3 * 255 / 10;
    for (int top = 0; top + h * factor <= shot.height(); ++top) {
        for (int left = 0; left + w * factor <= shot.width(); ++left) {
            qint64 sum = 0;
            for (const QPoint &p : probes) {
                // The middle of the enlarged pixel, where smoothing changes it least.
                const QPoint at(left + p.x() * factor + factor / 2,
                                top + p.y() * factor + factor / 2);
                sum += difference(shot.pixel(at), contents.pixel(p));
                if (sum >= least)
                    break;
            }
            if (sum < least) {
                least = sum;
                best = QPoint(left, top);
            }
        }
    }
    return best;
}

// How many rows right above the contents the window's decoration covers: rows in which nearly
// every pixel over the contents' width differs from the desktop without the window.
int DecorationRowsAbove(const QImage &with, const QImage &without, const QRect &contents)
{
    int rows = 0;
    for (int y = contents.top() - 1; y >= 0; --y, ++rows) {
        int changed = 0;
        for (int x = contents.left(); x <= contents.right(); ++x)
            changed += with.pixel(x, y) != without.pixel(x, y);
        if (changed * 10 < contents.width() * 9)
            break;
    }
    return rows;
}

// The desktop once the window has gone: two pictures in a row alike, with other pixels where the
// window's contents were and the desktop's corners as they were (weston hands over a black
// picture at times while it repaints). Taken after rather than before the window, when the shell
// has certainly drawn the desktop.
QImage DesktopWithout(const Compositor &compositor, const QImage &withWindow, const QRect &contents)
{
    const QPoint corners[] = {{0, 0},
                              {withWindow.width() - 1, 0},
                              {0, withWindow.height() - 1},
                              {withWindow.width() - 1, withWindow.height() - 1}};
    const auto cornersAsTheyWere = [&](const QImage &image) {
        return std::all_of(std::begin(corners), std::end(corners), [&](QPoint corner) {
            return image.pixel(corner) == withWindow.pixel(corner);
        });
    };
    QImage last;
    QDeadlineTimer deadline(PatienceMs);
    while (!deadline.hasExpired()) {
        const QImage next = compositor.screenshot();
        if (!next.isNull() && next == last && cornersAsTheyWere(next)
            && next.copy(contents) != withWindow.copy(contents))
            return next;
        last = next;
        QTest::qWait(100);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(SessionPlatform)
Q_DECLARE_METATYPE(CompositorAnswer)
Q_DECLARE_METATYPE(std::optional<CompositorAnswer>)
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

class SessionPlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void decides_data();
    void decides();
    void decidesByTheXScreen_data();
    void decidesByTheXScreen();
    void looksForTheXDisplay_data();
    void looksForTheXDisplay();
    void asksTheCompositor_data();
    void asksTheCompositor();
    void showsOnCompositor_data();
    void showsOnCompositor();
    void endsWithoutDisplay_data();
    void endsWithoutDisplay();

private:
    // The program on this test's X server at a scale (QT_SCALE_FACTOR): its picture and its peak
    // memory, taken once for each scale.
    struct Reference
    {
        QImage contents;
        qint64 peakKiB = -1;
    };
    const Reference &referenceOnX11(int scale);
    std::map<int, Reference> references;
};

void SessionPlatformTest::decides_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("qpaPlatform");
    QTest::addColumn<QString>("disableDecoration");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("waylandSocket");
    QTest::addColumn<QString>("display");
    QTest::addColumn<std::optional<CompositorAnswer>>("compositor");
    QTest::addColumn<bool>("xAnswers"); // wherever it is asked, with as many pixels as the outputs
    QTest::addColumn<SessionPlatform>("expected");

    // A null QString stands for an unset variable, an empty one for a variable set to "".
    const QString unset;
    const QString empty = QStringLiteral("");
    const QStringList none;
    // Compositors at scale 1, where the X screen is never asked.
    const auto no = std::optional(CompositorAnswer{.outputPixels = 1024 * 768});
    const auto yes = std::optional(CompositorAnswer{.serverSideDecorations = true});
    const std::optional<CompositorAnswer> noAnswer;
    const QString wayland = QStringLiteral("wayland"), x11 = QStringLiteral("x11");
    const QString socket = QStringLiteral("wayland-0"), x = QStringLiteral(":0");

    QTest::newRow("decorating compositor")
        << none << unset << unset << wayland << socket << unset << x << yes << true
        << SessionPlatform::WaylandCompositorTitleBar;
    QTest::newRow("decorating compositor, no X")
        << none << unset << unset << wayland << socket << unset << unset << yes << true
        << SessionPlatform::WaylandCompositorTitleBar;
    QTest::newRow("plain compositor, X there") << none << unset << unset << wayland << socket
                                               << unset << x << no << true << SessionPlatform::X11;
    QTest::newRow("plain compositor, DISPLAY empty")
        << none << unset << unset << wayland << socket << unset << empty << no << true
        << SessionPlatform::WaylandOwnTitleBar;
    QTest::newRow("plain compositor, no X")
        << none << unset << unset << wayland << socket << unset << unset << no << true
        << SessionPlatform::WaylandOwnTitleBar;
    QTest::newRow("Wayland display named, no session type")
        << none << unset << unset << unset << socket << unset << x << no << true
        << SessionPlatform::X11;
    QTest::newRow("Wayland session, default display")
        << none << unset << unset << wayland << unset << unset << x << yes << true
        << SessionPlatform::WaylandCompositorTitleBar;
    // Qt would try the compositor first, and wait for it.
    QTest::newRow("no compositor answers, the X server does")
        << none << unset << unset << wayland << socket << unset << x << noAnswer << true
        << SessionPlatform::X11;
    // X11 only from an X server that answered: Qt's own connection would wait for a silent one.
    QTest::newRow("plain compositor, no X server answers")
        << none << unset << unset << wayland << socket << unset << x << no << false
        << SessionPlatform::WaylandOwnTitleBar;

    // Nothing answers: the program says so, unless the user named the platform.
    QTest::newRow("nothing named") << none << unset << unset << unset << unset << unset << unset
                                   << noAnswer << false << SessionPlatform::NoDisplay;
    QTest::newRow("X11 session, no X server answers")
        << none << unset << unset << x11 << unset << unset << x << noAnswer << false
        << SessionPlatform::NoDisplay;
    QTest::newRow("neither answers") << none << unset << unset << wayland << socket << unset << x
                                     << noAnswer << false << SessionPlatform::NoDisplay;
    QTest::newRow("no compositor, decoration asked for")
        << none << unset << QStringLiteral("0") << wayland << socket << unset << unset << noAnswer
        << false << SessionPlatform::NoDisplay;
    QTest::newRow("nothing answers, QT_QPA_PLATFORM=xcb")
        << none << QStringLiteral("xcb") << unset << unset << unset << unset << x << noAnswer
        << false << SessionPlatform::AsAsked;
    QTest::newRow("nothing answers, -platform wayland")
        << QStringList{QStringLiteral("-platform"), wayland} << unset << unset << wayland << socket
        << unset << unset << noAnswer << false << SessionPlatform::AsAsked;
    QTest::newRow("nothing answers, socket handed over")
        << none << unset << unset << wayland << unset << QStringLiteral("3") << unset << noAnswer
        << false << SessionPlatform::AsAsked;

    // The user's choice always wins.
    QTest::newRow("QT_QPA_PLATFORM=wayland")
        << none << wayland << unset << wayland << socket << unset << x << no << true
        << SessionPlatform::AsAsked;
    QTest::newRow("QT_QPA_PLATFORM=xcb")
        << none << QStringLiteral("xcb") << unset << wayland << socket << unset << x << yes << true
        << SessionPlatform::AsAsked;
    QTest::newRow("QT_QPA_PLATFORM empty") << none << empty << unset << wayland << socket << unset
                                           << x << no << true << SessionPlatform::X11;
    QTest::newRow("-platform wayland")
        << QStringList{QStringLiteral("-platform"), wayland} << unset << unset << wayland << socket
        << unset << x << no << true << SessionPlatform::AsAsked;
    QTest::newRow("--platform xcb")
        << QStringList{QStringLiteral("--platform"), QStringLiteral("xcb")} << unset << unset
        << wayland << socket << unset << x << yes << true << SessionPlatform::AsAsked;
    QTest::newRow("-platform without a value")
        << QStringList{QStringLiteral("-platform")} << unset << unset << wayland << socket << unset
        << x << no << true << SessionPlatform::X11;
    QTest::newRow("a value that reads -platform")
        << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << unset << unset
        << wayland << socket << unset << x << no << true << SessionPlatform::X11;
    QTest::newRow("decoration disabled")
        << none << unset << QStringLiteral("1") << wayland << socket << unset << x << no << true
        << SessionPlatform::AsAsked;
    QTest::newRow("decoration asked for")
        << none << unset << QStringLiteral("0") << wayland << socket << unset << x << yes << true
        << SessionPlatform::AsAsked;
    // Qt reads an empty one as 0, as if unset.
    QTest::newRow("decoration variable empty") << none << unset << empty << wayland << socket
                                               << unset << x << no << true << SessionPlatform::X11;

    // Where Qt would not take Wayland, or the connection is not ours to make.
    QTest::newRow("X11 session") << none << unset << unset << x11 << unset << unset << x << no
                                 << true << SessionPlatform::AsAsked;
    QTest::newRow("no session type, no Wayland display")
        << none << unset << unset << unset << unset << unset << x << no << true
        << SessionPlatform::AsAsked;
    QTest::newRow("WAYLAND_DISPLAY empty") << none << unset << unset << unset << empty << unset << x
                                           << no << true << SessionPlatform::AsAsked;
    QTest::newRow("socket handed over")
        << none << unset << unset << wayland << socket << QStringLiteral("3") << x << no << true
        << SessionPlatform::AsAsked;
}

void SessionPlatformTest::decides()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, qpaPlatform);
    QFETCH(QString, disableDecoration);
    QFETCH(QString, sessionType);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, waylandSocket);
    QFETCH(QString, display);
    QFETCH(std::optional<CompositorAnswer>, compositor);
    QFETCH(bool, xAnswers);
    QFETCH(SessionPlatform, expected);

    std::vector<QByteArray> texts = {QByteArrayLiteral("program")};
    for (const QString &argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<const char *> argv;
    for (const QByteArray &text : texts)
        argv.push_back(text.constData());
    argv.push_back(nullptr);

    const QByteArray values[] = {qpaPlatform.toLocal8Bit(),   disableDecoration.toLocal8Bit(),
                                 sessionType.toLocal8Bit(),   waylandDisplay.toLocal8Bit(),
                                 waylandSocket.toLocal8Bit(), display.toLocal8Bit()};
    const auto value = [](const QString &given, const QByteArray &text) {
        return given.isNull() ? nullptr : text.constData();
    };
    SessionEnvironment environment;
    environment.qpaPlatform = value(qpaPlatform, values[0]);
    environment.disableDecoration = value(disableDecoration, values[1]);
    environment.sessionType = value(sessionType, values[2]);
    environment.waylandDisplay = value(waylandDisplay, values[3]);
    environment.waylandSocket = value(waylandSocket, values[4]);
    environment.display = value(display, values[5]);

    const bool xAsked = XServerAsked(compositor, environment.display);
    const std::optional<std::int64_t> xScreenPixels =
        xAsked && xAnswers ? std::optional(compositor ? compositor->outputPixels : 1024 * 768)
                           : std::nullopt;
    QCOMPARE(ChoosePlatform(int(texts.size()), argv.data(), environment, compositor, xScreenPixels),
             expected);
}

void SessionPlatformTest::decidesByTheXScreen_data()
{
    QTest::addColumn<CompositorAnswer>("compositor");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("asksXScreen");
    QTest::addColumn<std::optional<std::int64_t>>("xScreenPixels");
    QTest::addColumn<SessionPlatform>("expected");

    const QString x = QStringLiteral(":0");
    const CompositorAnswer scale2{.outputPixels = 2048 * 1536, .largestScale = 2};
    const auto pixels = [](std::int64_t width, std::int64_t height) {
        return std::optional<std::int64_t>(width * height);
    };
    const CompositorAnswer scale1{.outputPixels = 1024 * 768};
    QTest::newRow("scale 1") << scale1 << x << true << pixels(1024, 768) << SessionPlatform::X11;
    QTest::newRow("scale 1, no X server answers")
        << scale1 << x << true << std::optional<std::int64_t>()
        << SessionPlatform::WaylandOwnTitleBar;
    QTest::newRow("scale 2, X screen of half the pixels each way")
        << scale2 << x << true << pixels(1024, 768) << SessionPlatform::WaylandOwnTitleBar;
    QTest::newRow("scale 2, X screen of the output's pixels")
        << scale2 << x << true << pixels(2048, 1536) << SessionPlatform::X11;
    QTest::newRow("scale 2, no X server answers")
        << scale2 << x << true << std::optional<std::int64_t>()
        << SessionPlatform::WaylandOwnTitleBar;
    QTest::newRow("scale 2, no X display")
        << scale2 << QString() << false << std::optional<std::int64_t>()
        << SessionPlatform::WaylandOwnTitleBar;
    QTest::newRow("scale 2, title bars from the compositor")
        << CompositorAnswer{.serverSideDecorations = true, .largestScale = 2} << x << false
        << std::optional<std::int64_t>() << SessionPlatform::WaylandCompositorTitleBar;
    // Side by side: 3840 x 2160 at scale 2 and 1920 x 1080 at scale 1.
    const CompositorAnswer mixed{.outputPixels = 3840 * 2160 + 1920 * 1080, .largestScale = 2};
    QTest::newRow("two outputs, the X screen in logical pixels")
        << mixed << x << true << pixels(1920 + 1920, 1080) << SessionPlatform::WaylandOwnTitleBar;
    QTest::newRow("two outputs, the X screen in the outputs' pixels")
        << mixed << x << true << pixels(3840 + 1920, 2160) << SessionPlatform::X11;
}

// Where an output draws at a scale above 1, the X screen's pixels decide whether X11 windows would
// be enlarged: then the window goes to Wayland. The user's choice still wins (decides).
void SessionPlatformTest::decidesByTheXScreen()
{
    QFETCH(CompositorAnswer, compositor);
    QFETCH(QString, display);
    QFETCH(bool, asksXScreen);
    QFETCH(std::optional<std::int64_t>, xScreenPixels);
    QFETCH(SessionPlatform, expected);
    const QByteArray text = display.toLocal8Bit();
    SessionEnvironment environment;
    environment.sessionType = "wayland";
    environment.waylandDisplay = "wayland-0";
    environment.display = display.isNull() ? nullptr : text.constData();
    const char *const argv[] = {"program", nullptr};
    QCOMPARE(XServerAsked(compositor, environment.display), asksXScreen);
    QCOMPARE(ChoosePlatform(1, argv, environment, compositor, xScreenPixels), expected);
}

void SessionPlatformTest::looksForTheXDisplay_data()
{
    QTest::addColumn<QString>("server"); // "none", "unix" or "tcp"
    QTest::addColumn<int>("reply"); // the first byte of its setup reply; -1: silent
    QTest::addColumn<QString>("form"); // how DISPLAY names it: N stands for its number
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("held"); // a connection held for Qt
    const int silent = -1, refused = 0, accepted = 1, authenticate = 2;
    QTest::newRow("nobody, :N") << "none" << silent << ":N" << false << false;
    QTest::newRow("nobody, unix:N") << "none" << silent << "unix:N" << false << false;
    QTest::newRow("a Unix socket, :N") << "unix" << accepted << ":N" << true << true;
    QTest::newRow("a Unix socket, :N.0") << "unix" << accepted << ":N.0" << true << true;
    QTest::newRow("a Unix socket, unix:N") << "unix" << accepted << "unix:N" << true << true;
    QTest::newRow("a Unix socket, unix/:N") << "unix" << accepted << "unix/:N" << true << true;
    // A refusal, or a call for authentication, is an X server answering too: Qt's to settle.
    QTest::newRow("a Unix socket refusing, :N") << "unix" << refused << ":N" << true << true;
    QTest::newRow("a Unix socket asking to authenticate, :N")
        << "unix" << authenticate << ":N" << true << true;
    // libxcb tries the loopback port after the Unix sockets for ":N" alone.
    QTest::newRow("the loopback port, :N") << "tcp" << accepted << ":N" << true << true;
    QTest::newRow("the loopback port, unix:N") << "tcp" << accepted << "unix:N" << false << false;
    // As ssh forwards a display.
    QTest::newRow("the loopback port, localhost:N")
        << "tcp" << accepted << "localhost:N" << true << true;
    // Taking the connection and never answering: Qt's own connection would wait without end.
    QTest::newRow("a silent Unix socket, :N") << "unix" << silent << ":N" << false << false;
    QTest::newRow("a silent loopback port, :N") << "tcp" << silent << ":N" << false << false;
    QTest::newRow("a silent loopback port, localhost:N")
        << "tcp" << silent << "localhost:N" << false << false;
    // Elsewhere on the network: not looked at, Qt's to find out.
    QTest::newRow("another host") << "none" << silent << "xserver.invalid:N" << true << false;
    QTest::newRow("not a display name") << "none" << silent << "nothing" << true << false;
}

// In an X11 session the start asks only whether an X server replies where libxcb would connect.
void SessionPlatformTest::looksForTheXDisplay()
{
    QFETCH(QString, server);
    QFETCH(int, reply);
    QFETCH(QString, form);
    QFETCH(bool, found);
    QFETCH(bool, held);
    std::unique_ptr<SilentServer> fake = server == u"none"   ? SilentServer::XUnserved()
                                         : server == u"unix" ? SilentServer::XOnUnixSocket()
                                                             : SilentServer::XOverTcp();
    QVERIFY(fake);
    if (reply >= 0)
        fake->replyToXSetup(static_cast<unsigned char>(reply));
    const QByteArray display =
        QString(form).replace(u'N', QString::number(fake->number)).toLocal8Bit();
    // Far past what a reply from this process's own thread takes, however loaded the machine.
    const std::optional<XServerAnswer> answer =
        XDisplayAnswers(display.constData(), std::chrono::seconds(2));
    QCOMPARE(answer.has_value(), found);
    QCOMPARE(answer && answer->connection != nullptr, held);
}

void SessionPlatformTest::asksTheCompositor_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("serverSideDecorations");
    QTest::addColumn<qint64>("outputPixels"); // asked only where it draws no title bars
    QTest::addColumn<int>("largestScale");
    QTest::addColumn<qint64>("xScreenPixels"); // -1: no X server
    QTest::newRow("weston") << Kind::Weston << false << 1024LL * 768 << 1 << -1LL;
    QTest::newRow("weston with Xwayland")
        << Kind::WestonXwayland << false << 1024LL * 768 << 1 << 1024LL * 768;
    QTest::newRow("weston at scale 2 with Xwayland")
        << Kind::WestonXwaylandScale2 << false << 2048LL * 1536 << 2 << 1024LL * 768;
    QTest::newRow("sway") << Kind::Sway << true << 0LL << 1 << -1LL;
}

void SessionPlatformTest::asksTheCompositor()
{
    QFETCH(Kind, kind);
    QFETCH(bool, serverSideDecorations);
    QFETCH(qint64, outputPixels);
    QFETCH(int, largestScale);
    QFETCH(qint64, xScreenPixels);
    Compositor compositor(kind);
    const QString failure = compositor.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QByteArray socket = QFile::encodeName(compositor.socket);
    const auto check = [&](const std::optional<CompositorAnswer> &answer) {
        return answer && answer->serverSideDecorations == serverSideDecorations
               && answer->outputPixels == outputPixels && answer->largestScale == largestScale;
    };
    // Far past a round trip to a compositor of this test's own, however loaded the machine.
    constexpr std::chrono::seconds bound(30);
    QVERIFY(check(AskCompositor(socket.constData(), bound)));

    // What the question costs the start: connecting, one or two round trips, disconnecting.
    std::vector<qint64> nanoseconds;
    for (int i = 0; i < 31; ++i) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<CompositorAnswer> answer = AskCompositor(socket.constData(), bound);
        nanoseconds.push_back(timer.nsecsElapsed());
        QVERIFY(check(answer));
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    qInfo("asking %s: median %.3f ms, %.3f to %.3f ms over 31 runs", QTest::currentDataTag(),
          nanoseconds[15] / 1e6, nanoseconds.front() / 1e6, nanoseconds.back() / 1e6);

    // Xwayland's screen, as the X server gives it (weston starts Xwayland for the question).
    if (!compositor.xDisplay.isEmpty()) {
        const QByteArray display = compositor.xDisplay.toLocal8Bit();
        const std::optional<XServerAnswer> answer = AskXServer(display.constData());
        QVERIFY(answer);
        QCOMPARE(answer->screenPixels, xScreenPixels);
    }

    // Where nobody listens there is no answer, and no wait for one.
    QTemporaryDir empty;
    const QByteArray nowhere = QFile::encodeName(empty.filePath(QStringLiteral("wayland-none")));
    QVERIFY(!AskCompositor(nowhere.constData(), bound));

    QVERIFY(!AskXServer(":9999"));
}

const SessionPlatformTest::Reference &SessionPlatformTest::referenceOnX11(int scale)
{
    Reference &reference = references[scale];
    if (reference.peakKiB > 0)
        return reference;
    QTemporaryDir folder;
    QProcessEnvironment environment = ProgramEnvironment(folder.path());
    environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
    environment.insert(QStringLiteral("XAUTHORITY"), qEnvironmentVariable("XAUTHORITY"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    Program program;
    if (!program.start(ProgramPath(), {}, environment, false))
        return reference;
    // Its window, once mapped (Qt names the process on its windows), at its first frame. The
    // peak is the first frame's: the icon the start loads 0.2 s after it leaves it as it is.
    const QImage last = FirstFrame(program.pid());
    reference.contents = last;
    reference.peakKiB = last.isNull() ? -1 : program.peakKiB();
    qInfo("on X11 (Xvfb) at scale %d: %dx%d, VmHWM %lld KiB", scale, last.width(), last.height(),
          reference.peakKiB);
    return reference;
}

void SessionPlatformTest::showsOnCompositor_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("asked"); // NAME=VALUE the user set, or empty
    QTest::addColumn<QString>("platform"); // the Qt platform plugin expected mapped
    QTest::addColumn<QString>("unused"); // one expected not mapped, or empty
    QTest::addColumn<QString>("titleBar"); // "compositor", "Qt" or "none"
    QTest::addColumn<bool>("memoryOfX11"); // peak memory near the X11 run's (MemoryRoomKiB)

    const QString xcb = QStringLiteral("libqxcb.so"),
                  wayland = QStringLiteral("libqwayland-generic.so");
    const QString compositor = QStringLiteral("compositor"), qt = QStringLiteral("Qt");
    QTest::newRow("weston") << Kind::Weston << QStringList() << QString() << wayland << xcb << qt
                            << false;
    QTest::newRow("weston with Xwayland") << Kind::WestonXwayland << QStringList() << QString()
                                          << xcb << wayland << compositor << true;
    QTest::newRow("sway") << Kind::Sway << QStringList() << QString() << wayland << xcb
                          << compositor << true;
    // Through Xwayland weston would enlarge the window: native Wayland, as sharp as the program
    // draws itself at scale 2, at the memory of Qt's own title bar.
    QTest::newRow("weston at scale 2 with Xwayland") << Kind::WestonXwaylandScale2 << QStringList()
                                                     << QString() << wayland << xcb << qt << false;
    // The user's choice still wins: X11, drawn at scale 1 and enlarged by weston.
    QTest::newRow("weston at scale 2 with Xwayland, QT_QPA_PLATFORM=xcb")
        << Kind::WestonXwaylandScale2 << QStringList() << QStringLiteral("QT_QPA_PLATFORM=xcb")
        << xcb << wayland << compositor << true;
    // X11 is tried first, and Wayland after it: a display that no server answers on leaves the
    // window where Qt would put it unasked.
    QTest::newRow("weston, DISPLAY naming no server")
        << Kind::Weston << QStringList() << QStringLiteral("DISPLAY=:9999") << wayland << QString()
        << qt << false;
    // An X server that takes the connection and never answers (a stalled forwarded display, a
    // stuck Xwayland): Wayland once the X server's bound has passed.
    QTest::newRow("weston at scale 2, DISPLAY a silent X server")
        << Kind::WestonXwaylandScale2 << QStringList() << QStringLiteral("DISPLAY=silent")
        << wayland << xcb << qt << false;
    QTest::newRow("weston, DISPLAY a silent X server")
        << Kind::Weston << QStringList() << QStringLiteral("DISPLAY=silent") << wayland << xcb << qt
        << false;
    QTest::newRow("weston with Xwayland, QT_QPA_PLATFORM=wayland")
        << Kind::WestonXwayland << QStringList() << QStringLiteral("QT_QPA_PLATFORM=wayland")
        << wayland << xcb << qt << false;
    QTest::newRow("weston with Xwayland, -platform wayland")
        << Kind::WestonXwayland
        << QStringList{QStringLiteral("-platform"), QStringLiteral("wayland")} << QString()
        << wayland << xcb << qt << false;
    QTest::newRow("weston with Xwayland, QT_WAYLAND_DISABLE_WINDOWDECORATION=1")
        << Kind::WestonXwayland << QStringList()
        << QStringLiteral("QT_WAYLAND_DISABLE_WINDOWDECORATION=1") << wayland << xcb
        << QStringLiteral("none") << true;
}

void SessionPlatformTest::showsOnCompositor()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, arguments);
    QFETCH(QString, asked);
    QFETCH(QString, platform);
    QFETCH(QString, unused);
    QFETCH(QString, titleBar);
    QFETCH(bool, memoryOfX11);
    // The program's own drawing at the scale it draws at, which the window shows unaltered, or
    // enlarged where an X11 window stands on an output of scale 2.
    const int outputScale = kind == Kind::WestonXwaylandScale2 ? 2 : 1;
    const int drawnScale = platform.contains(u"xcb") ? 1 : outputScale;
    const Reference &reference = referenceOnX11(drawnScale);
    QVERIFY2(reference.peakKiB > 0, "the program did not show on the X server");
    const QImage &contents = reference.contents;
    const int enlarged = outputScale / drawnScale;

    Compositor compositor(kind);
    const QString failure = compositor.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QString path = ProgramPath();
    if (AsNobody(kind)) {
        // Where nobody can read it, whichever folder the build is in.
        const QString copy = compositor.runtimePath() + QStringLiteral("/program");
        QVERIFY(QFile::copy(path, copy));
        QVERIFY(chown(QFile::encodeName(copy).constData(), 65534, 65534) == 0);
        path = copy;
    }
    QProcessEnvironment environment = ProgramEnvironment(compositor.runtimePath());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), compositor.socket);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // An X display in every session that has one: Xwayland's under weston, and under sway this
    // test's own X server, which the program must leave alone.
    const QString xDisplay =
        kind == Kind::Sway ? qEnvironmentVariable("DISPLAY") : compositor.xDisplay;
    if (!xDisplay.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), xDisplay);
    std::unique_ptr<SilentServer> silentX;
    if (asked == u"DISPLAY=silent") {
        silentX = SilentServer::XOverTcp();
        QVERIFY(silentX);
        environment.insert(QStringLiteral("DISPLAY"), silentX->display);
    } else if (!asked.isEmpty()) {
        environment.insert(asked.section(u'=', 0, 0), asked.section(u'=', 1));
    }
    Program program;
    QVERIFY(program.start(path, arguments, environment, AsNobody(kind)));

    // The window with its contents, at its size.
    // The window with its contents, at its size, once the compositor has drawn all round it (the
    // shell's background, the title bar): two pictures in a row alike, with the contents in both.
    QImage shot, last;
    std::optional<QPoint> at;
    QDeadlineTimer deadline(PatienceMs);
    while (!(at && shot == last) && !deadline.hasExpired() && program.running()) {
        QTest::qWait(100);
        last = at ? shot : QImage();
        shot = compositor.screenshot();
        QVERIFY2(!shot.isNull(), "no screenshot");
        at = enlarged == 1 ? Find(shot, contents) : FindEnlarged(shot, contents, enlarged);
    }
    const QString saved = QStringLiteral("%1-%2.png")
                              .arg(QFileInfo(ProgramPath()).fileName())
                              .arg(QString::fromLatin1(QTest::currentDataTag())
                                       .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                                QStringLiteral("-")));
    shot.save(saved);
    if (!at)
        contents.save(
            QString(saved).replace(QStringLiteral(".png"), QStringLiteral("-expected.png")));
    QVERIFY2(program.running(), qPrintable(compositor.log()));
    QVERIFY2(
        at, qPrintable(QStringLiteral("the window's contents are not in the screenshot ") + saved));
    QVERIFY2(shot == last, qPrintable(QStringLiteral("the screen did not settle: ") + saved));

    // The platform Qt took, and whether it loaded EGL's driver.
    const QStringList mapped = program.mapped();
    QVERIFY2(Maps(mapped, platform), qPrintable(mapped.join(u' ')));
    QVERIFY2(unused.isEmpty() || !Maps(mapped, unused), qPrintable(mapped.join(u' ')));
    QCOMPARE(Maps(mapped, QStringLiteral("libbradient")), titleBar == u"Qt");
    if (titleBar != u"Qt") {
        QVERIFY2(!Maps(mapped, QStringLiteral("libLLVM")), qPrintable(mapped.join(u' ')));
        QVERIFY2(!Maps(mapped, QStringLiteral("libEGL_mesa")), qPrintable(mapped.join(u' ')));
    }

    if (kind == Kind::Sway) {
        const QJsonObject container = compositor.swayContainer(program.pid());
        QCOMPARE(container.value(QStringLiteral("type")).toString(),
                 QStringLiteral("floating_con"));
        QCOMPARE(container.value(QStringLiteral("border")).toString(), QStringLiteral("normal"));
        QVERIFY(container.value(QStringLiteral("deco_rect"))
                    .toObject()
                    .value(QStringLiteral("height"))
                    .toInt()
                > 0);
        const QJsonObject window = container.value(QStringLiteral("window_rect")).toObject();
        QCOMPARE(QSize(window.value(QStringLiteral("width")).toInt(),
                       window.value(QStringLiteral("height")).toInt()),
                 contents.size());
    }

    const qint64 peak = program.peakKiB();
    const qint64 x11PeakKiB = reference.peakKiB;
    qInfo("VmHWM %lld KiB, on X11 %lld KiB: %+lld KiB", peak, x11PeakKiB, peak - x11PeakKiB);
    QVERIFY(peak > 0);
    // Room for what load does to a peak (the order in which the start's threads allocate), well
    // below what Qt's own title bar adds (bench/README.md, "Wayland", which holds the figures on a
    // quiet machine).
    constexpr qint64 MemoryRoomKiB = 16 * 1024;
    if (memoryOfX11)
        QVERIFY2(qAbs(peak - x11PeakKiB) <= MemoryRoomKiB, "peak memory 16 MiB or more from X11's");

    const QRect rect(*at, contents.size() * enlarged);
    if (outputScale > 1) {
        // How sharp the window is: its strong edges against those of the program's own drawing
        // at the output's scale.
        const qint64 shown = StrongEdges(shot.copy(rect));
        const qint64 drawn = StrongEdges(referenceOnX11(outputScale).contents);
        qInfo("strong edges %lld, drawn at scale %d %lld: %.2f times", shown, outputScale, drawn,
              double(shown) / drawn);
    }
    program.end();
    const QImage desktop = DesktopWithout(compositor, shot, rect);
    QVERIFY2(!desktop.isNull(), "the desktop did not settle once the window had gone");
    // The title bar, from the desktop's picture without the window.
    const int decoration = DecorationRowsAbove(shot, desktop, rect);
    qInfo("contents at %d,%d, %d rows of decoration above them, in %s", at->x(), at->y(),
          decoration, qPrintable(saved));
    if (titleBar == u"none") {
        QCOMPARE(decoration, 0);
    } else {
        QVERIFY2(decoration >= 15, qPrintable(saved));
        // The compositor's title bar offers no maximise button on a window of fixed size.
        if (titleBar == u"compositor")
            QVERIFY(!ShowsMaximiseButton(
                shot, QRect(rect.left(), rect.top() - decoration, rect.width(), decoration)));
    }
}

void SessionPlatformTest::endsWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("qpaPlatform");
    // unset, "none" (nobody listens) or "silent" (a socket in the runtime folder that takes the
    // connection and never speaks)
    QTest::addColumn<QString>("wayland");
    // unset, "unserved" (":N" or "unix:N"), "silent unix", "silent tcp" (localhost:N), or
    // "answering": the X server this test runs on (with_xvfb.sh)
    QTest::addColumn<QString>("x");
    // "told": the program's own line and status 1; "Qt": Qt's own failure; "window": the window
    // on the X server
    QTest::addColumn<QString>("outcome");

    const QString unset, none = QStringLiteral("none"), silent = QStringLiteral("silent");
    const QString unserved = QStringLiteral("unserved"), silentUnix = QStringLiteral("silent unix"),
                  silentTcp = QStringLiteral("silent tcp"), answering = QStringLiteral("answering");
    const QString told = QStringLiteral("told"), qt = QStringLiteral("Qt"),
                  window = QStringLiteral("window");
    QTest::newRow("neither variable set") << QStringList() << unset << unset << unset << told;
    QTest::newRow("DISPLAY no server serves")
        << QStringList() << unset << unset << unserved << told;
    QTest::newRow("DISPLAY unix:N no server serves")
        << QStringList() << unset << unset << QStringLiteral("unserved unix:") << told;
    // In an X11 session too, an X server that takes the connection and never answers is none.
    QTest::newRow("DISPLAY a silent Unix socket")
        << QStringList() << unset << unset << silentUnix << told;
    QTest::newRow("DISPLAY a silent TCP listener")
        << QStringList() << unset << unset << silentTcp << told;
    QTest::newRow("WAYLAND_DISPLAY no compositor serves")
        << QStringList() << unset << none << unset << told;
    QTest::newRow("WAYLAND_DISPLAY no compositor, DISPLAY no server serves")
        << QStringList() << unset << none << unserved << told;
    // Where Qt would take Wayland the X server is asked, and waited for only up to the bound.
    QTest::newRow("WAYLAND_DISPLAY no compositor, DISPLAY a silent Unix socket")
        << QStringList() << unset << none << silentUnix << told;
    QTest::newRow("WAYLAND_DISPLAY no compositor, DISPLAY a silent TCP listener")
        << QStringList() << unset << none << silentTcp << told;
    // A compositor's socket that takes the connection and never speaks: no compositor, once the
    // bound has passed.
    QTest::newRow("WAYLAND_DISPLAY a silent socket")
        << QStringList() << unset << silent << unset << told;
    QTest::newRow("WAYLAND_DISPLAY a silent socket, DISPLAY a silent Unix socket")
        << QStringList() << unset << silent << silentUnix << told;
    QTest::newRow("WAYLAND_DISPLAY a silent socket, DISPLAY an X server")
        << QStringList() << unset << silent << answering << window;
    // The user's choice of platform keeps Qt's own behaviour.
    QTest::newRow("QT_QPA_PLATFORM=xcb, DISPLAY no server serves")
        << QStringList() << QStringLiteral("xcb") << unset << unserved << qt;
    QTest::newRow("-platform xcb, neither variable set")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << unset << unset
        << unset << qt;
}

// With no display it can use the program says so in one line, naming what it tried, and ends
// with status 1 before Qt would abort; where nothing answers in time, once the bound has passed.
// Where one of the servers answers, the window comes there.
void SessionPlatformTest::endsWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, qpaPlatform);
    QFETCH(QString, wayland);
    QFETCH(QString, x);
    QFETCH(QString, outcome);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = ProgramEnvironment(folder.path());
    if (!qpaPlatform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), qpaPlatform);
    std::unique_ptr<SilentServer> xServer, compositor;
    if (!wayland.isNull()) {
        const QString name = QStringLiteral("wayland-") + wayland;
        if (wayland == u"silent") {
            compositor = SilentServer::AtPath(folder.filePath(name));
            QVERIFY(compositor);
        }
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), name);
    }
    QString display;
    if (x.startsWith(u"unserved")) {
        xServer = SilentServer::XUnserved();
        QVERIFY(xServer);
        display = xServer->display;
        if (x.endsWith(u"unix:"))
            display.prepend(QStringLiteral("unix"));
    } else if (x == u"answering") {
        display = qEnvironmentVariable("DISPLAY");
        environment.insert(QStringLiteral("XAUTHORITY"), qEnvironmentVariable("XAUTHORITY"));
    } else if (!x.isNull()) {
        xServer = x == u"silent tcp" ? SilentServer::XOverTcp() : SilentServer::XOnUnixSocket();
        QVERIFY(xServer);
        display = xServer->display;
    }
    if (!x.isNull()) {
        QVERIFY2(!display.isEmpty(), "no X server to run the program on");
        environment.insert(QStringLiteral("DISPLAY"), display);
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    // Qt's own failure aborts: no core file of it.
    program.setChildProcessModifier([] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    });
    program.start(ProgramPath(), arguments);
    QVERIFY(program.waitForStarted(10000));
    if (outcome == u"window") {
        // Its window, drawn, on the X server: Qt's own connection did not wait for the silent
        // compositor either.
        const QImage shown = FirstFrame(program.processId());
        const bool running = program.state() == QProcess::Running;
        program.terminate();
        program.waitForFinished(10000);
        QVERIFY2(running, qPrintable(QString::fromLocal8Bit(program.readAllStandardError())));
        QVERIFY2(!shown.isNull(), "no window on the X server");
        return;
    }
    // Far past the bounds: a start that hangs fails here.
    QVERIFY2(program.waitForFinished(60000), "the program did not end");
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError()).trimmed();
    if (outcome == u"Qt") {
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QVERIFY2(errors.contains(u"no Qt platform plugin could be initialized"),
                 qPrintable(errors));
        return;
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(!errors.contains(u'\n'), qPrintable(errors));
    QVERIFY2(errors.startsWith(QFileInfo(ProgramPath()).fileName() + QStringLiteral(": ")),
             qPrintable(errors));
    QVERIFY2(errors.contains(u"no display"), qPrintable(errors));
    QVERIFY2(errors.contains(display.isEmpty() ? QStringLiteral("DISPLAY")
                                               : QStringLiteral("DISPLAY=") + display),
             qPrintable(errors));
    QVERIFY2(errors.contains(wayland.isNull()
                                 ? QStringLiteral("WAYLAND_DISPLAY")
                                 : QStringLiteral("WAYLAND_DISPLAY=wayland-") + wayland),
             qPrintable(errors));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

QTEST_MAIN(SessionPlatformTest)
#include "tst_sessionplatform.moc"
