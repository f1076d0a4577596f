/*
 * Checks BoostLedger without a window, through short scripts of steps and typed entries. Run()
 * plays a script on a ledger and a BoostDisplay that go together: typed text lands in the display,
 * and a step reads it there and writes its results back. The expected numbers follow one rule: a
 * step costs 500 EXP for each point its entry holds beforehand, and the 50 HP or 25 MP come on top
 * afterwards. The data functions fill tables that the tests of the same name replay, each row on a
 * fresh ledger.
 */
#include "boostdisplaytext.h"
#include "nowarnings.h"

#include <QTest>

// The failure is a column of a data table below, and QTest stores and fetches columns by their
// metatype.
Q_DECLARE_METATYPE(BoostFailure)

namespace {

// A fixed locale, so that the decimal point and the digits in the tables don't depend on the
// machine's region.
const QLocale US(QLocale::English, QLocale::UnitedStates);

// Runs a script of steps: "H" AddHp, "M" AddMp, "C" ClearData, "1=text" and "2=text" type into
// the HP and MP entries. Stops at the first failing step and returns its failure.
std::optional<BoostFailure> Run(BoostLedger &ledger, BoostDisplay &display, const QString &script,
                                const QLocale &locale = US)
{
    // Skipping empty parts makes an empty script run no step at all. Without it the one empty part
    // would reach qFatal. Because blanks separate the steps, a blank inside typed text is written
    // as an underscore.
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        // Stays empty for typing and for ClearData, so only H and M can end the script early.
        std::optional<BoostFailure> failure;
        if (step == u"H")
            failure = ledger.AddHp(display, locale);
        else if (step == u"M")
            failure = ledger.AddMp(display, locale);
        else if (step == u"C")
            ledger.ClearData(display, locale);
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

} // namespace

// QTest runs each private slot as a test, except init() and the slots ending in _data, which it
// calls by those names around the tests.
class TestBoostLedger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void steps_data();
    void steps();
    void roundingOfTheNewTotal_data();
    void roundingOfTheNewTotal();
    void failedStepChangesNothing_data();
    void failedStepChangesNothing();
    void stepCountStopsAtLimit();
    void entryInRegionalFormat();
    void oneScriptOfDigits();
};

// QTest calls this before each row as well as before each test without rows, so the check covers
// them all.
void TestBoostLedger::init()
{
    FailOnAnyWarning();
}

