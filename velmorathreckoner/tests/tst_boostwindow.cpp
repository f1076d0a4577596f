#include "form1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

// Text1, Text2, Label8 .. Label15 as the window shows them.
QStringList Shown(const QWidget &window)
{
    QStringList texts;
    for (const char *name : {"Text1", "Text2"})
        texts << window.findChild<QLineEdit *>(name)->text();
    for (int i = 8; i <= 15; ++i)
        texts << window.findChild<QLabel *>(QStringLiteral("Label%1").arg(i))->text();
    return texts;
}

QPushButton *Button(const QWidget &window, const char *name)
{
    return window.findChild<QPushButton *>(name);
}

} // namespace

class TestBoostWindow : public QObject
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void window();
    void clicksRunTheLedger();
    void failureIsReportedAndChangesNothing();
    void tabOrderAndFocus();
    void textsFitTheirLabels();
    void colourRoles_data();
    void colourRoles();
    void pictures();
    void badInput_data();
    void badInput();
    void accessibility_data();
    void accessibility();
    void readoutCanBeCopied();
    void highDpi();
};

void TestBoostWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry"); // pixels: twips / 15
    QTest::addColumn<QString>("text");

    auto row = [](const char *name, const char *kind, int x, int y, int w, int h, const char *text) {
        QTest::newRow(name) << name << kind << QRect(x, y, w, h) << text;
    };
    row("Label1", "QLabel", 32, 16, 65, 17, "HP GAINED");
    row("Label2", "QLabel", 32, 40, 65, 17, "MP GAINED");
    row("Label3", "QLabel", 32, 64, 113, 17, "EXP NEEDED FOR HP");
    row("Label4", "QLabel", 32, 88, 113, 17, "EXP NEEDED FOR MP");
    row("Label5", "QLabel", 32, 112, 113, 17, "TOTAL EXP NEEDED");
    row("Label6", "QLabel", 32, 136, 113, 17, "CURRENT HP");
    row("Label7", "QLabel", 32, 160, 113, 17, "CURRENT MP");
    row("Label12", "QLabel", 200, 16, 73, 17, "");
    row("Label11", "QLabel", 200, 40, 73, 17, "");
    row("Label10", "QLabel", 200, 64, 73, 17, "");
    row("Label9", "QLabel", 200, 88, 73, 17, "");
    row("Label8", "QLabel", 200, 112, 73, 17, "");
    row("Label13", "QLabel", 304, 64, 41, 17, "");
    row("Label14", "QLabel", 304, 88, 41, 17, "");
    row("Label15", "QLabel", 304, 112, 41, 17, "");
    row("Text1", "QLineEdit", 200, 136, 73, 19, "0");
    row("Text2", "QLineEdit", 200, 160, 73, 19, "0");
    row("Command1", "QPushButton", 96, 192, 73, 33, "Add 50 HP");
    row("Command2", "QPushButton", 184, 192, 73, 33, "Add 25 MP");
    row("Command3", "QPushButton", 272, 192, 73, 33, "Clear Data");
    row("Image1", "QLabel", 408, 72, 148, 128, "");
    row("Image2", "QLabel", 8, 240, 593, 109, "");
}

void TestBoostWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    Form1 form(US);
    QWidget *control = form.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), &form);
    QCOMPARE(control->metaObject()->className(), kind);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->property("text").toString(), text);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        const bool readout = QRegularExpression("^Label(8|9|1[0-5])$").match(name).hasMatch();
        QCOMPARE(label->frameShape(), readout ? QFrame::Box : QFrame::NoFrame);
    }
}

