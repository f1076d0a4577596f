#include "designedcontrols.h"
#include "form1.h"
#include "keyboard.h"
#include "nowarnings.h"
#include "printwatch.h"
#include "resultlabel.h"
#include "screenreader.h"
#include "screens.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);
const char *const CostLines[] = {"CharacterOne", "CharacterTwo", "CharacterThree", "CharacterFour",
                                 "CharacterFive"};
constexpr int Rows = int(std::size(CostLines));
constexpr int Options = 6;
// The words between a name and its amount in a cost line.
const QString CostWords = QStringLiteral(" has cost you ");
const QSize WindowSize(528, 399);
// No text is drawn smaller than this; a cost line that does not fit there is shortened.
constexpr qreal LeastPoints = 7;
const QChar Ellipsis(0x2026);

// The entries of a row, counted from 0: its name in Text1 to Text5, its months in Text6 to Text10.
QString NameEntry(int row)
{
    return QStringLiteral("Text%1").arg(row + 1);
}

QString MonthsEntry(int row)
{
    return QStringLiteral("Text%1").arg(Rows + row + 1);
}

template <typename T = QWidget> T *Child(const QWidget &form, const QString &name)
{
    T *child = form.findChild<T *>(name);
    if (!child)
        qFatal("no control %s", qPrintable(name));
    return child;
}

void Type(const QWidget &form, const QString &entry, const QString &text)
{
    auto *edit = Child<QLineEdit>(form, entry);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void Click(const QWidget &form, const char *name)
{
    QTest::mouseClick(Child(form, name), Qt::LeftButton);
}

QString Text(const QWidget &form, const QString &name)
{
    return Child(form, name)->property("text").toString();
}

int Checked(const QWidget &form)
{
    int checked = 0;
    for (int i = 1; i <= Options; ++i)
        if (Child<QRadioButton>(form, QStringLiteral("Option%1").arg(i))->isChecked())
            checked = checked ? -1 : i;
    return checked;
}

QMessageBox *ShownMessage(const QWidget &form)
{
    auto *box = form.findChild<QMessageBox *>();
    return box && box->isVisible() ? box : nullptr;
}

// A font's size in its own unit: pixels where it was given in pixels, else points.
qreal SizeOf(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

qreal PointsOf(const QFont &font)
{
    return font.pixelSize() > 0 ? QFontInfo(font).pointSizeF() : font.pointSizeF();
}

// The lowest row of ink in the form's picture within a control, or -1.
int LowestInk(const QImage &picture, const QRect &control)
{
    const QRgb paper = picture.pixel(control.topLeft());
    for (int y = control.bottom(); y >= control.top(); --y)
        for (int x = control.left(); x <= control.right(); ++x)
            if (picture.pixel(x, y) != paper)
                return y;
    return -1;
}

// The leftmost column of a label's picture that holds `colour`, or -1.
int LeftmostOf(const QImage &picture, QRgb colour)
{
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) == colour)
                return x;
    return -1;
}

// Whether the text, as a word-wrapped label of this font and size would show it, is whole:
// no word wider than the label and all its lines inside the label's height.
bool ShowsWhole(const QLabel &label, const QString &text)
{
    const QFontMetricsF metrics(label.font());
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > label.width())
            return false;
    QLabel probe;
    probe.setFont(label.font());
    probe.setWordWrap(true);
    probe.setText(text);
    return probe.heightForWidth(label.width()) <= label.height();
}

// Whether a result label's drawing lies inside it: drawn into room three times its size, no
// ink falls outside its own rectangle.
bool DrawnInside(QLabel &label)
{
    const QSize size = label.size();
    label.resize(3 * size);
    QImage picture(label.size(), QImage::Format_RGB32);
    picture.fill(label.palette().color(QPalette::Window));
    const QRgb paper = picture.pixel(0, 0);
    label.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    label.resize(size);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((x >= size.width() || y >= size.height()) && picture.pixel(x, y) != paper)
                return false;
    return true;
}

} // namespace

QList<DesignedControl> DesignedControls()
{
    QList<DesignedControl> controls;
    auto add = [&](const char *name, const char *kind, const char *parent, int x, int y, int w,
                   int h, const char *text) {
        controls.append({name, kind, QRect(x, y, w, h), text, parent});
    };
    add("Label1", "QLabel", "Form1", 48, 8, 113, 17, "($9.95 per month)");
    add("Frame1", "QGroupBox", "Form1", 8, 32, 193, 169, "Select how many months you will buy.");
    add("Option1", "QRadioButton", "Frame1", 8, 24, 137, 17, "One Month");
    add("Option2", "QRadioButton", "Frame1", 8, 48, 137, 17, "Two Months");
    add("Option3", "QRadioButton", "Frame1", 8, 72, 137, 17, "Three Months");
    add("Option4", "QRadioButton", "Frame1", 8, 96, 137, 17, "Fourth Month");
    add("Option5", "QRadioButton", "Frame1", 8, 120, 137, 17, "Fifth Month");
    add("Option6", "QRadioButton", "Frame1", 8, 144, 137, 17, "Sixth Months");
    add("Label2", "QLabel", "Form1", 224, 40, 97, 17, "Character's Names");
    add("Label6", "QLabel", "Form1", 336, 24, 49, 33, "Months in Database");
    // Row by row, 24 pixels apart for the entries and 40 for the cost lines.
    for (int row = 0; row < Rows; ++row) {
        controls.append({.name = NameEntry(row),
                         .kind = "QLineEdit",
                         .geometry = QRect(216, 64 + 24 * row, 113, 19)});
        controls.append({.name = MonthsEntry(row),
                         .kind = "QLineEdit",
                         .geometry = QRect(336, 64 + 24 * row, 41, 19)});
        controls.append({.name = CostLines[row],
                         .kind = "QLabel",
                         .geometry = QRect(216, 200 + 40 * row, 121, 25)});
    }
    add("Command1", "QPushButton", "Form1", 400, 8, 113, 49, "&Next");
    add("Command2", "QPushButton", "Form1", 400, 64, 113, 49, "&Clear");
    add("Command4", "QPushButton", "Form1", 400, 120, 113, 49, "&Print");
    add("Command3", "QPushButton", "Form1", 400, 176, 113, 49, "&End");
    add("Label3", "QLabel", "Form1", 24, 296, 57, 17, "Total Fee:");
    add("TotalFee", "QLabel", "Form1", 88, 296, 89, 17, "");
    add("PerCharacter", "QLabel", "Form1", 24, 328, 161, 17, "");
    return controls;
}

