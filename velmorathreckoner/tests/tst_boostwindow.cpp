#include "boostdisplaytext.h"
#include "designedcontrols.h"
#include "form1.h"
#include "keyboard.h"
#include "nowarnings.h"
#include "pictures.h"
#include "screenreader.h"
#include "screens.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QIcon>
#include <QStyle>
#include <QTemporaryDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

// Handed to each window, so that the texts expected below hold whatever the machine's region is.
const QLocale US(QLocale::English, QLocale::UnitedStates);

// The texts of the entries and readouts as the window shows them.
BoostDisplay Shown(const QWidget &window)
{
    // The found control is used at once, without a null check, so the window passed in must have
    // all ten of these controls.
    auto entry = [&](const char *name) { return window.findChild<QLineEdit *>(name)->text(); };
    auto readout = [&](const char *name) { return window.findChild<QLabel *>(name)->text(); };
    // The values are given by position, so their order must be that of the fields of BoostDisplay.
    return {entry("Text1"),     entry("Text2"),     readout("Label8"),  readout("Label9"),
            readout("Label10"), readout("Label11"), readout("Label12"), readout("Label13"),
            readout("Label14"), readout("Label15")};
}

// clang-format off
const BoostDisplay AtStart{.Text1 = "0", .Text2 = "0",
                           .Label8 = "", .Label9 = "", .Label10 = "",
                           .Label11 = "", .Label12 = "",
                           .Label13 = "", .Label14 = "", .Label15 = ""};
// clang-format on

const QSize WindowSize(608, 336);
// These labels show results. They are told apart from captions because they have a box frame and
// other colour roles.
const char *const Readouts[] = {"Label8",  "Label9",  "Label10", "Label11",
                                "Label12", "Label13", "Label14", "Label15"};

} // namespace

QList<DesignedControl> DesignedControls()
{
    QList<DesignedControl> controls;
    auto add = [&](const char *name, const char *kind, int x, int y, int w, int h,
                   const char *text) {
        controls.append({.name = name, .kind = kind, .geometry = QRect(x, y, w, h), .text = text});
    };
    add("Label1", "QLabel", 32, 16, 65, 17, "HP GAINED");
    add("Label2", "QLabel", 32, 40, 65, 17, "MP GAINED");
    add("Label3", "QLabel", 32, 64, 113, 17, "EXP NEEDED FOR HP");
    add("Label4", "QLabel", 32, 88, 113, 17, "EXP NEEDED FOR MP");
    add("Label5", "QLabel", 32, 112, 113, 17, "TOTAL EXP NEEDED");
    add("Label6", "QLabel", 32, 136, 113, 17, "CURRENT HP");
    add("Label7", "QLabel", 32, 160, 113, 17, "CURRENT MP");
    add("Label12", "QLabel", 200, 16, 73, 17, "");
    add("Label11", "QLabel", 200, 40, 73, 17, "");
    add("Label10", "QLabel", 200, 64, 73, 17, "");
    add("Label9", "QLabel", 200, 88, 73, 17, "");
    add("Label8", "QLabel", 200, 112, 73, 17, "");
    add("Label13", "QLabel", 304, 64, 41, 17, "");
    add("Label14", "QLabel", 304, 88, 41, 17, "");
    add("Label15", "QLabel", 304, 112, 41, 17, "");
    add("Text1", "QLineEdit", 200, 136, 73, 19, "0");
    add("Text2", "QLineEdit", 200, 160, 73, 19, "0");
    add("Command1", "QPushButton", 96, 192, 73, 33, "Add 50 HP");
    add("Command2", "QPushButton", 184, 192, 73, 33, "Add 25 MP");
    add("Command3", "QPushButton", 272, 192, 73, 33, "Clear Data");
    add("Image1", "QLabel", 408, 72, 148, 128, "");
    add("Image2", "QLabel", 8, 240, 593, 109, "");
    return controls;
}

namespace {

// Null if the window has no such button; callers use the result unchecked.
QPushButton *Button(const QWidget &window, const char *name)
{
    return window.findChild<QPushButton *>(name);
}

} // namespace

class TestBoostWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void controls_data();
    void controls();
    void window();
    void clicksRunTheLedger();
    void failureIsReportedAndChangesNothing_data();
    void failureIsReportedAndChangesNothing();
    void entryShowsItsStart_data();
    void entryShowsItsStart();
    void tabOrderAndFocus();
    void fontFitting_data();
    void fontFitting();
    void colourRoles_data();
    void colourRoles();
    void pictures();
    void badInput_data();
    void badInput();
    void accessibility_data();
    void accessibility();
    void captionsLabelTheirValues_data();
    void captionsLabelTheirValues();
    void resultIsTold_data();
    void resultIsTold();
    void returnPressesFocusedButton_data();
    void returnPressesFocusedButton();
    void readoutCanBeCopied();
    void highDpi();
    void picturesFollowTheScreen();
};

// Called by QTest before each test and each row, ahead of the window's construction, so the check
// covers that too.
void TestBoostWindow::init()
{
    FailOnAnyWarning();
}