// The readouts of a kind stay blank until its first step, while the step counts Label13 and
// Label14 both show from the first step of either kind.
void TestBoostLedger::steps_data()
{
    // clang-format off
    QTest::addColumn<QString>("script");
    QTest::addColumn<BoostDisplay>("texts");

    // An empty script leaves the display as constructed, so this row pins its default texts.
    QTest::newRow("start")
        << ""
        << BoostDisplay{.Text1 = "0", .Text2 = "0",
                        .Label8 = "", .Label9 = "", .Label10 = "",
                        .Label11 = "", .Label12 = "",
                        .Label13 = "", .Label14 = "", .Label15 = ""};
    // The entry holds 0 before the step, and 0 * 500 = 0. The 50 HP are added after the cost is
    // taken.
    QTest::newRow("first step costs nothing")
        << "H"
        << BoostDisplay{.Text1 = "50", .Text2 = "0",
                        .Label8 = "0", .Label9 = "", .Label10 = "0",
                        .Label11 = "", .Label12 = "50",
                        .Label13 = "1", .Label14 = "0", .Label15 = "1"};
    // The second step is charged for the 50 HP the first one left: 50 * 500 = 25000.
    QTest::newRow("hp twice")
        << "H H"
        << BoostDisplay{.Text1 = "100", .Text2 = "0",
                        .Label8 = "25000", .Label9 = "", .Label10 = "25000",
                        .Label11 = "", .Label12 = "100",
                        .Label13 = "2", .Label14 = "0", .Label15 = "2"};
    // The MP steps cost 0 and 25 * 500 = 12500, and Label8 adds both kinds: 25000 + 12500 = 37500.
    QTest::newRow("hp twice then mp twice")
        << "H H M M"
        << BoostDisplay{.Text1 = "100", .Text2 = "50",
                        .Label8 = "37500", .Label9 = "12500", .Label10 = "25000",
                        .Label11 = "50", .Label12 = "100",
                        .Label13 = "2", .Label14 = "2", .Label15 = "4"};
    QTest::newRow("mp first")
        << "M"
        << BoostDisplay{.Text1 = "0", .Text2 = "25",
                        .Label8 = "0", .Label9 = "0", .Label10 = "",
                        .Label11 = "25", .Label12 = "",
                        .Label13 = "0", .Label14 = "1", .Label15 = "1"};
    // 10.5 * 500 = 5250. Label12 counts what steps have added, 50, and leaves out the typed 10.5.
    QTest::newRow("fraction")
        << "1=10.5 H"
        << BoostDisplay{.Text1 = "60.5", .Text2 = "0",
                        .Label8 = "5250", .Label9 = "", .Label10 = "5250",
                        .Label11 = "", .Label12 = "50",
                        .Label13 = "1", .Label14 = "0", .Label15 = "1"};
    // A negative entry gives a negative cost, -10 * 500 = -5000, and the step is no failure.
    QTest::newRow("negative")
        << "1=-10 H"
        << BoostDisplay{.Text1 = "40", .Text2 = "0",
                        .Label8 = "-5000", .Label9 = "", .Label10 = "-5000",
                        .Label11 = "", .Label12 = "50",
                        .Label13 = "1", .Label14 = "0", .Label15 = "1"};
    // The typed 200 replaces the 50 left by the first step, so the total is 0 + 200 * 500 =
    // 100000.
    QTest::newRow("typed between steps")
        << "H 1=200 H"
        << BoostDisplay{.Text1 = "250", .Text2 = "0",
                        .Label8 = "100000", .Label9 = "", .Label10 = "100000",
                        .Label11 = "", .Label12 = "100",
                        .Label13 = "2", .Label14 = "0", .Label15 = "2"};
    // The first step makes the total -2,000,000,000. The second costs 2,500,000,000, too much for
    // 32 bits by itself, yet the new total of 500,000,000 fits, and that decides.
    QTest::newRow("step too large alone, brought back by the total")
        << "1=-4000000 H 1=5000000 H"
        << BoostDisplay{.Text1 = "5000050", .Text2 = "0",
                        .Label8 = "500000000", .Label9 = "", .Label10 = "500000000",
                        .Label11 = "", .Label12 = "100",
                        .Label13 = "2", .Label14 = "0", .Label15 = "2"};
    QTest::newRow("blanks around the entry")
        << "1=_7_ H"
        << BoostDisplay{.Text1 = "57", .Text2 = "0",
                        .Label8 = "3500", .Label9 = "", .Label10 = "3500",
                        .Label11 = "", .Label12 = "50",
                        .Label13 = "1", .Label14 = "0", .Label15 = "1"};
    // 4294967.294 * 500 = 2147483647, the largest value of a signed 32-bit number.
    QTest::newRow("largest total")
        << "1=4294967.294 H"
        << BoostDisplay{.Text1 = "4295017.294", .Text2 = "0",
                        .Label8 = "2147483647", .Label9 = "", .Label10 = "2147483647",
                        .Label11 = "", .Label12 = "50",
                        .Label13 = "1", .Label14 = "0", .Label15 = "1"};
    QTest::newRow("clear")
        << "H H M 2=9 C"
        << BoostDisplay{.Text1 = "0", .Text2 = "0",
                        .Label8 = "", .Label9 = "", .Label10 = "",
                        .Label11 = "", .Label12 = "",
                        .Label13 = "", .Label14 = "", .Label15 = ""};
    // Clearing also resets what the ledger counts, not just the texts: the next step is number 1
    // and the total starts from 0 again.
    QTest::newRow("after clear as the first")
        << "1=7 H M C H"
        << BoostDisplay{.Text1 = "50", .Text2 = "0",
                        .Label8 = "0", .Label9 = "", .Label10 = "0",
                        .Label11 = "", .Label12 = "50",
                        .Label13 = "1", .Label14 = "0", .Label15 = "1"};
    // clang-format on
}

// Run() must report no failure first, since a script that stopped early would leave the display of
// a shorter script to compare.
void TestBoostLedger::steps()
{
    QFETCH(QString, script);
    QFETCH(BoostDisplay, texts);
    BoostLedger ledger;
    BoostDisplay display;
    QCOMPARE(Run(ledger, display, script), std::nullopt);
    QCOMPARE(display, texts);
}

