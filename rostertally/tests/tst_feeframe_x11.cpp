// The fee window's option frame on a real X server (the test's own Xvfb): the window's first
// paint loads no image plugin, and the frame shows where and as the plain style draws it.
#include "form1.h"
#include "nowarnings.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

bool ImagePluginMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/imageformats/");
}

int Difference(QRgb a, QRgb b)
{
    return std::max(
        {qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
}

} // namespace

class TestFeeFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // First: once any picture is loaded the plugins stay mapped.
    void firstPaintLoadsNoImagePlugin();
    void frameDrawnAsTheStyleDrawsIt_data();
    void frameDrawnAsTheStyleDrawsIt();
};

void TestFeeFrame::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), "xcb");
    QCOMPARE(QApplication::style()->name(), "fusion");
}

void TestFeeFrame::init()
{
    FailOnAnyWarning();
}

void TestFeeFrame::firstPaintLoadsNoImagePlugin()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QVERIFY(!ImagePluginMapped());
    Form1 form(US);
    form.show();
    // Drawn whole without a turn of the event loop.
    QVERIFY(!form.grab().isNull());
    QVERIFY(!ImagePluginMapped());

    // The same frame from Fusion's picture maps them: the probe sees what it looks for.
    auto *frame = form.findChild<QGroupBox *>(QStringLiteral("Frame1"));
    frame->setStyle(fusion.get());
    QVERIFY(!frame->grab().isNull());
    QVERIFY(ImagePluginMapped());
}

void TestFeeFrame::frameDrawnAsTheStyleDrawsIt_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("tolerance"); // the largest difference of a channel, in levels
    // The outline's antialiased edge falls a little differently from the picture's pixels.
    QTest::newRow("fusion") << "fusion" << 18;
    QTest::newRow("windows") << "windows" << 0;
}

// The user's choice of style (-style, QT_STYLE_OVERRIDE) is the application's style. Over Fusion
// the frame is visible where Fusion's picture puts it; over another style nothing changes.
void TestFeeFrame::frameDrawnAsTheStyleDrawsIt()
{
    QFETCH(QString, style);
    QFETCH(int, tolerance);
    const QString chosen = QApplication::style()->name();
    QApplication::setStyle(style);
    const auto restore = qScopeGuard([&] { QApplication::setStyle(chosen); });
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(style));

    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *frame = form.findChild<QGroupBox *>(QStringLiteral("Frame1"));
    const auto *proxy = qobject_cast<QProxyStyle *>(frame->style());
    QVERIFY(proxy && proxy->baseStyle() != QApplication::style());
    QCOMPARE(proxy->baseStyle()->name(), style);
    QCOMPARE(form.findChild<QRadioButton *>(QStringLiteral("Option1"))->style(),
             QApplication::style());
    const QImage drawn = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    frame->setStyle(plain.get());
    const QImage reference = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), reference.size());

    // The outline is what the plain style draws apart from the background, the title and the
    // options; it must show as clearly in the frame drawn.
    const QRgb background = frame->palette().color(QPalette::Window).rgb();
    QRegion inside;
    for (const QWidget *option : frame->findChildren<QWidget *>())
        inside += option->geometry();
    inside += QRect(0, 0, frame->width(), frame->fontMetrics().height());
    constexpr int OutlineLevels = 8; // what differs from the background by less is not outline
    int worst = 0;
    qint64 outlineReference = 0, outlineDrawn = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y), expected = reference.pixel(x, y);
            worst = std::max(worst, Difference(pixel, expected));
            const QPoint logical = (QPointF(x, y) / drawn.devicePixelRatio()).toPoint();
            if (!inside.contains(logical) && Difference(expected, background) > OutlineLevels) {
                outlineReference += Difference(expected, background);
                outlineDrawn += Difference(pixel, background);
            }
        }
    }
    qInfo("largest difference %d; outline contrast %lld drawn, %lld plain", worst, outlineDrawn,
          outlineReference);
    QVERIFY2(worst <= tolerance, qPrintable(QString::number(worst)));
    QVERIFY(outlineReference > 2 * (frame->width() + frame->height())); // an outline all round
    QVERIFY(outlineDrawn * 4 >= outlineReference * 3); // at least three quarters as clear
}

QTEST_MAIN(TestFeeFrame)
#include "tst_feeframe_x11.moc"
