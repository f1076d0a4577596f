// The window icon: the icon theme's where it has one, else the program's own copies, read
// without asking the image plugins; only the sizes a window manager shows.
#include "nowarnings.h"
#include "windowicon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool ImagePluginMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/imageformats/");
}

const QList<QSize> WindowManagerSizes = {{16, 16}, {22, 22}, {24, 24},
                                         {32, 32}, {48, 48}, {64, 64}};

} // namespace

class TestWindowIcon : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnAnyWarning(); }
    // First: once any picture is loaded the plugins stay mapped.
    void ownCopiesLoadNoImagePlugin();
    void icon_data();
    void icon();
};

void TestWindowIcon::ownCopiesLoadNoImagePlugin()
{
    QTemporaryDir noThemes;
    QVERIFY(noThemes.isValid());
    const QStringList paths = QIcon::themeSearchPaths();
    const auto restore = qScopeGuard([&] { QIcon::setThemeSearchPaths(paths); });
    QIcon::setThemeSearchPaths({noThemes.path()});
    QVERIFY(!ImagePluginMapped());
    const QIcon icon = ProgramIcon(QStringLiteral("rostertally"));
    QCOMPARE(icon.availableSizes(), WindowManagerSizes);
    QVERIFY(!ImagePluginMapped());
    // The probe sees what it looks for: a picture read by guessing maps them.
    QVERIFY(!QImage(QStringLiteral(":/icons/32x32/rostertally.png")).isNull());
    QVERIFY(ImagePluginMapped());
}

void TestWindowIcon::icon_data()
{
    QTest::addColumn<QStringList>("themeSizes"); // the sizes a test theme holds the icon in
    QTest::addColumn<QList<QSize>>("expected");
    QTest::newRow("no theme has it") << QStringList() << WindowManagerSizes;
    // The theme's picture nearest each size, made smaller to fit it, never larger.
    QTest::newRow("theme at one size")
        << QStringList{"32"} << QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}};
    // Nothing larger than a window manager shows goes to the window.
    QTest::newRow("theme at launcher sizes too")
        << QStringList{"16", "48", "128", "256"} << QList<QSize>{{16, 16}, {32, 32}, {48, 48}};
}

void TestWindowIcon::icon()
{
    QFETCH(QStringList, themeSizes);
    QFETCH(QList<QSize>, expected);
    // A theme of the test's own, the program's icon in it as red squares.
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    QDir dir(themes.path());
    QStringList directories;
    QByteArray sections;
    for (const QString &size : themeSizes) {
        const QString directory = QStringLiteral("%1x%1/apps").arg(size);
        QVERIFY(dir.mkpath(QStringLiteral("test/") + directory));
        QImage red(size.toInt(), size.toInt(), QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath(QStringLiteral("test/%1/rostertally.png").arg(directory))));
        directories << directory;
        sections += QStringLiteral("\n[%1]\nSize=%2\nType=Fixed\n").arg(directory, size).toUtf8();
    }
    QVERIFY(dir.mkpath(QStringLiteral("test")));
    QFile index(dir.filePath(QStringLiteral("test/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=test\nDirectories=" + directories.join(u',').toUtf8() + "\n"
                + sections);
    index.close();
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    const auto restore = qScopeGuard([&] {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(theme);
    });
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("test"));

    const QIcon icon = ProgramIcon(QStringLiteral("rostertally"));
    QCOMPARE(icon.availableSizes(), expected);
    const auto format = QImage::Format_ARGB32_Premultiplied;
    for (const QSize &size : expected) {
        const QImage shown = icon.pixmap(size, 1.0).toImage().convertToFormat(format);
        QImage own;
        if (themeSizes.isEmpty()) {
            own = QImage(QStringLiteral(":/icons/%1x%1/rostertally.png").arg(size.width()));
        } else {
            own = QImage(size, QImage::Format_ARGB32);
            own.fill(Qt::red);
        }
        QCOMPARE(shown, own.convertToFormat(format));
    }
}

QTEST_MAIN(TestWindowIcon)
#include "tst_windowicon.moc"