void TestBoostWindow::controls_data()
{
    AddDesignedControlRows();
}

// Looks at a window that is never shown: the layout must be in place once the constructor is done.
void TestBoostWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    Form1 form(US);
    // Searched as a plain QWidget, so that a control of the wrong class is still found and the
    // class name check below can say so.
    QWidget *control = form.findChild<QWidget *>(name);
    QVERIFY(control);
    // Geometry is relative to the parent, so the designed positions hold only for direct children
    // of the window.
    QCOMPARE(control->parentWidget(), &form);
    QCOMPARE(control->metaObject()->className(), kind);
    QCOMPARE(control->geometry(), geometry);
    // Labels, entries and buttons all have a "text" property, so one line reads any of them
    // without a cast. The picture labels give an empty text.
    QCOMPARE(control->property("text").toString(), text);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        const bool readout =
            std::find(std::begin(Readouts), std::end(Readouts), name) != std::end(Readouts);
        QCOMPARE(label->frameShape(), readout ? QFrame::Box : QFrame::NoFrame);
    }
}

// Checks the fixed size and that the window holds the designed controls and no others of their
// classes.
void TestBoostWindow::window()
{
    Form1 form(US);
    QCOMPARE(form.windowTitle(), "Velmorath Reckoner");
    QCOMPARE(form.size(), WindowSize);
    // Equal smallest and largest sizes mean that the user can't resize the window, which suits
    // controls at fixed positions.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // The set of controls is fixed: the designed ones, and nothing else that takes input or
    // shows text.
    QCOMPARE(form.findChildren<QLabel *>(Qt::FindDirectChildrenOnly).size(),
             DesignedCount("QLabel"));
    // Entries and buttons are counted at any depth, while labels are counted only among the
    // window's direct children.
    QCOMPARE(form.findChildren<QLineEdit *>().size(), DesignedCount("QLineEdit"));
    QCOMPARE(form.findChildren<QPushButton *>().size(), DesignedCount("QPushButton"));
    for (QPushButton *button : form.findChildren<QPushButton *>()) {
        // With no default button, Return in an entry presses nothing by itself. An ampersand in a
        // button's text would have set a shortcut, which the last check rules out.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        QVERIFY(button->shortcut().isEmpty());
    }
}

// Follows one window through a series of clicks, each building on the state the last one left.
void TestBoostWindow::clicksRunTheLedger()
{
    Form1 form(US);
    form.show();
    QCOMPARE(Shown(form), AtStart);

    QTest::mouseClick(Button(form, "Command2"), Qt::LeftButton);
    // clang-format off
    QCOMPARE(Shown(form), (BoostDisplay{.Text1 = "0", .Text2 = "25",
                                        .Label8 = "0", .Label9 = "0", .Label10 = "",
                                        .Label11 = "25", .Label12 = "",
                                        .Label13 = "0", .Label14 = "1", .Label15 = "1"}));
    // clang-format on

    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    // The first HP step is charged for 0 and this one for 50: 50 * 500 = 25000. MP's readouts stay
    // as they were.
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    // clang-format off
    QCOMPARE(Shown(form), (BoostDisplay{.Text1 = "100", .Text2 = "25",
                                        .Label8 = "25000", .Label9 = "0", .Label10 = "25000",
                                        .Label11 = "25", .Label12 = "100",
                                        .Label13 = "2", .Label14 = "1", .Label15 = "3"}));
    // clang-format on

    // What the user types between clicks is what the next click uses.
    auto *text2 = form.findChild<QLineEdit *>("Text2");
    // With the old text selected, the typed keys replace the 25 instead of joining it. The step
    // then costs 10.5 * 500 = 5250 and leaves 35.5. Label11 shows 50, the sum of two steps,
    // whatever was typed.
    text2->selectAll();
    QTest::keyClicks(text2, "10.5");
    QTest::mouseClick(Button(form, "Command2"), Qt::LeftButton);
    // clang-format off
    QCOMPARE(Shown(form), (BoostDisplay{.Text1 = "100", .Text2 = "35.5",
                                        .Label8 = "30250", .Label9 = "5250", .Label10 = "25000",
                                        .Label11 = "50", .Label12 = "100",
                                        .Label13 = "2", .Label14 = "2", .Label15 = "4"}));
    // clang-format on

    QTest::mouseClick(Button(form, "Command3"), Qt::LeftButton);
    // Clearing must bring back the very texts of a new window, blank readouts included, and the
    // click after it is free again as a first step.
    QCOMPARE(Shown(form), AtStart);
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    // clang-format off
    QCOMPARE(Shown(form), (BoostDisplay{.Text1 = "50", .Text2 = "0",
                                        .Label8 = "0", .Label9 = "", .Label10 = "0",
                                        .Label11 = "", .Label12 = "50",
                                        .Label13 = "1", .Label14 = "0", .Label15 = "1"}));
    // clang-format on
}