namespace {

// The rows the fitting tests type, all with "Sixth Months": long and short names, small and large
// amounts.
struct FittingRow
{
    QString name, months;
    double cost;
};
const FittingRow FittingRows[Rows] = {
    {"Maximiliana Theodora Wilhelmina", "120", 1194},
    {"Bartholomew the Magnificent", "12", 119.4},
    {"Jo", "1", 9.95},
    {"Konstantinos Papadopoulos-Wright", "1000000", 9950000},
    {"Anastasia Evangelina Rosalind", "36", 358.2},
};

// The application's font for as long as it lives.
class ApplicationFont
{
public:
    explicit ApplicationFont(const QFont &font) : before(QApplication::font())
    {
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(before); }
    ApplicationFont(const ApplicationFont &) = delete;
    ApplicationFont &operator=(const ApplicationFont &) = delete;

private:
    const QFont before;
};

// A window made and shown under the given application font, with the fitting rows priced.
struct FittedForm
{
    explicit FittedForm(const QFont &font) : applicationFont(font)
    {
        form.show();
        Click(form, "Option6");
        for (int row = 0; row < Rows; ++row) {
            Child<QLineEdit>(form, NameEntry(row))->setText(FittingRows[row].name);
            Child<QLineEdit>(form, MonthsEntry(row))->setText(FittingRows[row].months);
        }
        Click(form, "Command1");
    }

    ApplicationFont applicationFont; // first: the window takes its font when made
    Form1 form{US};
};

// Under the user's font, large or sized in pixels, every text fits where it stands.
void FittingFonts()
{
    QTest::addColumn<QFont>("font");
    QFont large = QApplication::font();
    large.setPointSizeF(14);
    QFont pixels = QApplication::font();
    pixels.setPixelSize(19);
    QTest::newRow("the desktop's font") << QApplication::font();
    QTest::newRow("14 pt") << large;
    QTest::newRow("19 px") << pixels;
    // Narrow enough that the fixed texts stay above the floor and the cost lines differ.
    QFont narrow = large;
    narrow.setStretch(QFont::ExtraCondensed);
    QTest::newRow("14 pt condensed") << narrow;
}

// A window that is active, so that access keys and Tab reach it.
void Activate(QWidget &form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

} // namespace

class TestFeeWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void controls_data();
    void controls();
    void startState();
    void nextShowsTheFees();
    void optionsAreOneGroup();
    void clearKeepsTheMonths();
    void nextWithoutPeriod();
    void monthsTooLarge();
    void messageShowsNameAsTyped_data();
    void messageShowsNameAsTyped();
    void oneMessageAtATime();
    void accessKeys();
    void endEndsTheProgram();
    void tabOrder();
    void arrowsMoveWithinTheGroup();
    void labelsWrapAndCutOff();
    void printWithoutPrinter();
    void badInput_data();
    void badInput();
    void accessibility_data();
    void accessibility();
    void resultIsTold_data();
    void resultIsTold();
    void totalFeeIsLabelled();
    void returnPressesFocusedButton_data();
    void returnPressesFocusedButton();
    void resultCanBeCopied();
    void highDpi();
    void fixedTextsFit_data();
    void fixedTextsFit();
    void headingsShareABaseline_data();
    void headingsShareABaseline();
    void costLinesWholeOrShortened_data();
    void costLinesWholeOrShortened();
    void resultsFit_data();
    void resultsFit();
    void resultsDrawnAtTheirSize();
    void hugeAmountBreaks();
    void shortenedLineCopiesWhole();
    void entriesShowTheirStart();
    void rightToLeftLocale();
    void messages_data();
    void messages();
    void layoutFollowsTheScreen();
};

void TestFeeWindow::init()
{
    FailOnAnyWarning();
}

void TestFeeWindow::controls_data()
{
    AddDesignedControlRows();
}

void TestFeeWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    Form1 form(US);
    QWidget *control = Child(form, name);
    QCOMPARE(control->metaObject()->className(), kind);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    const QString shown = kind == "QGroupBox" ? static_cast<QGroupBox *>(control)->title()
                                              : control->property("text").toString();
    QCOMPARE(shown, text);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
        QVERIFY(label->wordWrap());
    }
}

