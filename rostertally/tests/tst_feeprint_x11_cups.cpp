// Prints the real window, shown on a real X server (the test's own Xvfb), through a CUPS daemon
// of the test's own (with_cupsd.sh), and reads the page that came out.
#include "form1.h"
#include "nowarnings.h"
#include "showntexts.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The smallest rectangle holding every pixel that is not paper white.
QRect Inked(const QImage &page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 250)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestFeePrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { FailOnAnyWarning(); }
    void printsTheWindow();

private:
    QString output;
};

void TestFeePrint::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), "xcb");
    output = qEnvironmentVariable("PRINT_OUTPUT");
    QVERIFY2(!output.isEmpty() && qEnvironmentVariableIsSet("CUPS_SERVER"),
             "run through with_cupsd.sh");
}

void TestFeePrint::printsTheWindow()
{
    Form1 form(US);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QTest::mouseClick(form.findChild<QRadioButton *>("Option2"), Qt::LeftButton);
    form.findChild<QLineEdit *>("Text1")->setText("Ann");
    form.findChild<QLineEdit *>("Text6")->setText("12");
    form.findChild<QLineEdit *>("Text2")->setText("Bo");
    form.findChild<QLineEdit *>("Text7")->setText("3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(form.findChild<QLabel *>("TotalFee")->text(), "$19.90");
    // A name longer than its entry, still being typed at Alt+P: the page shows its start.
    auto *third = form.findChild<QLineEdit *>("Text3");
    QTest::mouseClick(third, Qt::LeftButton);
    QTest::keyClicks(third, "Maximiliana Theodora Wilhelmina the Magnificent");
    const QStringList shown = ShownTexts(form);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 15000);
    QVERIFY(!form.findChild<QMessageBox *>());
    QCOMPARE(ShownTexts(form), shown);
    QCOMPARE(third->cursorPosition(), 47); // typing goes on where it was

    // Nothing on the page is a picture coarser than 300 dots per inch (button faces, frames and
    // option circles are lines and fills).
    const QStringList images = Run("pdfimages", {"-list", output}).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(images.size() >= 2, qPrintable(images.join(u'\n')));
    for (const QString &image : images.mid(2)) {
        const QStringList columns = image.simplified().split(u' ');
        QVERIFY2(columns.size() > 13 && columns[12].toInt() >= 300 && columns[13].toInt() >= 300,
                 qPrintable(image));
    }

    // The long name's first word starts at the entry's left edge, not cut off before it: at
    // 72 points to the inch, half an inch of margin and the entry 216 pixels from the left.
    const QString words = Run("pdftotext", {"-bbox", output, "-"});
    const QRegularExpressionMatch first =
        QRegularExpression(R"re(<word xMin="([0-9.]+)"[^>]*>Maximiliana</word>)re").match(words);
    QVERIFY2(first.hasMatch(), qPrintable(words));
    const double entryLeft = 36 + 216 * 72 / 96.0;
    QVERIFY2(first.captured(1).toDouble() > entryLeft
                 && first.captured(1).toDouble() < entryLeft + 8,
             qPrintable(first.captured(0)));

    QVERIFY2(Run("pdfinfo", {output}).contains(QRegularExpression("Pages:\\s+1\\n")),
             "not one page");
    // The text is on the page as text, drawn at the printer's resolution.
    const QString text = Run("pdftotext", {"-layout", output, "-"});
    for (const char *expected :
         {"($9.95 per month)", "Select how many months you will buy.", "Two Months",
          "Total Fee:", "$19.90", "$3.98 per character", "Ann has cost", "$119.40", "Bo has cost",
          "$29.85", "Next", "Print", "Months in", "Database"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(expected + ("\n" + text)));

    // At 96 dots per inch the window's image is as large as the window: 528 x 399 pixels,
    // five and a half inches wide, half an inch from the top left corner of the paper.
    const QString png = QDir::current().filePath("feeprint-page");
    Run("pdftoppm", {"-r", "96", "-png", "-singlefile", output, png});
    const QImage page(png + ".png");
    QVERIFY(!page.isNull());
    const QRect inked = Inked(page);
    qInfo("page %dx%d, window image at %d,%d size %dx%d", page.width(), page.height(), inked.x(),
          inked.y(), inked.width(), inked.height());
    QVERIFY(qAbs(inked.x() - 48) <= 1 && qAbs(inked.y() - 48) <= 1);
    QVERIFY(qAbs(inked.width() - 528) <= 2 && qAbs(inked.height() - 399) <= 2);
}

QTEST_MAIN(TestFeePrint)
#include "tst_feeprint_x11_cups.moc"
