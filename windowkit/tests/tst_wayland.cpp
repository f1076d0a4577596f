// One window of ours shown natively by a Wayland compositor (with_weston.sh starts it), seen
// through the compositor's own screenshot. Built once per program: WINDOW_CAPTION,
// WINDOW_WIDTH and WINDOW_HEIGHT name the window, FEE_WINDOW picks the fee window's checks.
#include "form1.h"
#include "regionaltext.h"
#include "screenshots.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <optional>

namespace {

// A picture of the whole output, taken by weston itself.
QImage Screenshot()
{
    QTemporaryDir folder;
    QProcess shooter;
    shooter.setWorkingDirectory(folder.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(PatienceMs) || shooter.exitCode() != 0) {
        qWarning() << "weston-screenshooter:" << shooter.readAllStandardError();
        return {};
    }
    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.png")});
    return files.size() == 1
               ? QImage(folder.filePath(files.first())).convertToFormat(QImage::Format_RGB32)
               : QImage();
}

// Shoots until the window's contents show: the compositor presents a frame some time after the
// window is exposed.
std::optional<QPoint> ShootAndFind(QWidget &window, QImage *shot)
{
    const QImage contents = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDeadlineTimer deadline(PatienceMs);
    do {
        QTest::qWait(100);
        *shot = Screenshot();
        if (shot->isNull())
            return std::nullopt;
        if (const auto at = Find(*shot, contents))
            return at;
    } while (!deadline.hasExpired());
    return std::nullopt;
}

template <typename T> T *Control(QWidget &window, const char *name)
{
    T *control = window.findChild<T *>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

} // namespace

class WaylandWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsNativelyAtItsSize();
    void buttonsWork();
    void screenshotShowsContents();
    void decorationOffersNoMaximise();

private:
    std::optional<Form1> window;
};

void WaylandWindow::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    QVERIFY(qEnvironmentVariableIsEmpty("DISPLAY"));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    window.emplace();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*window, PatienceMs));
}

void WaylandWindow::showsNativelyAtItsSize()
{
    QWindow *native = window->windowHandle();
    QVERIFY(native);
    QCOMPARE(native->title(), QStringLiteral(WINDOW_CAPTION));
    QCOMPARE(window->windowTitle(), QStringLiteral(WINDOW_CAPTION));
    QCOMPARE(native->size(), QSize(WINDOW_WIDTH, WINDOW_HEIGHT));
    QCOMPARE(window->size(), QSize(WINDOW_WIDTH, WINDOW_HEIGHT));
    QCOMPARE(native->minimumSize(), native->maximumSize());
    // Qt's own decoration: the compositor draws none.
    QVERIFY(native->frameMargins().top() > 0);
}

void WaylandWindow::buttonsWork()
{
#ifdef FEE_WINDOW
    QTest::mouseClick(Control<QRadioButton>(*window, "Option2"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(*window, "Command1"), Qt::LeftButton);
    QCOMPARE(ReadNumber(Control<QLabel>(*window, "TotalFee")->text()), std::optional<double>(19.9));
    QVERIFY(Control<QLabel>(*window, "PerCharacter")->text().endsWith(u" per character"));
    for (const char *line :
         {"CharacterOne", "CharacterTwo", "CharacterThree", "CharacterFour", "CharacterFive"})
        QVERIFY2(Control<QLabel>(*window, line)->text().startsWith(u" has cost you "), line);
#else
    QPushButton *addHp = Control<QPushButton>(*window, "Command1");
    QTest::mouseClick(addHp, Qt::LeftButton);
    QTest::mouseClick(addHp, Qt::LeftButton);
    QCOMPARE(Control<QLineEdit>(*window, "Text1")->text(), QStringLiteral("100"));
    QCOMPARE(Control<QLabel>(*window, "Label10")->text(), QStringLiteral("25000"));
    QCOMPARE(Control<QLabel>(*window, "Label12")->text(), QStringLiteral("100"));
    QCOMPARE(Control<QLabel>(*window, "Label8")->text(), QStringLiteral("25000"));
#endif
}

void WaylandWindow::screenshotShowsContents()
{
    QImage shot;
    const std::optional<QPoint> at = ShootAndFind(*window, &shot);
    QVERIFY2(!shot.isNull(), "weston-screenshooter gave no picture");
    shot.save(QStringLiteral(WINDOW_NAME "-wayland.png"));
    QVERIFY2(at, "the window's contents are not in the screenshot " WINDOW_NAME "-wayland.png");
    qInfo("contents at %d,%d in the screenshot " WINDOW_NAME "-wayland.png", at->x(), at->y());
}

void WaylandWindow::decorationOffersNoMaximise()
{
    // The same look on a window that can be maximised, so that the look is known to work.
    window->hide();
    QLabel resizable(QStringLiteral("A window that can be maximised"));
    resizable.setWindowTitle(QStringLiteral("resizable"));
    resizable.resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    resizable.show();
    QVERIFY(QTest::qWaitForWindowExposed(&resizable, PatienceMs));
    const int titleHeight = resizable.windowHandle()->frameMargins().top();
    QImage shot;
    std::optional<QPoint> at = ShootAndFind(resizable, &shot);
    QVERIFY(at);
    QVERIFY(ShowsMaximiseButton(shot,
                                QRect(at->x(), at->y() - titleHeight, WINDOW_WIDTH, titleHeight)));
    resizable.hide();

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*window, PatienceMs));
    at = ShootAndFind(*window, &shot);
    QVERIFY(at);
    QEXPECT_FAIL("", "Qt 6.4's Wayland decoration draws a maximise button on every window",
                 Continue);
    QVERIFY(!ShowsMaximiseButton(shot,
                                 QRect(at->x(), at->y() - titleHeight, WINDOW_WIDTH, titleHeight)));

    // What that button asks for leaves the window at its size. The compositor answers in the
    // order it is asked: once a window that can be maximised, asked next, has grown, the answer
    // for this one is in too.
    QLabel askedNext(QStringLiteral("Asked next"));
    askedNext.resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    askedNext.show();
    QVERIFY(QTest::qWaitForWindowExposed(&askedNext, PatienceMs));
    window->windowHandle()->setWindowStates(Qt::WindowMaximized);
    askedNext.windowHandle()->setWindowStates(Qt::WindowMaximized);
    QTRY_VERIFY_WITH_TIMEOUT(askedNext.width() > WINDOW_WIDTH, PatienceMs);
    QCoreApplication::processEvents();
    QCOMPARE(window->windowHandle()->size(), QSize(WINDOW_WIDTH, WINDOW_HEIGHT));
    QCOMPARE(window->size(), QSize(WINDOW_WIDTH, WINDOW_HEIGHT));
}

QTEST_MAIN(WaylandWindow)
#include "tst_wayland.moc"