void TestBoostWindow::window()
{
    Form1 form(US);
    QCOMPARE(form.windowTitle(), "Velmorath Reckoner");
    QCOMPARE(form.size(), QSize(608, 336));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // The set of controls is fixed: 22, and nothing else that takes input or shows text.
    QCOMPARE(form.findChildren<QLabel *>(Qt::FindDirectChildrenOnly).size(), 17);
    QCOMPARE(form.findChildren<QLineEdit *>().size(), 2);
    QCOMPARE(form.findChildren<QPushButton *>().size(), 3);
    for (QPushButton *button : form.findChildren<QPushButton *>()) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        QVERIFY(button->shortcut().isEmpty());
    }
}

void TestBoostWindow::clicksRunTheLedger()
{
    Form1 form(US);
    form.show();
    QCOMPARE(Shown(form), (QStringList{"0", "0", "", "", "", "", "", "", "", ""}));

    QTest::mouseClick(Button(form, "Command2"), Qt::LeftButton);
    QCOMPARE(Shown(form), (QStringList{"0", "25", "0", "0", "", "25", "", "0", "1", "1"}));

    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    QCOMPARE(Shown(form),
             (QStringList{"100", "25", "25000", "0", "25000", "25", "100", "2", "1", "3"}));

    // What the user types between clicks is what the next click uses.
    auto *text2 = form.findChild<QLineEdit *>("Text2");
    text2->selectAll();
    QTest::keyClicks(text2, "10.5");
    QTest::mouseClick(Button(form, "Command2"), Qt::LeftButton);
    QCOMPARE(Shown(form),
             (QStringList{"100", "35.5", "30250", "5250", "25000", "50", "100", "2", "2", "4"}));

    QTest::mouseClick(Button(form, "Command3"), Qt::LeftButton);
    QCOMPARE(Shown(form), (QStringList{"0", "0", "", "", "", "", "", "", "", ""}));
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    QCOMPARE(Shown(form), (QStringList{"50", "0", "0", "", "0", "", "50", "1", "0", "1"}));
}

void TestBoostWindow::failureIsReportedAndChangesNothing()
{
    Form1 form(US);
    form.show();
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    auto *text1 = form.findChild<QLineEdit *>("Text1");
    text1->setText("fifty");
    const QStringList before = Shown(form);

    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    QCOMPARE(Shown(form), before);
    auto *box = form.findChild<QMessageBox *>();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QVERIFY2(box->text().contains("CURRENT HP must be a number"), qPrintable(box->text()));
    QCOMPARE(text1->selectedText(), "fifty");
    box->accept();

    text1->setText("4294967.3");
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    QCOMPARE(Shown(form).mid(1), before.mid(1));
    QTRY_VERIFY(box->isVisible());
    QVERIFY2(box->text().contains("2,147,483,647") && box->text().contains("Clear Data"),
             qPrintable(box->text()));
    box->accept();

    // One box serves every failure.
    QCOMPARE(form.findChildren<QMessageBox *>().size(), 1);
}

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

void TestBoostWindow::textsFitTheirLabels()
{
    Form1 form(US);
    form.show();
    // The widest readouts there are: the lowest EXP total, and a long entry.
    form.findChild<QLineEdit *>("Text1")->setText("-4294967.296");
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    QCOMPARE(form.findChild<QLabel *>("Label10")->text(), "-2147483648");
    form.findChild<QLineEdit *>("Text2")->setText("4294967.29");
    QTest::mouseClick(Button(form, "Command2"), Qt::LeftButton);
    QCOMPARE(form.findChild<QLabel *>("Label9")->text(), "2147483645");

    for (QLabel *label : form.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        const qreal width = QFontMetricsF(label->font()).horizontalAdvance(label->text());
        QVERIFY2(width <= label->contentsRect().width(),
                 qPrintable(label->objectName() + ": " + label->text()));
        QVERIFY(label->font().pointSizeF() >= 6);
    }
}