// A cost that ends in one half is rounded after it is added to the running total, and goes to the
// even neighbour. The same entry can therefore add different amounts to an even and to an odd
// total.
void TestBoostLedger::roundingOfTheNewTotal_data()
{
    // clang-format off
    QTest::addColumn<QString>("prelude");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("added");

    // 0.002 HP costs exactly 1 EXP and makes the total odd.
    const QString odd = QStringLiteral("1=0.002 H");
    // From a total of 0 the sums 0.5, 1.5, 2.5 and 3.5 become 0, 2, 2 and 4.
    QTest::newRow("even 0.001") << "" << "0.001" << 0;
    QTest::newRow("even 0.003") << "" << "0.003" << 2;
    QTest::newRow("even 0.005") << "" << "0.005" << 2;
    QTest::newRow("even 0.007") << "" << "0.007" << 4;
    // From a total of 1 the sums 1.5, 2.5, 3.5 and 4.5 become 2, 2, 4 and 4, so 1, 1, 3 and 3 are
    // added. Rounding the cost alone would give 0 in the first of these rows.
    QTest::newRow("odd 0.001") << odd << "0.001" << 1;
    QTest::newRow("odd 0.003") << odd << "0.003" << 1;
    QTest::newRow("odd 0.005") << odd << "0.005" << 3;
    QTest::newRow("odd 0.007") << odd << "0.007" << 3;
    QTest::newRow("exactly one") << "" << "0.002" << 1;
    // clang-format on
}

// The entry is typed anew after the prelude, because the prelude's step has left its own result,
// 50.002, in it.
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

// Each script's earlier steps must succeed; the last one alone is expected to give the failure in
// the row.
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
    // The entry is the cause where one step from it alone leaves the range, the running total
    // where the step fits but the total does not.
    QTest::newRow("hp step past the top")
        << 0 << 0 << "1=4294967.295 H" << BoostFailure::HpStepOutOfRange;
    QTest::newRow("hp step past the bottom")
        << 0 << 0 << "1=-4294967.3 H" << BoostFailure::HpStepOutOfRange;
    QTest::newRow("hp step infinite") << 0 << 0 << "1=1e309 H" << BoostFailure::HpStepOutOfRange;
    QTest::newRow("mp step past the top")
        << 0 << 0 << "M 2=1e9 M" << BoostFailure::MpStepOutOfRange;
    // The total would be -2,000,000,000 + 4,500,000,000 = 2,500,000,000, out of range. As
    // 4,500,000,000 is out of range by itself too, the entry gets the blame and not the total.
    QTest::newRow("hp step too large for a total far below 0")
        << 0 << 0 << "1=-4000000 H 1=9000000 H" << BoostFailure::HpStepOutOfRange;
    // 2,000,000,000 + 500,000,000 passes 2,147,483,647, though either step alone fits.
    QTest::newRow("hp total past the top")
        << 0 << 0 << "1=4000000 H 1=1000000 H" << BoostFailure::HpExpOutOfRange;
    QTest::newRow("hp total past the bottom")
        << 0 << 0 << "1=-4000000 H 1=-1000000 H" << BoostFailure::HpExpOutOfRange;
    QTest::newRow("mp total past the top")
        << 0 << 0 << "2=4000000 M M" << BoostFailure::MpExpOutOfRange;
    // HP stands at 2,147,483,500 and MP would reach 50,000. Each fits, but their sum of
    // 2,147,533,500 does not.
    QTest::newRow("sum of totals past the top")
        << 0 << 0 << "1=4294967 H 2=100 M" << BoostFailure::TotalExpOutOfRange;
    // Both the HP count and the count of all steps are full here. The kind's own limit is the one
    // reported.
    QTest::newRow("hp steps at the limit") << 32767 << 0 << "H" << BoostFailure::HpAddsLimit;
    QTest::newRow("mp steps at the limit") << 0 << 32767 << "M" << BoostFailure::MpAddsLimit;
    // 20000 + 12767 = 32767: neither kind is at its limit, but their sum is.
    QTest::newRow("all steps at the limit")
        << 20000 << 12767 << "H" << BoostFailure::TotalAddsLimit;
    QTest::newRow("all steps past the limit by mp")
        << 32767 << 0 << "M" << BoostFailure::TotalAddsLimit;
}