// A row gives the typed text and the number of clicks for each button, HP first and then MP. Only
// the last click of a row may fail.
void TestBoostWindow::failureIsReportedAndChangesNothing_data()
{
    // clang-format off
    QTest::addColumn<QString>("hp"); // typed into the entry before each click
    QTest::addColumn<int>("hpClicks");
    QTest::addColumn<QString>("mp");
    QTest::addColumn<int>("mpClicks");
    QTest::addColumn<QString>("message"); // how the message starts
    QTest::addColumn<QString>("focus");   // the entry the message puts the focus in

    QTest::newRow("hp not a number")
        << "fifty" << 1 << "0" << 0 << "CURRENT HP must be a number, such as 150.5. Correct it"
        << "Text1";
    // An empty entry counts as not a number and is not read as 0.
    QTest::newRow("mp not a number")
        << "0" << 0 << "" << 1 << "CURRENT MP must be a number, such as 75.5. Correct it"
        << "Text2";
    // The readouts are blank: the entry alone is the cause.
    QTest::newRow("hp entry too large")
        << "1000000000" << 1 << "0" << 0
        << "CURRENT HP is too far from 0: one step from it would need EXP past 2,147,483,647 or "
           "below -2,147,483,648, more than this calculator can count. Enter a number nearer 0"
        << "Text1";
    // -1,000,000,000 * 500 is far below the range. Only the start of the message is compared, as
    // the row above has its fuller wording.
    QTest::newRow("mp entry too small")
        << "0" << 0 << "-1e9" << 1 << "CURRENT MP is too far from 0" << "Text2";
    // The first click brings the total to 2,000,000,000, which fits. The second would double it,
    // so the total is named as the cause, and the advice is to clear instead of to correct the
    // entry.
    QTest::newRow("hp running total")
        << "4000000" << 2 << "0" << 0
        << "This step would take EXP NEEDED FOR HP past 2,147,483,647 or below -2,147,483,648, "
           "more than this calculator can count. Click Clear Data to start over."
        << "Text1";
    // 2,147,483,500 for HP and 50,000 for MP fit singly but not together. The focus goes to the
    // entry of the button clicked last.
    QTest::newRow("both running totals")
        << "4294967" << 1 << "100" << 1 << "This step would take TOTAL EXP NEEDED past" << "Text2";
    // clang-format on
}

// The last click fails: it changes nothing, says why in a whole sentence and what to do, and
// puts the focus in its entry with the whole text selected and its start in view.
void TestBoostWindow::failureIsReportedAndChangesNothing()
{
    QFETCH(QString, hp);
    QFETCH(int, hpClicks);
    QFETCH(QString, mp);
    QFETCH(int, mpClicks);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    Form1 form(US);
    form.show();
    // A widget gets the keyboard focus only in an active window, so the focus checks below need
    // this and the wait after it.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *text1 = form.findChild<QLineEdit *>("Text1");
    auto *text2 = form.findChild<QLineEdit *>("Text2");
    // Renewed just before each click, so after the last one it holds the texts the failing click
    // found.
    BoostDisplay before;
    // Types before each click, because a step that works replaces the entry with its own result.
    // Zero times leaves both the entry and the button alone.
    auto click = [&](QLineEdit *entry, const QString &typed, const char *button, int times) {
        for (int i = 0; i < times; ++i) {
            entry->setText(typed);
            before = Shown(form);
            QTest::mouseClick(Button(form, button), Qt::LeftButton);
        }
    };
    click(text1, hp, "Command1", hpClicks);
    click(text2, mp, "Command2", mpClicks);

    QCOMPARE(Shown(form), before);
    auto *box = form.findChild<QMessageBox *>();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QVERIFY2(box->text().startsWith(message), qPrintable(box->text()));
    QCOMPARE(box->windowTitle(), "Velmorath Reckoner"); // as its menu entry names it
    auto *entry = form.findChild<QLineEdit *>(focus);
    // While the message box is open the application's focus lies there. The window still remembers
    // which of its own widgets gets the focus back.
    QCOMPARE(form.focusWidget(), entry);
    QCOMPARE(entry->selectedText(), entry->text());
    // The text is selected with the cursor at its start, so a long entry is scrolled to its first
    // digits.
    QCOMPARE(entry->cursorPosition(), 0);
    box->accept();
    // Closing the box makes the window active again, which happens in the event loop, hence the
    // retry.
    QTRY_COMPARE(QApplication::focusWidget(), entry);

    // One box serves every failure.
    click(text1, "x", "Command1", 1);
    QTRY_VERIFY(box->isVisible());
    // The box of the first failure must be used again. A new one for each failure would pile up as
    // children of the window.
    QCOMPARE(form.findChildren<QMessageBox *>().size(), 1);
}

// Three ways in which an entry's text can end up scrolled to its end: a step writes it, or the
// user leaves it by key or by mouse.
void TestBoostWindow::entryShowsItsStart_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("written by a step") << "step";
    QTest::newRow("left with Tab") << "tab";
    QTest::newRow("left for another control with the mouse") << "mouse";
}

