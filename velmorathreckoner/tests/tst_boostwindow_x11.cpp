// Runs on a real X server (the test's own Xvfb) and looks at what the server shows.
#include "form1.h"
#include "nowarnings.h"
#include "windowicon.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

QImage ServerImage(const QWidget &window)
{
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The picture as it should look on the window: its transparent parts show the black background.
QImage OnBlack(const QPixmap &picture)
{
    QImage image(picture.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter(&image).drawPixmap(0, 0, picture);
    return image;
}

// Pixels in the inside of a bordered readout that are not its face colour, i.e. its text.
int InkIn(const QImage &image, const QRect &readout, const QColor &face)
{
    int ink = 0;
    const QRect inside = readout.adjusted(1, 1, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += image.pixelColor(x, y) != face;
    return ink;
}

} // namespace

class TestBoostWindowX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void windowOnTheServer();
};

void TestBoostWindowX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), "xcb");
}

void TestBoostWindowX11::init()
{
    FailOnAnyWarning();
}

void TestBoostWindowX11::windowOnTheServer()
{
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The server's own word on the window's size.
    const QSize windowSize(608, 336);
    constexpr int ToolMs = 5000; // for xwininfo and xprop to answer
    QProcess xwininfo;
    xwininfo.start("xwininfo", {"-id", QString::number(form.winId())});
    QVERIFY(xwininfo.waitForFinished(ToolMs));
    const QString info = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    QVERIFY2(info.contains(QStringLiteral("Width: %1").arg(windowSize.width()))
                 && info.contains(QStringLiteral("Height: %1").arg(windowSize.height())),
             qPrintable(info));
    QVERIFY2(info.contains("Map State: IsViewable"), qPrintable(info));

    // The icon a window manager shows, as the server holds it, given as main() gives it once the
    // first frame is out.
    form.setWindowIcon(ProgramIcon(QStringLiteral("velmorathreckoner")));
    QString icon;
    auto serverIcon = [&] {
        QProcess xprop;
        xprop.start("xprop", {"-id", QString::number(form.winId()), "-notype", "_NET_WM_ICON"});
        xprop.waitForFinished(ToolMs);
        return icon = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    };
    const QRegularExpression anIcon("^_NET_WM_ICON = \\s*Icon \\(\\d+ x \\d+\\)");
    QTRY_VERIFY2(anIcon.match(serverIcon()).hasMatch(), qPrintable(icon.left(100)));

    const QImage before = ServerImage(form);
    QCOMPARE(before.size(), windowSize);
    // Black in both corners, a few pixels in from the edges.
    const QPoint in(2, 2);
    const QPoint farCorner = QPoint(windowSize.width(), windowSize.height()) - QPoint(8, 6);
    QCOMPARE(before.pixelColor(in), QColor(Qt::black));
    QCOMPARE(before.pixelColor(farCorner), QColor(Qt::black));

    auto *figure = form.findChild<QLabel *>("Image1");
    auto *banner = form.findChild<QLabel *>("Image2");
    QCOMPARE(before.copy(figure->geometry()), OnBlack(figure->pixmap()));
    QCOMPARE(before.copy(banner->geometry()), OnBlack(banner->pixmap()));

    const QRect hpGained = form.findChild<QLabel *>("Label12")->geometry();
    const QColor face = form.palette().color(QPalette::Button);
    QCOMPARE(InkIn(before, hpGained, face), 0);

    QPushButton *addHp = form.findChild<QPushButton *>("Command1");
    QTest::mouseClick(addHp, Qt::LeftButton);
    QTest::mouseClick(addHp, Qt::LeftButton);
    auto *label12 = form.findChild<QLabel *>("Label12");
    QCOMPARE(label12->text(), "100");
    // The server shows the readout as the label paints it with its new text.
    const QImage painted = label12->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage after;
    QTRY_COMPARE((after = ServerImage(form)).copy(hpGained), painted);
    constexpr int DigitsInk = 20; // pixels: "100" draws far more
    QVERIFY(InkIn(after, hpGained, face) > DigitsInk);

    const QString shot = QDir::current().filePath("boostwindow-x11.png");
    QVERIFY(after.save(shot));
    qInfo("screenshot: %s", qPrintable(shot));
}

QTEST_MAIN(TestBoostWindowX11)
#include "tst_boostwindow_x11.moc"
