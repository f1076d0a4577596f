#include "boostledger.h"

#include <QTest>

Q_DECLARE_METATYPE(BoostFailure)

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

// Runs a script of steps: "H" AddHp, "M" AddMp, "C" ClearData, "1=text" and "2=text" type into
// the HP and MP entries. Stops at the first failing step and returns its failure.
std::optional<BoostFailure> Run(BoostLedger &ledger, BoostDisplay &display, const QString &script,
                                const QLocale &locale = US)
{
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        std::optional<BoostFailure> failure;
        if (step == u"H")
            failure = ledger.AddHp(display, locale);
        else if (step == u"M")
            failure = ledger.AddMp(display, locale);
        else if (step == u"C")
            ledger.ClearData(display);
        else if (step.startsWith(u"1="))
            display.Text1 = step.mid(2).replace(u'_', u' ');
        else if (step.startsWith(u"2="))
            display.Text2 = step.mid(2).replace(u'_', u' ');
        else
            qFatal("bad step %s", qPrintable(step));
        if (failure)
            return failure;
    }
    return std::nullopt;
}

// Text1, Text2, then the readouts Label8 to Label15.
QStringList Texts(const BoostDisplay &d)
{
    return {d.Text1,   d.Text2,   d.Label8,  d.Label9,  d.Label10,
            d.Label11, d.Label12, d.Label13, d.Label14, d.Label15};
}

} // namespace

class TestBoostLedger : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void roundingOfTheNewTotal_data();
    void roundingOfTheNewTotal();
    void failedStepChangesNothing_data();
    void failedStepChangesNothing();
    void stepCountStopsAtLimit();
    void entryInRegionalFormat();
};

void TestBoostLedger::steps_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("texts"); // Text1 Text2 Label8 .. Label15

    QTest::newRow("start") << "" << QStringList{"0", "0", "", "", "", "", "", "", "", ""};
    QTest::newRow("first step costs nothing")
        << "H" << QStringList{"50", "0", "0", "", "0", "", "50", "1", "0", "1"};
    QTest::newRow("hp twice")
        << "H H" << QStringList{"100", "0", "25000", "", "25000", "", "100", "2", "0", "2"};
    QTest::newRow("hp twice then mp twice")
        << "H H M M"
        << QStringList{"100", "50", "37500", "12500", "25000", "50", "100", "2", "2", "4"};
    QTest::newRow("mp first")
        << "M" << QStringList{"0", "25", "0", "0", "", "25", "", "0", "1", "1"};
    QTest::newRow("fraction")
        << "1=10.5 H" << QStringList{"60.5", "0", "5250", "", "5250", "", "50", "1", "0", "1"};
    QTest::newRow("negative")
        << "1=-10 H" << QStringList{"40", "0", "-5000", "", "-5000", "", "50", "1", "0", "1"};
    QTest::newRow("typed between steps")
        << "H 1=200 H" << QStringList{"250", "0", "100000", "", "100000", "", "100", "2", "0", "2"};
    QTest::newRow("blanks around the entry")
        << "1=_7_ H" << QStringList{"57", "0", "3500", "", "3500", "", "50", "1", "0", "1"};
    QTest::newRow("largest total")
        << "1=4294967.294 H"
        << QStringList{"4295017.294", "0", "2147483647", "", "2147483647", "", "50", "1", "0", "1"};
    QTest::newRow("clear")
        << "H H M 2=9 C" << QStringList{"0", "0", "", "", "", "", "", "", "", ""};
    QTest::newRow("after clear as the first")
        << "1=7 H M C H" << QStringList{"50", "0", "0", "", "0", "", "50", "1", "0", "1"};
}

void TestBoostLedger::steps()
{
    QFETCH(QString, script);
    QFETCH(QStringList, texts);
    BoostLedger ledger;
    BoostDisplay display;
    QCOMPARE(Run(ledger, display, script), std::nullopt);
    QCOMPARE(Texts(display), texts);
}

void TestBoostLedger::roundingOfTheNewTotal_data()
{
    QTest::addColumn<QString>("prelude");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("added");

    // 0.002 HP costs exactly 1 EXP and makes the total odd.
    const QString odd = QStringLiteral("1=0.002 H");
    QTest::newRow("even 0.001") << "" << "0.001" << 0;
    QTest::newRow("even 0.003") << "" << "0.003" << 2;
    QTest::newRow("even 0.005") << "" << "0.005" << 2;
    QTest::newRow("even 0.007") << "" << "0.007" << 4;
    QTest::newRow("odd 0.001") << odd << "0.001" << 1;
    QTest::newRow("odd 0.003") << odd << "0.003" << 1;
    QTest::newRow("odd 0.005") << odd << "0.005" << 3;
    QTest::newRow("odd 0.007") << odd << "0.007" << 3;
    QTest::newRow("exactly one") << "" << "0.002" << 1;
}

