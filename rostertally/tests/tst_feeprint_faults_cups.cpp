// Printer faults, each made on a CUPS daemon of the test's own (with_cupsd.sh): the window must
// say what is wrong within two seconds, change nothing else, and print once the fault is mended.
#include "form1.h"
#include "showntexts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <cups/cups.h>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

void Run(const QString &command)
{
    QProcess shell;
    shell.start("sh", {"-c", command});
    QVERIFY(shell.waitForFinished(20000));
    QVERIFY2(shell.exitCode() == 0, qPrintable(command + ": " + shell.readAllStandardError()));
}

QMessageBox *ShownMessage(const QWidget &form)
{
    auto *box = form.findChild<QMessageBox *>();
    return box && box->isVisible() ? box : nullptr;
}

} // namespace

class TestFeePrintFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fault_data();
    void fault();

private:
    QString output;
};

void TestFeePrintFaults::initTestCase()
{
    output = qEnvironmentVariable("PRINT_OUTPUT");
    QVERIFY2(!output.isEmpty(), "run through with_cupsd.sh");
}

void TestFeePrintFaults::fault_data()
{
    QTest::addColumn<QString>("make");  // a shell command; "no daemon" points libcups elsewhere
    QTest::addColumn<QString>("mend");
    QTest::addColumn<QString>("words"); // what the window must say

    const QString queue = "$PRINT_QUEUE";
    QTest::newRow("no daemon") << "" << "" << "The print system cannot be reached";
    QTest::newRow("no queues") << "lpadmin -x " + queue
                               << "lpadmin -p " + queue + " -v capture:$PRINT_OUTPUT -E 2>/dev/null"
                                      " && lpadmin -d " + queue
                               << "There is no default printer";
    QTest::newRow("disabled") << "cupsdisable " + queue << "cupsenable " + queue
                              << "The printer page has stopped";
    QTest::newRow("rejecting") << "cupsreject " + queue << "cupsaccept " + queue
                               << "could not be sent to the printer page";
    QTest::newRow("device fails")
        << "lpadmin -p " + queue + " -v capture:/nonexistent/page.pdf"
        << "lpadmin -p " + queue + " -v capture:$PRINT_OUTPUT && cupsenable " + queue
        << "The printer page could not print the page (cannot write /nonexistent/page.pdf)";
    // The same with the printer's other way to meet a failing device.
    QTest::newRow("device fails, printer stops")
        << "lpadmin -p " + queue + " -v capture:/nonexistent/page.pdf"
           " -o printer-error-policy=stop-printer && cupsenable " + queue
        << "lpadmin -p " + queue + " -v capture:$PRINT_OUTPUT -o printer-error-policy=retry-job"
           " && cupsenable " + queue
        << "The printer page could not print the page (cannot write /nonexistent/page.pdf)";
}

void TestFeePrintFaults::fault()
{
    QFETCH(QString, make);
    QFETCH(QString, mend);
    QFETCH(QString, words);
    const bool noDaemon = QTest::currentDataTag() == QByteArray("no daemon");
    const QByteArray server = qgetenv("CUPS_SERVER");

    Form1 form(US);
    form.show();
    QTest::mouseClick(form.findChild<QRadioButton *>("Option3"), Qt::LeftButton);
    form.findChild<QLineEdit *>("Text1")->setText("Ann");
    form.findChild<QLineEdit *>("Text6")->setText("2");
    QTest::mouseClick(form.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    const QStringList shown = ShownTexts(form);
    QPushButton *print = form.findChild<QPushButton *>("Command4");
    QFile::remove(output);

    auto mendFault = [&] {
        if (noDaemon) {
            qputenv("CUPS_SERVER", server);
            cupsSetServer(nullptr); // libcups reads the variable again
        } else {
            Run(mend);
        }
    };
    auto mendOnFailure = qScopeGuard(mendFault); // so that one failing row breaks no other
    if (noDaemon) {
        qputenv("CUPS_SERVER", server + ".nobody-listens");
        cupsSetServer(nullptr);
    } else {
        Run(make);
    }

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(print, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(form), 2000);
    qInfo("%s after %lld ms: %s", QTest::currentDataTag(), clock.elapsed(),
          qPrintable(ShownMessage(form)->text()));
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY2(ShownMessage(form)->text().contains(words), qPrintable(ShownMessage(form)->text()));
    QCOMPARE(ShownTexts(form), shown);
    ShownMessage(form)->accept();

    mendOnFailure.dismiss();
    mendFault();
    QTest::qWait(300); // nothing withdrawn comes out late
    QVERIFY(!QFile::exists(output));

    QTest::mouseClick(print, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
    QTest::qWait(200);
    QVERIFY(!ShownMessage(form));
    QCOMPARE(ShownTexts(form), shown);
}

QTEST_MAIN(TestFeePrintFaults)
#include "tst_feeprint_faults_cups.moc"