// Where a number is longer than its entry, its start shows: "12.6543211" reading "2.6543211"
// would be off by ten.
void TestBoostWindow::entryShowsItsStart()
{
    QFETCH(QString, how);

    Form1 form(US);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *text1 = form.findChild<QLineEdit *>("Text1");
    auto *text2 = form.findChild<QLineEdit *>("Text2");
    if (how == "step") {
        // -12.3456789 + 25 = 12.6543211, so the result is long as well and is written by the step
        // itself.
        text2->setText("-12.3456789");
        QTest::mouseClick(Button(form, "Command2"), Qt::LeftButton);
        QCOMPARE(text2->text(), "12.6543211");
        QCOMPARE(text2->cursorPosition(), 0);
        return;
    }
    text1->setFocus();
    text1->selectAll();
    QTest::keyClicks(text1, "-123456789012.345678");
    // Typing leaves the cursor after the last character. Checking this first makes sure that
    // leaving the entry is what moves it to the start.
    QCOMPARE(text1->cursorPosition(), text1->text().size());
    if (how == "tab")
        QTest::keyClick(text1, Qt::Key_Tab);
    else
        QTest::mouseClick(text2, Qt::LeftButton);
    // The focus really has to change, as leaving the entry is the event under test.
    QCOMPARE(QApplication::focusWidget(), text2);
    QCOMPARE(text1->cursorPosition(), 0);
    // Moving the cursor to the start must not leave a selection behind.
    QVERIFY(!text1->hasSelectedText());
}

// Tab is sent to whichever widget has the focus, as the keyboard does. Five presses must go
// through the other four controls and come back to Command1, which shows that the ring is closed
// and holds no readout.
void TestBoostWindow::tabOrderAndFocus()
{
    Form1 form(US);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget()->objectName(), "Command1");
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"Command2", "Command3", "Text1", "Text2", "Command1"}));
}

// A QFont is sized either in points or in pixels, and the unused one reads -1. Both ways have a
// row, since code that reads just one would fail under the other.
void TestBoostWindow::fontFitting_data()
{
    QTest::addColumn<QFont>("font"); // the application's

    QTest::newRow("the desktop's font") << QApplication::font();
    QFont large = QApplication::font();
    large.setPointSize(14);
    QTest::newRow("14 pt") << large;
    QFont pixels = QApplication::font();
    pixels.setPixelSize(19);
    QTest::newRow("19 px") << pixels;
}

// Under any application font, the captions and buttons share one size, each text shows whole in
// its control, and a short value is not pulled down by a long one.
void TestBoostWindow::fontFitting()
{
    QFETCH(QFont, font);

    const QFont before = QApplication::font();
    // Set before the window is built, so that the constructor already meets this font.
    QApplication::setFont(font);
    // A failed check returns from the test early. The guard puts the old font back even then, so
    // later rows and tests don't inherit this one.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });

    Form1 form(US);
    form.show();
    // The widest values there are, beside short ones.
    form.findChild<QLineEdit *>("Text1")->setText("-4294967.296");
    // -4294967.296 * 500 = -2147483648, the lowest total and at 11 characters the longest.
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    form.findChild<QLineEdit *>("Text2")->setText("4294967.29");
    // The cost here is 2147483645, so the sum of both totals is -3 and the step is accepted. With
    // two totals of the same sign it would fail.
    QTest::mouseClick(Button(form, "Command2"), Qt::LeftButton);
    auto *longest = form.findChild<QLabel *>("Label10");
    auto *shortest = form.findChild<QLabel *>("Label13");
    QCOMPARE(longest->text(), "-2147483648");
    QCOMPARE(shortest->text(), "1");

    // The fixed texts read as one size.
    const QFont captions = form.findChild<QLabel *>("Label1")->font();
    for (const char *name : {"Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Command1",
                             "Command2", "Command3"})
        QVERIFY2(form.findChild<QWidget *>(name)->font() == captions, name);

    // A size comparable between fonts given in points and in pixels.
    auto pixelSize = [](const QWidget *w) { return QFontInfo(w->font()).pixelSize(); };
    // Values start from that size: a short one shows in it, none in a larger one.
    const int windowSize = pixelSize(form.findChild<QLabel *>("Label1"));
    // The step count "1" is short enough to need no shrinking, so it must have the captions' size
    // exactly.
    QCOMPARE(pixelSize(shortest), windowSize);
    for (const char *name : {"Label8", "Label9", "Label10", "Label11", "Label12", "Label13",
                             "Label14", "Label15", "Text1", "Text2"})
        QVERIFY2(pixelSize(form.findChild<QWidget *>(name)) <= windowSize, name);
    // The frame's width comes from the style in use and is taken off both sides of buttons and
    // entries.
    const int frame = form.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // Goes through all child widgets, so a text control added to the window later is measured as
    // well.
    for (QWidget *control : form.findChildren<QWidget *>()) {
        const QString name = control->objectName();
        const QFontMetricsF metrics(control->font());
        if (auto *label = qobject_cast<QLabel *>(control); label && !label->text().isEmpty()) {
            // Qt's own word on the room the label needs for its text.
            const QSize needed = label->sizeHint();
            QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                     qPrintable(QStringLiteral("%1 \"%2\" needs %3x%4 in %5x%6")
                                    .arg(name, label->text(), QString::number(needed.width()),
                                         QString::number(needed.height()),
                                         QString::number(label->width()),
                                         QString::number(label->height()))));
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            QVERIFY2(metrics.horizontalAdvance(button->text()) <= button->width() - 2 * frame,
                     qPrintable(name));
            QVERIFY2(metrics.height() <= button->height() - 2 * frame, qPrintable(name));
        } else if (auto *entry = qobject_cast<QLineEdit *>(control)) {
            // Only the height counts for an entry, because a text wider than the entry scrolls.
            QVERIFY2(metrics.height() <= entry->height() - 2 * frame, qPrintable(name));
        } else {
            // Pictures, blank labels and helper widgets have no text to fit, so the font checks
            // after this are left out for them.
            continue;
        }
        // At 96 dots per inch 6 points are 6 * 96 / 72 = 8 pixels, the least size accepted.
        QVERIFY2(pixelSize(control) >= 8, qPrintable(name)); // 6 pt
        // The font is given the way the application's is: a pixel size stays a pixel size.
        QCOMPARE(control->font().pixelSize() > 0, font.pixelSize() > 0);
    }
    QVERIFY(pixelSize(shortest) >= pixelSize(longest));
    // The strict comparison is asked for only if the long value is too wide in the application's
    // own font. Otherwise both values may have the same size.
    if (QFontMetricsF(font).horizontalAdvance(longest->text()) > longest->width())
        QVERIFY(pixelSize(shortest) > pixelSize(longest));
}