void TestBoostWindow::colourRoles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("back");
    QTest::addColumn<int>("fore"); // -1: the control shows no text

    QTest::newRow("window") << "" << int(QPalette::WindowText) << -1;
    QTest::newRow("Label1") << "Label1" << int(QPalette::Text) << int(QPalette::HighlightedText);
    QTest::newRow("Label2") << "Label2" << int(QPalette::WindowText) << int(QPalette::HighlightedText);
    QTest::newRow("Label3") << "Label3" << int(QPalette::WindowText) << int(QPalette::HighlightedText);
    for (const char *name : {"Label4", "Label5", "Label6", "Label7"})
        QTest::newRow(name) << name << int(QPalette::ButtonText) << int(QPalette::HighlightedText);
    for (int i = 8; i <= 15; ++i) {
        const QByteArray name = "Label" + QByteArray::number(i);
        QTest::newRow(name) << QString(name) << int(QPalette::Button) << int(QPalette::ButtonText);
    }
}

void TestBoostWindow::colourRoles()
{
    QFETCH(QString, name);
    QFETCH(int, back);
    QFETCH(int, fore);

    Form1 form(US);
    QWidget *widget = name.isEmpty() ? &form : form.findChild<QWidget *>(name);
    QVERIFY(widget->autoFillBackground());
    QCOMPARE(int(widget->backgroundRole()), back);
    if (fore >= 0)
        QCOMPARE(int(widget->foregroundRole()), fore);

    // In the standard scheme: black window and captions with white text, grey readouts.
    const QPalette standard = QApplication::palette();
    if (back != QPalette::Button)
        QCOMPARE(standard.color(QPalette::ColorRole(back)), QColor(Qt::black));
    if (fore == QPalette::HighlightedText)
        QCOMPARE(standard.color(QPalette::ColorRole(fore)), QColor(Qt::white));

    // And that is what gets drawn: the pixel in the control's top left corner inside the frame.
    const QImage image = form.grab().toImage();
    const QPoint corner = widget == &form ? QPoint(2, 2) : widget->geometry().topLeft() + QPoint(2, 2);
    QCOMPARE(image.pixelColor(corner), standard.color(QPalette::ColorRole(back)));
}

void TestBoostWindow::pictures()
{
    Form1 form(US);
    const QPixmap figure = form.findChild<QLabel *>("Image1")->pixmap();
    const QPixmap banner = form.findChild<QLabel *>("Image2")->pixmap();
    QCOMPARE(figure.size(), QSize(148, 128));
    QCOMPARE(banner.size(), QSize(593, 109));

    // A 24-bit bitmap: the bit count stands at offset 28 of the header.
    QFile bitmap(":/art/character.bmp");
    QVERIFY(bitmap.open(QIODevice::ReadOnly));
    const QByteArray header = bitmap.read(30);
    QCOMPARE(header.left(2), "BM");
    QCOMPARE(int(uchar(header[28])), 24);
    QVERIFY(!figure.hasAlphaChannel());

    QImageReader gif(":/art/banner.gif");
    QCOMPARE(gif.format(), "gif");
    QCOMPARE(gif.imageCount(), 5);
    QCOMPARE(gif.loopCount(), -1); // forever
    for (int frame = 0; frame < 5; ++frame) {
        const QImage image = gif.read();
        QCOMPARE(image.size(), QSize(593, 109));
        QCOMPARE(gif.nextImageDelay(), 50);
    }

    // The first frame is the one shown, and its background lets the window show through.
    const QImage first = banner.toImage();
    QVERIFY(first.hasAlphaChannel());
    QCOMPARE(first.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(first.pixelColor(592, 108).alpha(), 0);
    int opaque = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            opaque += first.pixelColor(x, y).alpha() == 255;
    QVERIFY2(opaque > first.width() * first.height() / 10, "the banner shows almost nothing");
}

void TestBoostWindow::badInput_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("fails");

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
        {"devanagari digits", QString::fromUtf8("\u0967\u0968"), true},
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
    QTest::mouseClick(Button(form, button), Qt::LeftButton);
    auto *edit = form.findChild<QLineEdit *>(entry);
    edit->clear();
    edit->insert(typed); // as a paste: the entry's length limit applies
    QVERIFY(edit->text().size() <= edit->maxLength());
    const QStringList before = Shown(form);

    QTest::mouseClick(Button(form, button), Qt::LeftButton);
    auto *box = form.findChild<QMessageBox *>();
    const bool failed = box && box->isVisible();
    QCOMPARE(failed, fails);
    if (failed) {
        QCOMPARE(Shown(form), before);
        const QRegularExpression ours("^(CURRENT [HM]P must be a number|The (EXP NEEDED FOR [HM]P|"
                                      "TOTAL EXP NEEDED) would go past)");
        QVERIFY2(ours.match(box->text()).hasMatch(), qPrintable(box->text()));
        box->accept();
    } else {
        const QStringList shown = Shown(form);
        for (const QString &readout : shown.mid(2))
            QVERIFY2(QRegularExpression("^(-?\\d+)?$").match(readout).hasMatch(), qPrintable(readout));
        QVERIFY(ReadNumber(edit->text(), US, US).has_value());
    }
}

