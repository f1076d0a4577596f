// The boost window under the fonts and colour schemes users have: every text stands out from
// what is behind it, and the standard scheme keeps the window's black look.
#include "desktopsetups.h"
#include "form1.h"
#include "nowarnings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

// WCAG AA for text of normal size.
constexpr qreal LeastContrast = 4.5;

const char *const Captions[] = {"Label1", "Label2", "Label3", "Label4",
                                "Label5", "Label6", "Label7"};
const char *const Readouts[] = {"Label8",  "Label9",  "Label10", "Label11",
                                "Label12", "Label13", "Label14", "Label15"};

} // namespace

class TestBoostDesktops : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyTextStandsOut_data();
    void everyTextStandsOut();
    void standardSchemeLooksBlack();
};

void TestBoostDesktops::init()
{
    FailOnAnyWarning();
}

void TestBoostDesktops::everyTextStandsOut_data()
{
    QTest::addColumn<DesktopSetUp>("setUp");
    for (const DesktopSetUp &setUp : DesktopSetUps())
        QTest::newRow(SetUpTag(setUp)) << setUp;
}

// Captions, readouts, entries and buttons, each against its own background.
void TestBoostDesktops::everyTextStandsOut()
{
    QFETCH(DesktopSetUp, setUp);
    const DesktopLook look(setUp);
    QVERIFY2(look.fontFound(), setUp.family);

    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Every readout shows a value.
    QTest::mouseClick(form.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QPushButton *>("Command2"), Qt::LeftButton);
    const QImage picture = form.grab().toImage();
    if (const auto folder = ShotsFolder())
        picture.save(*folder + "/boost " + SetUpTag(setUp) + ".png");

    QList<QWidget *> texts;
    for (const char *name : Captions)
        texts << form.findChild<QLabel *>(name);
    for (const char *name : Readouts)
        texts << form.findChild<QLabel *>(name);
    for (const char *name : {"Text1", "Text2"})
        texts << form.findChild<QLineEdit *>(name);
    for (const char *name : {"Command1", "Command2", "Command3"})
        texts << form.findChild<QPushButton *>(name);
    qreal lowest = HighestContrast;
    QString lowestText;
    for (QWidget *text : texts) {
        QVERIFY(text);
        const TextColours colours = ReadTextColours(picture, TextArea(text));
        if (colours.contrast() < lowest) {
            lowest = colours.contrast();
            lowestText = text->objectName();
        }
        const QByteArray said = text->objectName().toLatin1() + ": " + colours.ink.name().toLatin1()
                                + " on " + colours.behind.name().toLatin1() + ", "
                                + QByteArray::number(colours.contrast(), 'f', 2);
        QVERIFY2(colours.contrast() >= LeastContrast, said.constData());
    }
    qInfo("lowest contrast %.2f : 1 (%s)", lowest, qPrintable(lowestText));
}

// The toolkit's standard colours: a black window and black captions with white text.
void TestBoostDesktops::standardSchemeLooksBlack()
{
    const DesktopLook look(DesktopSetUps().constFirst());
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage picture = form.grab().toImage();
    QCOMPARE(picture.pixelColor(2, 2), QColor(Qt::black));
    for (const char *name : Captions) {
        const TextColours colours =
            ReadTextColours(picture, TextArea(form.findChild<QLabel *>(name)));
        QCOMPARE(colours.behind, QColor(Qt::black));
        QCOMPARE(colours.ink, QColor(Qt::white));
    }
}

QTEST_MAIN(TestBoostDesktops)
#include "tst_boostdesktops.moc"