// The roles are stored as int, which lets -1 stand for a control without text. An empty name
// stands for the window itself.
void TestBoostWindow::colourRoles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("back");
    QTest::addColumn<int>("fore"); // -1: the control shows no text

    // The window and its captions are one panel; in the standard scheme the view's text colour
    // is the darker, behind, and its background the captions' text.
    QTest::newRow("window") << "" << int(QPalette::Text) << -1;
    // The captions use the view's pair of roles the other way round: Text behind and Base for the
    // letters.
    for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7"})
        QTest::newRow(name) << name << int(QPalette::Text) << int(QPalette::Base);
    for (const char *name : Readouts)
        QTest::newRow(name) << name << int(QPalette::Button) << int(QPalette::ButtonText);
}

void TestBoostWindow::colourRoles()
{
    QFETCH(QString, name);
    QFETCH(int, back);
    QFETCH(int, fore);

    Form1 form(US);
    QWidget *widget = name.isEmpty() ? &form : form.findChild<QWidget *>(name);
    // A child widget paints its background role only with this on. Without it the role would be
    // set but the parent would show through.
    QVERIFY(widget->autoFillBackground());
    QCOMPARE(int(widget->backgroundRole()), back);
    if (fore >= 0)
        QCOMPARE(int(widget->foregroundRole()), fore);

    // In the standard scheme: black window and captions with white text, grey readouts.
    const QPalette standard = QApplication::palette();
    // The readouts' Button role is left out here, as its grey depends on the style. Black is
    // required only of the panel.
    if (back != QPalette::Button)
        QCOMPARE(standard.color(QPalette::ColorRole(back)), QColor(Qt::black));
    if (fore == QPalette::Base)
        QCOMPARE(standard.color(QPalette::ColorRole(fore)), QColor(Qt::white));

    // And that is what gets drawn: the pixel in the control's top left corner inside the frame.
    const QImage image = form.grab().toImage();
    // Two pixels in from the corner lies past a readout's frame, on its background and before its
    // text.
    const QPoint corner =
        widget == &form ? QPoint(2, 2) : widget->geometry().topLeft() + QPoint(2, 2);
    QCOMPARE(image.pixelColor(corner), standard.color(QPalette::ColorRole(back)));
}