void TestBoostWindow::accessibility_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    // After one "Add 50 HP": a readout says its value and, as its description, its row.
    const int text = QAccessible::StaticText;
    QTest::newRow("Label12") << "Label12" << text << "50" << "HP GAINED";
    QTest::newRow("Label11") << "Label11" << text << "" << "MP GAINED";
    QTest::newRow("Label10") << "Label10" << text << "0" << "EXP NEEDED FOR HP";
    QTest::newRow("Label9") << "Label9" << text << "" << "EXP NEEDED FOR MP";
    QTest::newRow("Label8") << "Label8" << text << "0" << "TOTAL EXP NEEDED";
    QTest::newRow("Label13") << "Label13" << text << "1" << "HP steps";
    QTest::newRow("Label14") << "Label14" << text << "0" << "MP steps";
    QTest::newRow("Label15") << "Label15" << text << "1" << "HP and MP steps";
    QTest::newRow("Label6") << "Label6" << text << "CURRENT HP" << "";
    QTest::newRow("Text1") << "Text1" << int(QAccessible::EditableText) << "CURRENT HP" << "";
    QTest::newRow("Text2") << "Text2" << int(QAccessible::EditableText) << "CURRENT MP" << "";
    QTest::newRow("Image1") << "Image1" << int(QAccessible::Graphic)
                            << "A hooded mage with a glowing staff" << "";
    QTest::newRow("Image2") << "Image2" << int(QAccessible::Graphic)
                            << "Velmorath Reckoner: HP, MP and EXP boost calculator" << "";
    QTest::newRow("Command1") << "Command1" << int(QAccessible::Button) << "Add 50 HP" << "";
}

void TestBoostWindow::accessibility()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);

    Form1 form(US);
    form.show();
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(form.findChild<QWidget *>(control));
    QVERIFY(spoken);
    QCOMPARE(int(spoken->role()), role);
    QCOMPARE(spoken->text(QAccessible::Name), name);
    QCOMPARE(spoken->text(QAccessible::Description), description);
    QCOMPARE(spoken->parent()->object(), &form);
}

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
    const qreal ratio = form.devicePixelRatioF();
    qInfo("device pixel ratio %g", ratio);
    QCOMPARE(form.size(), QSize(608, 336));
    QCOMPARE(form.grab().size(), QSize(608, 336) * ratio);
    QCOMPARE(form.findChild<QWidget *>("Command1")->geometry(), QRect(96, 192, 73, 33));
    for (const auto &[name, size] : {std::pair{"Image1", QSize(148, 128)}, {"Image2", QSize(593, 109)}}) {
        const QPixmap picture = form.findChild<QLabel *>(name)->pixmap();
        QCOMPARE(picture.deviceIndependentSize().toSize(), size);
        QCOMPARE(picture.size(), size * (ratio > 1 ? 2 : 1));
    }
}

QTEST_MAIN(TestBoostWindow)
#include "tst_boostwindow.moc"