// The last step is run apart from the others, so that copies taken just before it show whether the
// failure left a trace in the ledger or in the display.
void TestBoostLedger::failedStepChangesNothing()
{
    QFETCH(int, hpAdds);
    QFETCH(int, mpAdds);
    QFETCH(QString, script);
    QFETCH(BoostFailure, failure);

    BoostLedger ledger;
    // Setting the counts directly spares tens of thousands of steps. They are 16-bit, hence the
    // casts.
    ledger.HpAdds = qint16(hpAdds);
    ledger.MpAdds = qint16(mpAdds);
    BoostDisplay display;
    // A script of one step leaves an empty list, which joins to an empty script and runs nothing.
    QStringList steps = script.split(u' ');
    const QString last = steps.takeLast();
    QCOMPARE(Run(ledger, display, steps.join(u' ')), std::nullopt);

    const BoostLedger ledgerBefore = ledger;
    const BoostDisplay displayBefore = display;
    QCOMPARE(Run(ledger, display, last), failure);
    QVERIFY(ledger == ledgerBefore);
    QCOMPARE(display, displayBefore);
}

// Reaches the limit by real steps, where the table above sets the counts by hand.
void TestBoostLedger::stepCountStopsAtLimit()
{
    // A user who types 0 before every click: nothing but the step count grows.
    BoostLedger ledger;
    BoostDisplay display;
    // Typing 0 keeps each cost at 0. Left alone, the entry would grow by 50 a step and the EXP
    // total would pass its range at step 415, long before the count reaches its limit.
    for (int i = 0; i < 32767; ++i) {
        display.Text1 = QStringLiteral("0");
        QCOMPARE(ledger.AddHp(display, US), std::nullopt);
    }
    QCOMPARE(display.Label13, "32767");
    QCOMPARE(display.Label15, "32767");
    display.Text1 = QStringLiteral("0");
    QCOMPARE(ledger.AddHp(display, US), BoostFailure::HpAddsLimit);
    // No MP step has been made, so MP's own count has room. The count of all steps refuses it.
    QCOMPARE(ledger.AddMp(display, US), BoostFailure::TotalAddsLimit);
    QCOMPARE(ledger.HpAdds, qint16(32767));
    QCOMPARE(display.Label13, "32767");
}

// Entries are read and written with the locale's decimal comma. The second step takes the "60,5"
// the first one wrote: 5250 + 60.5 * 500 = 35500, shown without a thousands separator.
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
    // A point is not the decimal sign in German, so the entry is refused rather than read as 10.5
    // or 105.
    QCOMPARE(Run(ledger, display, "1=10.5 H", germany), BoostFailure::HpNotANumber);
}

// Every text of the window in the locale's own digits: the entry, the readouts and the cleared
// entries alike, never ASCII digits beside Arabic-Indic ones.
void TestBoostLedger::oneScriptOfDigits()
{
    // 12.5 HP cost 12.5 * 500 = 6250. The MP step that follows costs 0, so the total in Label8 is
    // the same.
    const QLocale egypt(QLocale::Arabic, QLocale::Egypt);
    BoostLedger ledger;
    BoostDisplay display;
    QCOMPARE(Run(ledger, display, u"1=١٢٫٥ H M"_qs, egypt), std::nullopt);
    QCOMPARE(display.Text1, u"٦٢٫٥"_qs); // 62.5
    QCOMPARE(display.Label10, u"٦٢٥٠"_qs); // 6250
    QCOMPARE(display.Text2, u"٢٥"_qs); // 25
    QCOMPARE(display.Label8, u"٦٢٥٠"_qs);
    QCOMPARE(display.Label15, u"٢"_qs);
    QCOMPARE(Run(ledger, display, "C", egypt), std::nullopt);
    QCOMPARE(display.Text1, u"٠"_qs);
    QCOMPARE(display.Text2, u"٠"_qs);
}

// The ledger works on texts and numbers alone, so the test runs without an application object.
QTEST_APPLESS_MAIN(TestBoostLedger)
#include "tst_boostledger.moc"