// Compares the displayed pictures with the files they were built from, first in size and format,
// then pixel by pixel, and last by address.
void TestBoostWindow::pictures()
{
    Form1 form(US);
    const QImage figure = form.findChild<QLabel *>("Image1")->pixmap().toImage();
    const QImage banner = form.findChild<QLabel *>("Image2")->pixmap().toImage();
    // Each shown at its own size, which is its control's.
    QCOMPARE(figure.size(), DesignedGeometry("Image1").size());
    QCOMPARE(banner.size(), DesignedGeometry("Image2").size());

    // A 24-bit bitmap: the bit count stands in the header's two bytes at offset 28.
    constexpr int BitCountAt = 28;
    QFile bitmap(ART_DIR "/character.bmp");
    QVERIFY(bitmap.open(QIODevice::ReadOnly));
    // 30 bytes, just enough to take in the two-byte field that starts at offset 28.
    const QByteArray header = bitmap.read(BitCountAt + 2);
    QCOMPARE(header.left(2), "BM");
    // The field is little-endian, so its first byte alone holds a count as small as 24. The cast
    // to uchar keeps the byte from being read as negative.
    QCOMPARE(int(uchar(header[BitCountAt])), 24);
    QVERIFY(!figure.hasAlphaChannel());

    QImageReader gif(ART_DIR "/banner.gif");
    QCOMPARE(gif.format(), "gif");
    constexpr int Frames = 5;
    constexpr int FrameMs = 50;
    QCOMPARE(gif.imageCount(), Frames);
    QCOMPARE(gif.loopCount(), -1); // forever
    QImage first;
    // Each read() moves the reader on by one frame, and the delay asked for afterwards belongs to
    // the frame just read. The frames must therefore be read in order, and the first kept for the
    // comparison below.
    for (int frame = 0; frame < Frames; ++frame) {
        const QImage image = gif.read();
        QCOMPARE(image.size(), banner.size());
        QCOMPARE(gif.nextImageDelay(), FrameMs);
        if (frame == 0)
            first = image;
    }

    // The window shows exactly what Qt's readers make of the stored pictures, in the formats
    // the pixmaps hold, and straight from the pixels built into the program, not from a copy.
    QCOMPARE(figure, QImage(ART_DIR "/character.bmp").convertToFormat(QImage::Format_RGB32));
    // Images are equal only if their pixels agree in a comparable format, so the reader's result
    // is first brought to premultiplied ARGB, the banner's own.
    QCOMPARE(banner, first.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // constBits() does not detach the image, so equal addresses mean that the label's pixmap still
    // lies on the built-in pixels. bits() could make a copy and spoil the check.
    QCOMPARE(figure.constBits(), reinterpret_cast<const uchar *>(CharacterPicture.pixels));
    QCOMPARE(banner.constBits(), reinterpret_cast<const uchar *>(BannerPicture.pixels));

    // The first frame's background lets the window show through.
    QCOMPARE(banner.pixelColor(0, 0).alpha(), 0);
    // Two opposite corners are clear, so the clear background isn't limited to the first pixel.
    QCOMPARE(banner.pixelColor(banner.width() - 1, banner.height() - 1).alpha(), 0);
    // Guards against a banner that is clear all over, which would pass the corner checks. Of its
    // 593 * 109 = 64637 pixels more than 6463 must be opaque.
    int opaque = 0;
    for (int y = 0; y < banner.height(); ++y)
        for (int x = 0; x < banner.width(); ++x)
            opaque += banner.pixelColor(x, y).alpha() == 255;
    // More than one pixel in ten is drawn.
    QVERIFY2(opaque > banner.width() * banner.height() / 10, "the banner shows almost nothing");
}

// Fifteen inputs for each of the two entries make 30 rows. Digits of another script and direction
// marks around a number are accepted, while a number followed by letters is refused as a whole.
void TestBoostWindow::badInput_data()
{
    // clang-format off
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("fails");

    // Ten thousand digits are well formed but far past the largest double, about 1.8e308.
    const QString longDigits(10000, u'7');
    const QString pasted = QString(40000, u'9'); // longer than the entry takes
    const struct { const char *tag; QString text; bool fails; } inputs[] = {
        {"empty", "", true},
        {"blanks only", "    ", true},
        {"letters", "abc", true},
        {"nan", "nan", true},
        {"inf", "inf", true},
        {"beyond a double", "1e309", true},
        {"negative zero", "-0", false},
        {"10000 digits", longDigits, true},
        {"devanagari digits", QString::fromUtf8("\u0967\u0968"), false},
        {"bidi marks", QString::fromUtf8("\u200f12\u200e"), false},
        {"number and junk", "12abc", true},
        {"pasted to the limit", pasted, true},
        {"tab inside", "1\t2", true},
        {"control characters", QString::fromUtf8("\x01\x1b[2J"), true},
        {"nul", QString(QChar(0)) + "5", true},
    };
    for (const char *entry : {"Text1", "Text2"})
        for (const auto &input : inputs)
            QTest::addRow("%s %s", entry, input.tag) << entry << input.text << input.fails;
    // clang-format on
}

// Whatever is typed, the program stays up; a step that fails changes no text and says why in
// one of its own messages, and a step that works shows only numbers.
void TestBoostWindow::badInput()
{
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(bool, fails);

    Form1 form(US);
    form.show();
    const char *button = entry == "Text1" ? "Command1" : "Command2";
    // A good step first fills the readouts, so that a failing step has texts it could wrongly
    // change.
    QTest::mouseClick(Button(form, button), Qt::LeftButton);
    auto *edit = form.findChild<QLineEdit *>(entry);
    edit->clear();
    // insert() keeps to the maximum length as pasting does. The 40000 digits are cut there, and
    // what is left is still too large a number.
    edit->insert(typed); // as a paste: the entry's length limit applies
    QVERIFY(edit->text().size() <= edit->maxLength());
    const BoostDisplay before = Shown(form);

    QTest::mouseClick(Button(form, button), Qt::LeftButton);
    auto *box = form.findChild<QMessageBox *>();
    // The box is null as long as no step has failed, so that is checked before its visibility.
    const bool failed = box && box->isVisible();
    QCOMPARE(failed, fails);
    if (failed) {
        QCOMPARE(Shown(form), before);
        // Allows the messages about entries and EXP ranges only. A message about the step limits
        // would be wrong after two clicks and does not match.
        const QRegularExpression ours("^(CURRENT [HM]P (must be a number|is too far from 0)|"
                                      "This step would take (EXP NEEDED FOR [HM]P|TOTAL EXP "
                                      "NEEDED) past)");
        QVERIFY2(ours.match(box->text()).hasMatch(), qPrintable(box->text()));
        box->accept();
    } else {
        const BoostDisplay shown = Shown(form);
        // A readout is blank or a whole number in plain digits, so "nan", "inf", an exponent or a
        // separator would show up here.
        for (const QString &readout : {shown.Label8, shown.Label9, shown.Label10, shown.Label11,
                                       shown.Label12, shown.Label13, shown.Label14, shown.Label15})
            QVERIFY2(QRegularExpression("^(-?\\d+)?$").match(readout).hasMatch(),
                     qPrintable(readout));
        // The step has written its result into the entry, and that text must be readable as the
        // input of the next step.
        QVERIFY(ReadNumber(edit->text(), US, US).has_value());
    }
}

// Role, name and description as a screen reader gets them, with rows for blank and filled
// readouts, captions, entries, pictures and a button.
void TestBoostWindow::accessibility_data()
{
    // clang-format off
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    // After one "Add 50 HP": a readout says its value and, as its description, its row.
    const int text = QAccessible::StaticText;
    // The caption is the description here because the name is taken up by the value.
    QTest::newRow("Label12") << "Label12" << text << "50" << "HP GAINED";
    // Blank, a readout is named by its caption, which labels it.
    QTest::newRow("Label11") << "Label11" << text << "MP GAINED" << "MP GAINED";
    QTest::newRow("Label10") << "Label10" << text << "0" << "EXP NEEDED FOR HP";
    QTest::newRow("Label9") << "Label9" << text << "EXP NEEDED FOR MP" << "EXP NEEDED FOR MP";
    QTest::newRow("Label8") << "Label8" << text << "0" << "TOTAL EXP NEEDED";
    // No caption stands over the step counts, so their descriptions have words found nowhere in
    // the window.
    QTest::newRow("Label13") << "Label13" << text << "1" << "HP steps";
    QTest::newRow("Label14") << "Label14" << text << "0" << "MP steps";
    QTest::newRow("Label15") << "Label15" << text << "1" << "HP and MP steps";
    QTest::newRow("Label6") << "Label6" << text << "CURRENT HP" << "";
    // An entry is named by the caption beside it. What it holds is its value, not its name.
    QTest::newRow("Text1") << "Text1" << int(QAccessible::EditableText) << "CURRENT HP" << "";
    QTest::newRow("Text2") << "Text2" << int(QAccessible::EditableText) << "CURRENT MP" << "";
    QTest::newRow("Image1") << "Image1" << int(QAccessible::Graphic)
                            << "A hooded mage with a glowing staff" << "";
    QTest::newRow("Image2") << "Image2" << int(QAccessible::Graphic)
                            << "Velmorath Reckoner: HP, MP and EXP boost calculator" << "";
    QTest::newRow("Command1") << "Command1" << int(QAccessible::Button) << "Add 50 HP" << "";
    // clang-format on
}

void TestBoostWindow::accessibility()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);

    Form1 form(US);
    form.show();
    // One HP step fills the HP readouts and leaves the MP ones blank, so the table covers both
    // cases.
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    QAccessibleInterface *spoken =
        QAccessible::queryAccessibleInterface(form.findChild<QWidget *>(control));
    QVERIFY(spoken);
    QCOMPARE(int(spoken->role()), role);
    QCOMPARE(spoken->text(QAccessible::Name), name);
    QCOMPARE(spoken->text(QAccessible::Description), description);
    // The window must be the direct parent in the accessible tree, with no unnamed layer between.
    QCOMPARE(spoken->parent()->object(), &form);
}