void TestFeeWindow::startState()
{
    Form1 form(US);
    QCOMPARE(form.windowTitle(), "Form1");
    QCOMPARE(form.size(), WindowSize);
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(Checked(form), 0);
    QCOMPARE(form.findChildren<QLabel *>().size(), DesignedCount("QLabel"));
    QCOMPARE(form.findChildren<QLineEdit *>().size(), DesignedCount("QLineEdit"));
    for (QPushButton *button : form.findChildren<QPushButton *>()) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    for (const char *name : {"TotalFee", "PerCharacter"})
        QCOMPARE(Text(form, name), "");
    for (const char *name : CostLines)
        QCOMPARE(Text(form, name), "");
}

void TestFeeWindow::nextShowsTheFees()
{
    Form1 form(US);
    form.show();
    Click(form, "Option2");
    Type(form, "Text1", "Ann");
    Type(form, "Text6", "12");
    Type(form, "Text7", "3 months");
    Click(form, "Command1");

    QCOMPARE(Text(form, "TotalFee"), "$19.90");
    QCOMPARE(Text(form, "PerCharacter"), "$3.98 per character");
    QCOMPARE(Text(form, "CharacterOne"), "Ann has cost you $119.40");
    QCOMPARE(Text(form, "CharacterTwo"), " has cost you $29.85");
    for (const char *name : {"CharacterThree", "CharacterFour", "CharacterFive"})
        QCOMPARE(Text(form, name), " has cost you $0.00");
    QVERIFY(!ShownMessage(form));
    QCOMPARE(Text(form, "Text1"), "Ann"); // the entries are read, not rewritten
    QCOMPARE(Checked(form), 2);
}

void TestFeeWindow::optionsAreOneGroup()
{
    Form1 form(US);
    form.show();
    Click(form, "Option1");
    QCOMPARE(Checked(form), 1);
    Click(form, "Option5");
    QCOMPARE(Checked(form), 5);
    Click(form, "Command1");
    QCOMPARE(Text(form, "TotalFee"), "$49.75");
    Click(form, "Option5"); // a chosen option stays chosen
    QCOMPARE(Checked(form), 5);
}

void TestFeeWindow::clearKeepsTheMonths()
{
    Form1 form(US);
    form.show();
    Click(form, "Option3");
    Type(form, "Text2", "Bo");
    Type(form, "Text7", "2");
    Click(form, "Command1");
    QCOMPARE(Text(form, "CharacterTwo"), "Bo has cost you $19.90");

    Click(form, "Command2");
    QCOMPARE(Checked(form), 0);
    for (const char *name : {"TotalFee", "PerCharacter", "Text2"})
        QCOMPARE(Text(form, name), "");
    for (const char *name : CostLines)
        QCOMPARE(Text(form, name), "");
    QCOMPARE(Text(form, "Text7"), "2");

    // Chosen again, the period prices the old months under empty names.
    Click(form, "Option1");
    Click(form, "Command1");
    QCOMPARE(Text(form, "TotalFee"), "$9.95");
    QCOMPARE(Text(form, "CharacterTwo"), " has cost you $19.90");
}

void TestFeeWindow::nextWithoutPeriod()
{
    Form1 form(US);
    form.show();
    Type(form, "Text1", "Ann");
    Type(form, "Text6", "12");
    Click(form, "Command1");
    QCOMPARE(Text(form, "TotalFee"), "");
    QCOMPARE(Text(form, "PerCharacter"), "");
    QCOMPARE(Text(form, "CharacterOne"), "Ann has cost you $119.40");
    QMessageBox *box = ShownMessage(form);
    QVERIFY(box);
    QVERIFY2(box->text().contains("Select how many months you will buy"), qPrintable(box->text()));
    box->accept();
}

void TestFeeWindow::monthsTooLarge()
{
    Form1 form(US);
    form.show();
    Click(form, "Option2");
    Type(form, "Text1", "Ann");
    Type(form, "Text6", "1");
    Click(form, "Command1");
    Type(form, "Text3", "Cy");
    Type(form, "Text8", "1e308");
    Click(form, "Command1");

    QCOMPARE(Text(form, "TotalFee"), "$19.90");
    QCOMPARE(Text(form, "CharacterOne"), "Ann has cost you $9.95");
    QCOMPARE(Text(form, "CharacterThree"), " has cost you $0.00"); // unchanged
    QMessageBox *box = ShownMessage(form);
    QVERIFY(box);
    QVERIFY2(box->text().contains("Cy (row 3)"), qPrintable(box->text()));
    QCOMPARE(Child<QLineEdit>(form, "Text8")->selectedText(), "1e308");
    box->accept();
}

void TestFeeWindow::messageShowsNameAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bold") << "<b>Cy</b>";
    QTest::newRow("colour") << "<font color=red>Cy";
    QTest::newRow("picture of an endless file") << "<img src=/dev/zero>";
    QTest::newRow("entity") << "Cy &amp; Al";
}

// The message quotes the name; shown as markup, an <img> would read the file it names.
void TestFeeWindow::messageShowsNameAsTyped()
{
    QFETCH(QString, name);
    Form1 form(US);
    form.show();
    Click(form, "Option1");
    Type(form, "Text1", name);
    Type(form, "Text6", "1e308");
    Click(form, "Command1");
    QMessageBox *box = ShownMessage(form);
    QVERIFY(box);
    auto *shown = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(shown);
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    QVERIFY2(shown->text().contains(name + " (row 1)"), qPrintable(shown->text()));
    box->accept();
}