void TestBoostLedger::roundingOfTheNewTotal()
{
    QFETCH(QString, prelude);
    QFETCH(QString, entry);
    QFETCH(int, added);
    BoostLedger ledger;
    BoostDisplay display;
    QCOMPARE(Run(ledger, display, prelude), std::nullopt);
    const qint32 before = ledger.ExpNeededForHp;
    QCOMPARE(Run(ledger, display, "1=" + entry + " H"), std::nullopt);
    QCOMPARE(ledger.ExpNeededForHp - before, added);
    QCOMPARE(display.Label10, QString::number(before + added));
}

void TestBoostLedger::failedStepChangesNothing_data()
{
    QTest::addColumn<int>("hpAdds"); // the ledger's step counts before the script runs
    QTest::addColumn<int>("mpAdds");
    QTest::addColumn<QString>("script"); // its last step fails
    QTest::addColumn<BoostFailure>("failure");

    QTest::newRow("empty hp") << 0 << 0 << "H 1= H" << BoostFailure::HpNotANumber;
    QTest::newRow("letters hp") << 0 << 0 << "1=abc H" << BoostFailure::HpNotANumber;
    QTest::newRow("words mp") << 0 << 0 << "M 2=12_months M" << BoostFailure::MpNotANumber;
    QTest::newRow("blanks mp") << 0 << 0 << "2=___ M" << BoostFailure::MpNotANumber;
    QTest::newRow("hp total past the top")
        << 0 << 0 << "1=4294967.295 H" << BoostFailure::HpExpOutOfRange;
    QTest::newRow("hp total past the bottom")
        << 0 << 0 << "1=-4294967.3 H" << BoostFailure::HpExpOutOfRange;
    QTest::newRow("hp total infinite") << 0 << 0 << "1=1e309 H" << BoostFailure::HpExpOutOfRange;
    QTest::newRow("mp total past the top")
        << 0 << 0 << "2=4000000 M M" << BoostFailure::MpExpOutOfRange;
    QTest::newRow("sum of totals past the top")
        << 0 << 0 << "1=4294967 H 2=100 M" << BoostFailure::TotalExpOutOfRange;
    QTest::newRow("hp steps at the limit") << 32767 << 0 << "H" << BoostFailure::HpAddsLimit;
    QTest::newRow("mp steps at the limit") << 0 << 32767 << "M" << BoostFailure::MpAddsLimit;
    QTest::newRow("all steps at the limit")
        << 20000 << 12767 << "H" << BoostFailure::TotalAddsLimit;
    QTest::newRow("all steps past the limit by mp")
        << 32767 << 0 << "M" << BoostFailure::TotalAddsLimit;
}

void TestBoostLedger::failedStepChangesNothing()
{
    QFETCH(int, hpAdds);
    QFETCH(int, mpAdds);
    QFETCH(QString, script);
    QFETCH(BoostFailure, failure);

    BoostLedger ledger;
    ledger.HpAdds = qint16(hpAdds);
    ledger.MpAdds = qint16(mpAdds);
    BoostDisplay display;
    QStringList steps = script.split(u' ');
    const QString last = steps.takeLast();
    QCOMPARE(Run(ledger, display, steps.join(u' ')), std::nullopt);

    const BoostLedger ledgerBefore = ledger;
    const BoostDisplay displayBefore = display;
    QCOMPARE(Run(ledger, display, last), failure);
    QVERIFY(ledger == ledgerBefore);
    QCOMPARE(Texts(display), Texts(displayBefore));
}

void TestBoostLedger::stepCountStopsAtLimit()
{
    // A user who types 0 before every click: nothing but the step count grows.
    BoostLedger ledger;
    BoostDisplay display;
    for (int i = 0; i < 32767; ++i) {
        display.Text1 = QStringLiteral("0");
        QCOMPARE(ledger.AddHp(display, US), std::nullopt);
    }
    QCOMPARE(display.Label13, "32767");
    QCOMPARE(display.Label15, "32767");
    display.Text1 = QStringLiteral("0");
    QCOMPARE(ledger.AddHp(display, US), BoostFailure::HpAddsLimit);
    QCOMPARE(ledger.AddMp(display, US), BoostFailure::TotalAddsLimit);
    QCOMPARE(ledger.HpAdds, qint16(32767));
    QCOMPARE(display.Label13, "32767");
}

void TestBoostLedger::entryInRegionalFormat()
{
    const QLocale germany(QLocale::German, QLocale::Germany);
    BoostLedger ledger;
    BoostDisplay display;
    QCOMPARE(Run(ledger, display, "1=10,5 H", germany), std::nullopt);
    QCOMPARE(display.Text1, "60,5");
    QCOMPARE(display.Label10, "5250");
    QCOMPARE(Run(ledger, display, "H", germany), std::nullopt);
    QCOMPARE(display.Label10, "35500");
    QCOMPARE(Run(ledger, display, "1=10.5 H", germany), BoostFailure::HpNotANumber);
}

QTEST_APPLESS_MAIN(TestBoostLedger)
#include "tst_boostledger.moc"