// Pairs each value with the caption to its left. An empty caption means that no label may claim
// the value.
void TestBoostWindow::captionsLabelTheirValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    const char *const rows[][2] = {
        {"Label12", "Label1"}, {"Label11", "Label2"}, {"Label10", "Label3"}, {"Label9", "Label4"},
        {"Label8", "Label5"},  {"Text1", "Label6"},   {"Text2", "Label7"}};
    for (const auto &[value, caption] : rows)
        QTest::newRow(value) << value << caption;
    // The step counts' column has no caption of its own.
    QTest::newRow("Label13") << "Label13"
                             << "";
}

void TestBoostWindow::captionsLabelTheirValues()
{
    QFETCH(QString, value);
    QFETCH(QString, caption);
    Form1 form(US);
    // No caption must give an empty list. A list holding one empty string would be a different
    // value and never match.
    const QStringList expected = caption.isEmpty() ? QStringList() : QStringList{caption};
    QCOMPARE(LabelledBy(form.findChild<QWidget *>(value)), expected);
}

// Only the last click's announcement is compared. Its row tells what is typed just before that
// click, and an empty text means that nothing may be announced.
void TestBoostWindow::resultIsTold_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("currentHp"); // typed before the last click
    QTest::addColumn<QString>("told");
    QTest::newRow("Add 50 HP") << QStringList{"Command1"} << "0"
                               << "Current HP 50, total EXP needed 0.";
    // The typed 50 is what the first click leaves anyway. The second is charged 50 * 500 = 25000
    // and announced without a thousands separator.
    QTest::newRow("Add 50 HP twice") << QStringList{"Command1", "Command1"} << "50"
                                     << "Current HP 100, total EXP needed 25000.";
    QTest::newRow("Add 25 MP") << QStringList{"Command2"} << "0"
                               << "Current MP 25, total EXP needed 0.";
    // HP stands at 50 before the clear, so the announced 0 has to come from the clearing.
    QTest::newRow("Clear Data") << QStringList{"Command1", "Command3"} << "50"
                                << "Data cleared: current HP 0, current MP 0.";
    // A failure is told by its message, an alert, instead.
    QTest::newRow("failure") << QStringList{"Command1"} << "x"
                             << "";
}