// A message that comes while another is open waits for it; each OK dismisses one.
void TestFeeWindow::oneMessageAtATime()
{
    Form1 form(US);
    form.show();
    Click(form, "Command1");
    QMessageBox *box = ShownMessage(form);
    QVERIFY(box);
    const QString first = box->text();
    QVERIFY2(first.contains("Select how many months"), qPrintable(first));

    // No print system answers here, which "&Print" reports. QAbstractButton::click passes the
    // open message's modality, as a print failure arriving on its own does.
    auto *watch = form.findChild<PrintWatch *>();
    QVERIFY(watch);
    QSignalSpy told(watch, &PrintWatch::told);
    Child<QPushButton>(form, "Command4")->click();
    QTRY_COMPARE(told.count(), 1);
    QCOMPARE(box->text(), first);
    box->accept();
    QTRY_VERIFY(ShownMessage(form));
    QVERIFY2(ShownMessage(form)->text().contains("print", Qt::CaseInsensitive),
             qPrintable(ShownMessage(form)->text()));
    ShownMessage(form)->accept();
    QVERIFY(!ShownMessage(form));
}

void TestFeeWindow::accessKeys()
{
    // An access key animates a click on its button, which lands a moment later.
    Form1 form(US);
    Activate(form);
    Click(form, "Option4");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(Text(form, "TotalFee"), "$39.80");
    Child(form, "Text1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(Text(form, "TotalFee"), "");
    QCOMPARE(Checked(form), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(ShownMessage(form)); // no printer here
    ShownMessage(form)->accept();
    QCOMPARE(Child<QPushButton>(form, "Command3")->shortcut(), QKeySequence("Alt+E"));
}

void TestFeeWindow::endEndsTheProgram()
{
    Form1 form(US);
    Activate(form);
    bool ran = false;
    QTimer::singleShot(0, &form, [&] {
        ran = true;
        QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
    });
    constexpr int GiveUpMs = 5000; // should it not end
    QTimer::singleShot(GiveUpMs, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(ran);
    QVERIFY(!form.isVisible());
}

void TestFeeWindow::tabOrder()
{
    Form1 form(US);
    Activate(form);
    auto visit = [&](int count) {
        QStringList visited;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        return visited;
    };
    QCOMPARE(QApplication::focusWidget()->objectName(), "Command1");
    const QStringList expected{"Command2", "Command3", "Option1", "Command4", "Text1",
                               "Text2",    "Text3",    "Text4",   "Text5",    "Text6",
                               "Text7",    "Text8",    "Text9",   "Text10",   "Command1"};
    QCOMPARE(visit(int(expected.size())), expected);

    // With an option chosen, the group's stop is that option.
    Click(form, "Option3");
    Child(form, "Command3")->setFocus();
    QCOMPARE(visit(2), (QStringList{"Option3", "Command4"}));
}

void TestFeeWindow::arrowsMoveWithinTheGroup()
{
    Form1 form(US);
    Activate(form);
    Click(form, "Option3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->objectName(), "Option4");
    QCOMPARE(Checked(form), 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(Checked(form), 2);
}

void TestFeeWindow::labelsWrapAndCutOff()
{
    Form1 form(US);
    form.show();
    auto *heading = Child<QLabel>(form, "Label6");
    const int line = heading->fontMetrics().lineSpacing();
    // "Months in Database" needs two lines at its width, and they fit in its height.
    QVERIFY(heading->heightForWidth(heading->width()) >= 2 * line);
    constexpr int RoundingPx = 1; // fractional line heights, rounded to whole pixels
    QVERIFY(heading->heightForWidth(heading->width()) <= heading->height() + RoundingPx);

    Click(form, "Option1");
    Type(form, "Text1", "Bartholomew the Brave");
    Type(form, "Text6", "12");
    Click(form, "Command1");
    auto *costLine = Child<QLabel>(form, "CharacterOne");
    QCOMPARE(costLine->text(), "Bartholomew the Brave has cost you $119.40");
    // The line goes on below inside the label, which keeps its size and cuts off the rest.
    QVERIFY(costLine->heightForWidth(costLine->width()) > line);
    QCOMPARE(costLine->geometry(), DesignedGeometry("CharacterOne"));
}

void TestFeeWindow::printWithoutPrinter()
{
    // This test's CUPS_SERVER names a socket with no print system behind it.
    Form1 form(US);
    form.show();
    Click(form, "Option2");
    Click(form, "Command1");
    Click(form, "Command4");
    // The print service is asked off the window's thread; its answer comes a moment later. The
    // words show that no answer was waited for: a wait that runs out is told as "does not
    // answer".
    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(form), 20000);
    QMessageBox *box = ShownMessage(form);
    QVERIFY2(box->text().contains("The print system cannot be reached"), qPrintable(box->text()));
    QCOMPARE(Text(form, "TotalFee"), "$19.90");
    box->accept();
}

void TestFeeWindow::badInput_data()
{
    // clang-format off
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tooLarge"); // months beyond pricing: the one input that fails

    const struct { const char *tag; QString text; bool tooLarge; } inputs[] = {
        {"empty", "", false},
        {"blanks only", "    ", false},
        {"letters", "abc", false},
        {"nan", "nan", false},
        {"inf", "inf", false},
        {"beyond a double", "1e309", true},
        {"negative zero", "-0", false},
        {"10000 digits", QString(10000, u'7'), true},
        {"devanagari digits", QString::fromUtf8("\u0967\u0968"), false},
        {"bidi marks", QString::fromUtf8("\u200f12\u200e"), false},
        {"number and junk", "12abc", false},
        {"pasted to the limit", QString(40000, u'9'), true},
        {"tab inside", "1\t2", false},
        {"control characters", QString::fromUtf8("\x01\x1b[2J"), false},
        {"nul", QString(QChar(0)) + "5", false},
    };
    for (const char *entry : {"Text1", "Text6"})
        for (const auto &input : inputs)
            QTest::addRow("%s %s", entry, input.tag)
                << entry << input.text << (input.tooLarge && entry == QByteArray("Text6"));
    // clang-format on
}

// Whatever is typed, the program stays up and shows either the fee texts or, for months
// too large to price, a message with every cost line as it was.
void TestFeeWindow::badInput()
{
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(bool, tooLarge);

    Form1 form(US);
    form.show();
    Click(form, "Option2");
    auto *edit = Child<QLineEdit>(form, entry);
    edit->insert(typed); // as a paste: the entry's length limit applies
    QVERIFY(edit->text().size() <= edit->maxLength());
    Click(form, "Command1");

    QCOMPARE(Text(form, "TotalFee"), "$19.90");
    QCOMPARE(Text(form, "PerCharacter"), "$3.98 per character");
    QCOMPARE(bool(ShownMessage(form)), tooLarge);
    if (tooLarge) {
        QVERIFY2(ShownMessage(form)->text().contains("row 1 are too large to price"),
                 qPrintable(ShownMessage(form)->text()));
        for (const char *name : CostLines)
            QCOMPARE(Text(form, name), "");
        return;
    }
    const QString name = Child<QLineEdit>(form, "Text1")->text();
    const QString line = Text(form, "CharacterOne");
    QVERIFY(line.startsWith(name + CostWords));
    const QString amount = line.mid(name.size() + CostWords.size());
    QVERIFY2(ReadNumber(amount, US, US).has_value(), qPrintable(amount));
}

void TestFeeWindow::accessibility_data()
{
    // clang-format off
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("accelerator");

    // After "Two Months" and "&Next" with Ann in the first row.
    QTest::newRow("Text1") << "Text1" << "Character's Names row 1" << "" << "";
    QTest::newRow("Text5") << "Text5" << "Character's Names row 5" << "" << "";
    QTest::newRow("Text6") << "Text6" << "Months in Database row 1" << "" << "";
    QTest::newRow("Text10") << "Text10" << "Months in Database row 5" << "" << "";
    QTest::newRow("TotalFee") << "TotalFee" << "$19.90" << "Total Fee:" << "";
    QTest::newRow("PerCharacter") << "PerCharacter" << "$3.98 per character"
                                  << "The total fee shared among five characters" << "";
    QTest::newRow("CharacterOne") << "CharacterOne" << "Ann has cost you $119.40"
                                  << "Cost of the character in row 1" << "";
    QTest::newRow("CharacterFive") << "CharacterFive" << " has cost you $0.00"
                                   << "Cost of the character in row 5" << "";
    QTest::newRow("Option2") << "Option2" << "Two Months" << "" << "";
    QTest::newRow("Command1") << "Command1" << "Next" << "" << "Alt+N";
    QTest::newRow("Command2") << "Command2" << "Clear" << "" << "Alt+C";
    QTest::newRow("Command4") << "Command4" << "Print" << "" << "Alt+P";
    QTest::newRow("Command3") << "Command3" << "End" << "" << "Alt+E";
    // clang-format on
}

void TestFeeWindow::accessibility()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, accelerator);

    Form1 form(US);
    form.show();
    Click(form, "Option2");
    Type(form, "Text1", "Ann");
    Type(form, "Text6", "12");
    Click(form, "Command1");
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(Child(form, control));
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), name);
    QCOMPARE(spoken->text(QAccessible::Description), description);
    QCOMPARE(spoken->text(QAccessible::Accelerator), accelerator);
}

