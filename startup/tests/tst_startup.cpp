/*
 * Checks which display system StartsOnX11 reports for a given command line and set of environment
 * values. A data table lists each situation with its expected answer, and one test function runs
 * once per row, rebuilding C-style arguments and strings from the row's Qt values. The values are
 * handed over as parameters, so the test never changes its own environment.
 */
#include "startup.h"

#include <QTest>

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the two slots by name: the one ending in _data fills the table before the
    // other runs, so they must be renamed together.
    void startsOnX11_data();
    void startsOnX11();
};

// A null QByteArray stands for a variable that is not set.
void tst_Startup::startsOnX11_data()
{
    // Each row must stream its values in this column order and with these exact types, and QFETCH
    // looks them up by these names.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<bool>("x11");

    const QByteArray unset;
    QTest::newRow("X11 session") << QStringList() << unset << QByteArray("x11") << QByteArray(":0") << unset << true;
    QTest::newRow("no session type") << QStringList() << unset << unset << QByteArray(":0") << unset << true;
    QTest::newRow("no display") << QStringList() << unset << QByteArray("x11") << unset << unset << false;
    QTest::newRow("empty display") << QStringList() << unset << unset << QByteArray("") << unset << false;
    QTest::newRow("Wayland session") << QStringList() << unset << QByteArray("wayland") << QByteArray(":0") << unset << false;
    // An empty platform variable counts as no choice, so the session type still decides.
    QTest::newRow("Wayland session, empty variable") << QStringList() << QByteArray("") << QByteArray("wayland") << QByteArray(":0") << unset << false;
    QTest::newRow("Wayland session, variable asks for xcb") << QStringList() << QByteArray("xcb") << QByteArray("wayland") << QByteArray(":0") << unset << true;
    QTest::newRow("variable: offscreen") << QStringList() << QByteArray("offscreen") << unset << QByteArray(":0") << unset << false;
    // The first name in the list decides: with the same display, "wayland;xcb" expects false and
    // "xcb;wayland" expects true.
    QTest::newRow("variable: wayland first") << QStringList() << QByteArray("wayland;xcb") << unset << QByteArray(":0") << unset << false;
    QTest::newRow("variable: xcb first") << QStringList() << QByteArray("xcb;wayland") << unset << QByteArray(":0") << unset << true;
    QTest::newRow("variable: xcb with options") << QStringList() << QByteArray("xcb:nomitshm") << unset << QByteArray(":0") << unset << true;
    QTest::newRow("variable: a name starting xcb") << QStringList() << QByteArray("xcbx") << unset << QByteArray(":0") << unset << false;
    QTest::newRow("-platform over the variable") << QStringList{"-platform", "offscreen"} << QByteArray("xcb") << unset << QByteArray(":0") << unset << false;
    QTest::newRow("--platform xcb in a Wayland session") << QStringList{"--platform", "xcb"} << unset << QByteArray("wayland") << QByteArray(":0") << unset << true;
    QTest::newRow("-platform without a value") << QStringList{"-platform"} << unset << unset << QByteArray(":0") << unset << true;
    // Without a session type, a non-empty Wayland display outweighs the X11 display; the next row
    // expects an empty one to count as unset.
    QTest::newRow("Wayland display, no session type") << QStringList() << unset << unset << QByteArray(":0") << QByteArray("wayland-1") << false;
    QTest::newRow("Wayland display, empty") << QStringList() << unset << unset << QByteArray(":0") << QByteArray("") << true;
    QTest::newRow("Wayland display, variable asks for xcb") << QStringList() << QByteArray("xcb") << unset << QByteArray(":0") << QByteArray("wayland-1") << true;
    QTest::newRow("a value that looks like the option") << QStringList{"-display", "-platform"} << unset << unset << QByteArray(":0") << unset << true;
}

void tst_Startup::startsOnX11()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(bool, x11);

    // The program name takes index 0, so "-platform offscreen" gives an argc of 3.
    QList<QByteArray> bytes{"program"};
    for (const QString &argument : arguments)
        bytes << argument.toUtf8();
    // These pointers refer to the arrays held in bytes, which must stay alive and unmodified until
    // the call returns.
    QList<const char *> argv;
    for (const QByteArray &argument : bytes)
        argv << argument.constData();
    // constData() on a null QByteArray returns a pointer to an empty string, not nullptr, so
    // without this check an unset variable would arrive as an empty one.
    auto value = [](const QByteArray &variable) { return variable.isNull() ? nullptr : variable.constData(); };
    QCOMPARE(StartsOnX11(int(argv.size()), argv.constData(), value(qpaPlatform), value(sessionType), value(display),
                         value(waylandDisplay)),
             x11);
}

// Runs the tests without creating an application object, so they need no display.
QTEST_APPLESS_MAIN(tst_Startup)
#include "tst_startup.moc"