// A screen reader hears the outcome of each button while the focus stays on it.
void TestBoostWindow::resultIsTold()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, currentHp);
    QFETCH(QString, told);
    Form1 form(US);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (qsizetype i = 0; i < clicks.size(); ++i) {
        if (i == clicks.size() - 1)
            form.findChild<QLineEdit *>("Text1")->setText(currentHp);
        QPushButton *button = Button(form, qPrintable(clicks[i]));
        // Space presses the button that has the focus, so the button is given the focus first, as
        // a keyboard user would do.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    QCOMPARE(Notified(form), told);
    // After a failure the focus moves to the faulty entry, so staying on the button is asked only
    // of clicks that work.
    if (!told.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), clicks.constLast());
}

// Fills the columns button, key and modifiers that the test below fetches, for all three buttons.
void TestBoostWindow::returnPressesFocusedButton_data()
{
    AddReturnKeyRows({"Command1", "Command2", "Command3"});
}

void TestBoostWindow::returnPressesFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Form1 form(US);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QPushButton *pressed = Button(form, qPrintable(button));
    CheckKeyPresses(form, pressed, key, modifiers);
}

// Two HP steps give 25000, a value long enough to show whether the whole selection is copied.
void TestBoostWindow::readoutCanBeCopied()
{
    Form1 form(US);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    auto *readout = form.findChild<QLabel *>("Label10");
    QCOMPARE(readout->text(), "25000");
    // Clicked, a readout takes the focus for Ctrl+C; Tab still passes it by.
    QCOMPARE(readout->focusPolicy(), Qt::ClickFocus);
    QTest::mouseClick(readout, Qt::LeftButton);
    // Start 0 and length 5 take in all of "25000". The shortcut copies only what is selected, in
    // the widget that has the focus.
    readout->setSelection(0, 5);
    QVERIFY(readout->hasSelectedText());
    QTest::keyClick(readout, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), "25000");
}

// At any scale the window keeps its layout in device-independent pixels, has as many more
// device pixels, and draws the pictures from drawings made for that density.
void TestBoostWindow::highDpi()
{
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The test takes the scale it is run under and works out what to expect from it, so it can be
    // run at several scales.
    const qreal ratio = form.devicePixelRatioF();
    qInfo("device pixel ratio %g", ratio);
    QCOMPARE(form.size(), WindowSize);
    // A grabbed pixmap's size is in device pixels: at a ratio of 2 the 608 x 336 window gives 1216
    // x 672.
    QCOMPARE(form.grab().size(), WindowSize * ratio);
    QCOMPARE(form.findChild<QWidget *>("Command1")->geometry(), DesignedGeometry("Command1"));
    for (const char *name : {"Image1", "Image2"}) {
        const QSize size = DesignedGeometry(name).size();
        const QPixmap picture = form.findChild<QLabel *>(name)->pixmap();
        QCOMPARE(picture.deviceIndependentSize().toSize(), size);
        // There are two drawings, normal and double. Any ratio above 1 takes the double one: at
        // 1.5 the 148 x 128 figure holds 296 x 256 pixels and still covers 148 x 128 in the
        // layout.
        QCOMPARE(picture.size(), size * (ratio > 1 ? 2 : 1));
    }
}

// Moved to a screen of another density, the pictures are drawn for it, and back again; the
// layout stays as designed, which both screens have room for.
void TestBoostWindow::picturesFollowTheScreen()
{
    QScreen *one = ScreenAt(0), *two = ScreenAt(1);
    if (!two)
        QSKIP("needs the two screens of TWO_SCREENS");
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QScreen *screen : {two, one, two}) {
        QVERIFY(PutOn(form, screen));
        const qreal ratio = screen->devicePixelRatio();
        QCOMPARE(form.size(), WindowSize);
        for (const char *name : {"Image1", "Image2"}) {
            const QSize size = DesignedGeometry(name).size();
            const QPixmap picture = form.findChild<QLabel *>(name)->pixmap();
            QCOMPARE(picture.devicePixelRatio(), ratio);
            QCOMPARE(picture.size(), size * ratio);
        }
    }
}

// Creates a QApplication before the tests run, without which no widget can be made.
QTEST_MAIN(TestBoostWindow)
#include "tst_boostwindow.moc"