void TestFeeWindow::resultIsTold_data()
{
    QTest::addColumn<int>("period"); // 0: none chosen
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("told");
    QTest::newRow("Next") << 2 << QStringList{"Command1"}
                          << "Total Fee: $19.90. $3.98 per character. The five cost lines are "
                             "written.";
    QTest::newRow("Clear") << 2 << QStringList{"Command1", "Command2"} << "The form is clear.";
    // A failure is told by its message, an alert, instead.
    QTest::newRow("Next without a period") << 0 << QStringList{"Command1"} << "";
}

// A screen reader hears the outcome of each button while the focus stays on it.
void TestFeeWindow::resultIsTold()
{
    QFETCH(int, period);
    QFETCH(QStringList, clicks);
    QFETCH(QString, told);
    Form1 form(US);
    Activate(form);
    if (period)
        Click(form, qPrintable(QStringLiteral("Option%1").arg(period)));
    for (const QString &name : clicks) {
        QWidget *button = Child(form, name);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    QCOMPARE(Notified(form), told);
    if (!told.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), clicks.constLast());
}

void TestFeeWindow::totalFeeIsLabelled()
{
    Form1 form(US);
    QCOMPARE(LabelledBy(Child(form, "TotalFee")), QStringList{"Label3"});
}

void TestFeeWindow::returnPressesFocusedButton_data()
{
    // Not "&End", which ends the test's program too.
    AddReturnKeyRows({"Command1", "Command2", "Command4"});
}

