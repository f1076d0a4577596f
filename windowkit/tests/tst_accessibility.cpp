// What the keyboard and screen readers get of a window: which windows are frames, and which keys
// press a button. What Orca says of the programs is in desktop/tests/orca_speaks.py.
#include "accessibility.h"
#include "nowarnings.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// A main window as the programs make theirs: a class of its own, straight from QWidget.
class MainWindow : public QWidget
{
    Q_OBJECT
};

} // namespace

// Each check runs once per row of its _data slot, so a new case is a new row. The role check adds
// a branch to the switch for each Kind; the key check needs nothing more.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void onlyMainWindowsAreFrames_data();
    void onlyMainWindowsAreFrames();
    void returnPressesButton_data();
    void returnPressesButton();
};

void TestAccessibility::initTestCase()
{
    // Registered by class, before any row asks for an interface; the windows themselves are made
    // later, row by row.
    ReportAsFrame(MainWindow::staticMetaObject);
}

void TestAccessibility::init()
{
    // Qt Test calls this before each row, not once for the class.
    FailOnAnyWarning();
}

enum class Kind { MainWindow, Message, Dialog, MainWindowClassInside, PlainWidget, Menu, Label };
Q_DECLARE_METATYPE(Kind)

void TestAccessibility::onlyMainWindowsAreFrames_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("role");
    QTest::newRow("main window") << Kind::MainWindow << int(QAccessible::Window);
    QTest::newRow("message") << Kind::Message << int(QAccessible::AlertMessage);
    QTest::newRow("dialog") << Kind::Dialog << int(QAccessible::Dialog);
    // The role depends on more than the class: the same MainWindow is a plain Client once it sits
    // inside another window.
    QTest::newRow("the same class inside a window")
        << Kind::MainWindowClassInside << int(QAccessible::Client);
    // Nor is being a window enough: a bare QWidget with Qt::Window stays a Client.
    QTest::newRow("plain widget as a window") << Kind::PlainWidget << int(QAccessible::Client);
    QTest::newRow("menu") << Kind::Menu << int(QAccessible::PopupMenu);
    QTest::newRow("label as a window") << Kind::Label << int(QAccessible::StaticText);
}

void TestAccessibility::onlyMainWindowsAreFrames()
{
    QFETCH(Kind, kind);
    QFETCH(int, role);
    MainWindow main;
    main.setWindowTitle("Form1");
    // For Kind::MainWindow the widget under test is main itself; the others are children of main,
    // which deletes them when the row ends.
    QWidget *widget = &main;
    switch (kind) {
    case Kind::MainWindow:
        break;
    case Kind::Message:
        widget = new QMessageBox(&main);
        break;
    case Kind::Dialog:
        widget = new QDialog(&main);
        break;
    case Kind::MainWindowClassInside:
        widget = new MainWindow;
        // setParent without flags clears the window flag, which makes this one an embedded widget
        // instead of a second window.
        widget->setParent(&main);
        break;
    case Kind::PlainWidget:
        widget = new QWidget(&main, Qt::Window);
        break;
    case Kind::Menu:
        widget = new QMenu(&main);
        break;
    case Kind::Label:
        widget = new QLabel("tip", &main, Qt::ToolTip);
        break;
    }
    // Qt's accessibility cache owns the interface, so it is not deleted here.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(spoken);
    QCOMPARE(int(spoken->role()), role);
    if (role == QAccessible::Window)
        QCOMPARE(spoken->text(QAccessible::Name), widget->windowTitle());
}

void TestAccessibility::returnPressesButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
    // Keypad Enter arrives with KeypadModifier set, so a test for "no modifiers at all" would miss
    // it, while Ctrl and Alt must still keep the button from being pressed.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Alt+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier)
                                << 0;
}

// As Space does, and without making the button a default one.
void TestAccessibility::returnPressesButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicks);
    MainWindow window;
    auto *button = new QPushButton("Add 50 HP", &window);
    // An auto-default QPushButton clicks itself on Return, which would let the Return rows pass
    // without PressOnReturn.
    button->setAutoDefault(false);
    PressOnReturn(button);
    window.show();
    QApplication::setActiveWindow(&window);
    // Keyboard focus takes hold only in an active window, so this wait comes before setFocus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    // Counted rather than flagged: a key handled twice gives 2 where the row expects 1.
    int clicked = 0;
    connect(button, &QPushButton::clicked, [&clicked] { ++clicked; });
    QTest::keyClick(button, Qt::Key(key), modifiers);
    QCOMPARE(clicked, clicks);
    QVERIFY(!button->isDefault());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