void TestFeeWindow::returnPressesFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Form1 form(US);
    Activate(form);
    auto *pressed = Child<QPushButton>(form, button);
    // Pressed, not run: the print button's work is not this test's.
    pressed->disconnect();
    CheckKeyPresses(form, pressed, key, modifiers);
}

void TestFeeWindow::resultCanBeCopied()
{
    Form1 form(US);
    Activate(form);
    Click(form, "Option3");
    Click(form, "Command1");
    auto *total = Child<QLabel>(form, "TotalFee");
    QCOMPARE(total->focusPolicy(), Qt::ClickFocus); // no stop for Tab
    QTest::mouseClick(total, Qt::LeftButton);
    total->setSelection(0, int(total->text().size()));
    QTest::keyClick(total, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), "$29.85");
}

void TestFeeWindow::highDpi()
{
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qreal ratio = form.devicePixelRatioF();
    qInfo("device pixel ratio %g", ratio);
    QCOMPARE(form.size(), WindowSize);
    QCOMPARE(form.grab().size(), WindowSize * ratio);
    for (const char *name : {"Option6", "CharacterFive"})
        QCOMPARE(Child(form, name)->geometry(), DesignedGeometry(name));
}

void TestFeeWindow::fixedTextsFit_data()
{
    FittingFonts();
}

// The fixed texts share one size, no larger than the user's, at which each fits; nothing in the
// window goes below the least size.
void TestFeeWindow::fixedTextsFit()
{
    QFETCH(QFont, font);
    FittedForm fitted(font);
    Form1 &form = fitted.form;

    const QFont common = Child(form, "Label1")->font();
    QVERIFY(SizeOf(common) <= SizeOf(font));
    // Sizes in pixels come to points with a rounding error.
    constexpr qreal PointsRounding = 0.01;
    for (QWidget *control : form.findChildren<QWidget *>()) {
        QVERIFY2(PointsOf(control->font()) >= LeastPoints - PointsRounding,
                 qPrintable(control->objectName()));
    }
    const char *fixed[] = {"Label1",   "Frame1",   "Option1",  "Option2", "Option3", "Option4",
                           "Option5",  "Option6",  "Label2",   "Label6",  "Label3",  "Command1",
                           "Command2", "Command3", "Command4", "Text1",   "Text10"};
    for (const char *name : fixed)
        QVERIFY2(SizeOf(Child(form, name)->font()) == SizeOf(common), name);
    for (const char *name : {"Label1", "Label2", "Label6", "Label3"}) {
        auto *label = Child<QLabel>(form, name);
        QVERIFY2(ShowsWhole(*label, label->text()), name);
    }
    auto *frame = Child<QGroupBox>(form, "Frame1");
    QStyleOptionGroupBox title;
    title.initFrom(frame);
    title.text = frame->title();
    title.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    QVERIFY(frame->rect().contains(frame->style()->subControlRect(
        QStyle::CC_GroupBox, &title, QStyle::SC_GroupBoxLabel, frame)));
    // The longest option and the longest button text.
    for (const char *name : {"Option3", "Command4"}) {
        auto *button = Child<QAbstractButton>(form, name);
        QVERIFY2(button->sizeHint().width() <= button->width(), name);
    }
    qInfo("fixed texts at %g pt", PointsOf(common));
}

void TestFeeWindow::headingsShareABaseline_data()
{
    FittingFonts();
}

// The headings "Character's Names" and "Database" (no descenders) end on one baseline.
void TestFeeWindow::headingsShareABaseline()
{
    QFETCH(QFont, font);
    FittedForm fitted(font);
    Form1 &form = fitted.form;

    const QImage picture = form.grab().toImage();
    const int names = LowestInk(picture, Child(form, "Label2")->geometry());
    QVERIFY(names > 0);
    QCOMPARE(LowestInk(picture, Child(form, "Label6")->geometry()), names);
}

void TestFeeWindow::costLinesWholeOrShortened_data()
{
    FittingFonts();
}

// The results read as one size, no larger than the user's and, with amounts and short names
// that fit there, no smaller than the fixed texts'. A cost line that does not fit there is
// shortened in the middle of its name, never in its amount, and tells the whole line in its
// tooltip and to a screen reader.
void TestFeeWindow::costLinesWholeOrShortened()
{
    QFETCH(QFont, font);
    FittedForm fitted(font);
    Form1 &form = fitted.form;

    const QFont results = Child(form, "TotalFee")->font();
    const qreal fixed = PointsOf(Child(form, "Label1")->font());
    QVERIFY2(PointsOf(results) >= fixed && SizeOf(results) <= SizeOf(font),
             qPrintable(QStringLiteral("results at %1 pt, fixed texts at %2 pt")
                            .arg(PointsOf(results))
                            .arg(fixed)));
    QCOMPARE(Child(form, "PerCharacter")->font(), results);
    for (int row = 0; row < Rows; ++row) {
        const FittingRow &typed = FittingRows[row];
        auto *line = Child<ResultLabel>(form, CostLines[row]);
        QCOMPARE(line->font(), results);
        const QString amount = CurrencyText(typed.cost, 2, US);
        const QString whole = typed.name + CostWords + amount;
        QCOMPARE(line->text(), whole);
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(line);
        QCOMPARE(spoken->text(QAccessible::Name), whole);
        const QString shown = line->shownText();
        QVERIFY2(shown.endsWith(CostWords + amount), qPrintable(shown));
        QVERIFY2(DrawnInside(*line), qPrintable(shown));
        QCOMPARE(line->toolTip(), shown == whole ? QString() : whole);
        if (shown != whole) {
            QCOMPARE(PointsOf(results), fixed);
            QVERIFY2(shown.startsWith(typed.name.left(2)), qPrintable(shown));
            QCOMPARE(shown.count(Ellipsis), 1);
        }
        qInfo("%s at %g pt: %s", CostLines[row], PointsOf(line->font()), qPrintable(shown));
    }
    // Jo's line is whole.
    QCOMPARE(Child<ResultLabel>(form, "CharacterThree")->shownText(),
             Child<ResultLabel>(form, "CharacterThree")->text());
}

void TestFeeWindow::resultsFit_data()
{
    FittingFonts();
}

// The total and the share show whole and draw inside their labels.
void TestFeeWindow::resultsFit()
{
    QFETCH(QFont, font);
    FittedForm fitted(font);
    Form1 &form = fitted.form;

    for (const char *name : {"TotalFee", "PerCharacter"}) {
        auto *result = Child<ResultLabel>(form, name);
        QCOMPARE(result->shownText(), result->text());
        QVERIFY2(DrawnInside(*result), name);
    }
}

// A result is drawn at the size its font says, as Qt's own label draws the same text: at twice
// the density as at one.
void TestFeeWindow::resultsDrawnAtTheirSize()
{
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Click(form, "Option6");
    Click(form, "Command1");
    auto *share = Child<QLabel>(form, "PerCharacter");
    QLabel plain(share->text());
    plain.setFont(share->font());
    plain.resize(share->size());
    auto inkSize = [](const QImage &picture) {
        const QRgb paper = picture.pixel(picture.width() - 1, picture.height() - 1);
        QRect ink;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != paper)
                    ink |= QRect(x, y, 1, 1);
        return ink.size();
    };
    const QSize drawn = inkSize(share->grab().toImage()), own = inkSize(plain.grab().toImage());
    qInfo("%s: %dx%d device pixels, as QLabel draws it %dx%d", qPrintable(share->text()),
          drawn.width(), drawn.height(), own.width(), own.height());
    constexpr int RoundingPx = 1;
    QVERIFY(!own.isEmpty());
    QVERIFY(qAbs(drawn.width() - own.width()) <= RoundingPx);
    QVERIFY(qAbs(drawn.height() - own.height()) <= RoundingPx);
}

void TestFeeWindow::hugeAmountBreaks()
{
    // No name shortened far enough lets a 22-digit amount fit one line at 7 pt: it breaks
    // rather than run past the edge, and shows whole in the label's two lines.
    Form1 form(US);
    form.show();
    Click(form, "Option1");
    Type(form, "Text1", "Maximiliana Theodora Wilhelmina");
    Type(form, "Text6", "1e18");
    Click(form, "Command1");
    auto *line = Child<ResultLabel>(form, "CharacterOne");
    const QString amount = CurrencyText(1e18 * 9.95, 2, US);
    QCOMPARE(line->text(), "Maximiliana Theodora Wilhelmina has cost you " + amount);
    const QString shown = line->shownText();
    QVERIFY2(shown.endsWith(" has cost you " + amount), qPrintable(shown));
    QCOMPARE(line->toolTip(), line->text());

    // Nothing passes the label's edges, and the amount breaks only after a group separator.
    QVERIFY(DrawnInside(*line));
    const QList<ResultLabel::Line> lines = line->shownLines();
    QVERIFY(lines.size() >= 2);
    QString joined;
    for (const ResultLabel::Line &drawn : lines) {
        if (!joined.isEmpty() && joined.size() > shown.size() - amount.size())
            QVERIFY2(joined.endsWith(US.groupSeparator()), qPrintable(joined));
        joined += drawn.text;
    }
    QCOMPARE(joined, shown);
}

void TestFeeWindow::shortenedLineCopiesWhole()
{
    // The mouse cannot pick characters out of a shortened line: what it selects is all of it.
    Form1 form(US);
    Activate(form);
    Click(form, "Option1");
    Type(form, "Text1", "Maximiliana Theodora Wilhelmina");
    Type(form, "Text6", "120");
    Click(form, "Command1");
    auto *line = Child<ResultLabel>(form, "CharacterOne");
    QVERIFY(line->shownText() != line->text());
    QTest::mousePress(line, Qt::LeftButton, {}, QPoint(2, 5));
    QTest::mouseMove(line, QPoint(30, 5));
    QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(30, 5));
    QCOMPARE(line->selectedText(), "Maximiliana Theodora Wilhelmina has cost you $1,194.00");
    QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), line->text());
}

void TestFeeWindow::entriesShowTheirStart()
{
    // An entry shows its start once left, however it is left; the cursor stays where it was
    // while a message is up (see monthsTooLarge).
    Form1 form(US);
    Activate(form);
    const QString name = "Maximiliana Theodora Wilhelmina the Magnificent";
    auto *first = Child<QLineEdit>(form, "Text1");
    first->setFocus();
    QTest::keyClicks(first, name);
    QCOMPARE(first->cursorPosition(), name.size());
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(first->cursorPosition(), 0);

    auto *second = Child<QLineEdit>(form, "Text2");
    QTest::keyClicks(second, name);
    QTest::mouseClick(Child(form, "Option2"), Qt::LeftButton);
    QCOMPARE(second->cursorPosition(), 0);
    QCOMPARE(second->text(), name);
}

// In an Arabic locale the results still read left to right from the left edge, the amount
// written as the locale writes it.
void TestFeeWindow::rightToLeftLocale()
{
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    Form1 form(arabic);
    form.show();
    Click(form, "Option2");
    Click(form, "Command1");
    auto *share = Child<QLabel>(form, "PerCharacter");
    const QString amount = CurrencyText(19.9 / 5, std::nullopt, arabic);
    const QString words = QStringLiteral("per character");
    QCOMPARE(share->text(), amount + u' ' + words);

    // Selected, each part shows where it stands: the amount at the left edge, the words after it.
    const QRgb highlight = share->palette().color(QPalette::Highlight).rgb();
    auto selectedFrom = [&](int start, int length) {
        share->setSelection(start, length);
        QImage picture(share->size(), QImage::Format_RGB32);
        share->render(&picture);
        return LeftmostOf(picture, highlight);
    };
    const int amountAt = selectedFrom(0, int(amount.size()));
    const int wordsAt = selectedFrom(int(amount.size()) + 1, int(words.size()));
    // The selection may start a pixel in from where the text does.
    constexpr int EdgeSlackPx = 1;
    const int amountWidth = share->fontMetrics().horizontalAdvance(amount);
    qInfo("amount from %d, %d wide; words from %d", amountAt, amountWidth, wordsAt);
    QVERIFY2(amountAt >= 0 && amountAt <= EdgeSlackPx, qPrintable(QString::number(amountAt)));
    QVERIFY2(wordsAt >= amountWidth - EdgeSlackPx, qPrintable(QString::number(wordsAt)));

    auto *total = Child<QLabel>(form, "TotalFee");
    total->setSelection(0, int(total->text().size()));
    QImage picture(total->size(), QImage::Format_RGB32);
    total->render(&picture);
    QCOMPARE(LeftmostOf(picture, highlight), 0);
}

void TestFeeWindow::messages_data()
{
    // clang-format off
    QTest::addColumn<int>("period"); // 0: none chosen
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("months");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString tooLarge = "The months of %1 (row 1) are too large to price. Enter a smaller "
                             "number.";
    const QString select = "Select how many months you will buy, then click Next again.";
    QTest::newRow("no period") << 0 << "Ann" << "2" << select << "Option1";
    QTest::newRow("a name like a placeholder") << 2 << "%1" << "1e400" << tooLarge << "Text6";
    QTest::newRow("no name") << 2 << "" << "1e400"
                             << "The months in row 1 are too large to price. Enter a smaller "
                                "number."
                             << "Text6";
    QTest::newRow("both") << 0 << "%1" << "1e400" << tooLarge + " " + select << "Text6";
    // clang-format on
}

// Each failure is told in whole sentences, and the focus goes where the user mends it.
void TestFeeWindow::messages()
{
    QFETCH(int, period);
    QFETCH(QString, name);
    QFETCH(QString, months);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    Form1 form(US);
    Activate(form);
    if (period)
        Click(form, qPrintable(QStringLiteral("Option%1").arg(period)));
    Type(form, "Text1", name);
    Type(form, "Text6", months);
    Click(form, "Command1");
    QMessageBox *box = ShownMessage(form);
    QVERIFY(box);
    QCOMPARE(box->text(), message);
    QCOMPARE(box->windowTitle(), "Roster Tally"); // as its menu entry names it
    box->accept();
    QTRY_COMPARE(QApplication::focusWidget(), Child(form, focus));
    if (auto *entry = qobject_cast<QLineEdit *>(Child(form, focus)))
        QCOMPARE(entry->selectedText(), months);
}

// Under a font that grows the window, moved to a screen without room for the grown window: it
// takes the largest size that fits there, and its full size again back on the first.
void TestFeeWindow::layoutFollowsTheScreen()
{
    QScreen *one = ScreenAt(0), *two = ScreenAt(1);
    if (!two)
        QSKIP("needs the two screens of TWO_SCREENS");
    const QFont before = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 13));
    const QSize grown = (QSizeF(WindowSize) * 13 / 9).toSize();
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QScreen *screen : {one, two, one}) {
        QVERIFY(PutOn(form, screen));
        const QSize room = screen->availableGeometry().size();
        const QSize size = form.size();
        if (screen == one) {
            QVERIFY2(std::abs(size.width() - grown.width()) <= 1
                         && std::abs(size.height() - grown.height()) <= 1,
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        } else {
            // As large as fits: one side meets the room's, within a pixel.
            QVERIFY(size.width() <= room.width() && size.height() <= room.height());
            QVERIFY2(room.width() - size.width() <= 1 || room.height() - size.height() <= 1,
                     qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(room.width())
                                    .arg(room.height())));
            QVERIFY(size.width() < grown.width());
        }
        const QWidget *next = form.findChild<QWidget *>(QStringLiteral("Command1"));
        QVERIFY(form.rect().contains(next->geometry()));
    }
}

QTEST_MAIN(TestFeeWindow)
#include "tst_feewindow.moc"
