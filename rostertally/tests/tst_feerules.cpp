/*
 * Checks ComputeFees and ClearEntries on plain FeeForm values, with no window involved. A test
 * fills in a form, calls ComputeFees with a locale, then compares the texts written back into that
 * same form and the FeeProblems returned. The expected texts pin down the arithmetic: a period
 * costs 9.95 per month, the share is a fifth of the total, and a row costs its own months times
 * 9.95 whatever the period. Each test builds its own form, so none depends on another having run.
 */
#include "feerules.h"
#include "nowarnings.h"

#include <QTest>

namespace {

// Passed explicitly so that the expected texts do not depend on the locale of the machine running
// the tests.
const QLocale US(QLocale::English, QLocale::UnitedStates);

// Fills row 0 only. Period stays at its default, so a caller that wants no totalMissing has to set
// it.
FeeForm WithRow(const QString &name, const QString &months)
{
    FeeForm form;
    form.Names[0] = name;
    form.Months[0] = months;
    return form;
}

// The same text in each slot, used as a marker: if it is still there after ComputeFees, no cost
// line was written.
std::array<QString, CharacterSlots> Lines(const QString &line)
{
    std::array<QString, CharacterSlots> lines;
    lines.fill(line);
    return lines;
}

} // namespace

// Qt Test pairs the slots by name: periods() runs once for each row of periods_data(), so the two
// have to be renamed together.
class TestFeeRules : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void periods_data();
    void periods();
    void costLines_data();
    void costLines();
    void allRowsWrittenInOrder();
    void totalKeptWithoutPeriod();
    void clearKeepsTheMonths();
    void withoutTotal();
    void monthsTooLarge();
    void otherLocales_data();
    void otherLocales();
};

// Qt Test calls this before every test function and again for every data row.
void TestFeeRules::init()
{
    FailOnAnyWarning();
}

void TestFeeRules::periods_data()
{
    // clang-format off
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("share");

    QTest::newRow("one month") << 1 << "$9.95" << "$1.99 per character";
    QTest::newRow("two months") << 2 << "$19.90" << "$3.98 per character";
    QTest::newRow("three months") << 3 << "$29.85" << "$5.97 per character";
    QTest::newRow("four months") << 4 << "$39.80" << "$7.96 per character";
    QTest::newRow("five months") << 5 << "$49.75" << "$9.95 per character";
    QTest::newRow("six months") << 6 << "$59.70" << "$11.94 per character";
    // clang-format on
}

void TestFeeRules::periods()
{
    QFETCH(int, period);
    QFETCH(QString, total);
    QFETCH(QString, share);
    // Names and months stay blank here, which is no problem to ComputeFees: any() must still be
    // false.
    FeeForm form;
    form.Period = period;
    QVERIFY(!ComputeFees(form, US).any());
    QCOMPARE(form.TotalFee, total);
    QCOMPARE(form.PerCharacter, share);
}

// Pins down how months text is read: blanks are skipped, so " 1 0 " is 10, reading stops at the
// first character that does not fit, so "1,5" is 1, and text with no leading number is 0. Half a
// month costs 4.975, shown as $4.98. The largest cost ends its 15 digits in 231, since rounding up
// to 232 would pass the largest double.
void TestFeeRules::costLines_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("months");
    QTest::addColumn<QString>("line");

    QTest::newRow("twelve") << "Ann" << "12" << "Ann has cost you $119.40";
    QTest::newRow("blank row") << "" << "" << " has cost you $0.00";
    QTest::newRow("with a word") << "Bo" << "3 months" << "Bo has cost you $29.85";
    QTest::newRow("in words") << "Cy" << "three" << "Cy has cost you $0.00";
    QTest::newRow("half a month") << "Di" << "0.5" << "Di has cost you $4.98";
    QTest::newRow("comma stops") << "Ed" << "1,5" << "Ed has cost you $9.95";
    QTest::newRow("negative") << "Flo" << "-2" << "Flo has cost you ($19.90)";
    QTest::newRow("hexadecimal") << "Gus" << "&HC" << "Gus has cost you $119.40";
    QTest::newRow("name with blanks") << "Sir Hal" << " 1 0 " << "Sir Hal has cost you $99.50";
    QTest::newRow("grouped") << "Ivy" << "1000000" << "Ivy has cost you $9,950,000.00";
    // Past 15 significant digits the shown digits are 0, never a double's binary noise.
    QTest::newRow("past 15 digits") << "Jo" << "7123456789012.3"
                                    << "Jo has cost you $70,878,395,050,672.40";
    QTest::newRow("18 digits") << "Kit" << "123456789012345678"
                               << "Kit has cost you $1,228,395,050,672,840,000.00";
    // A cost just below the largest double is finite and shows so.
    QTest::newRow("largest cost") << "Lu" << "1.806726768705845e+307"
                                  << "Lu has cost you $179,769,313,486,231" + QString(",000").repeated(98) + ".00";
    // clang-format on
}

void TestFeeRules::costLines()
{
    QFETCH(QString, name);
    QFETCH(QString, months);
    QFETCH(QString, line);
    FeeForm form = WithRow(name, months);
    // Set only so that no total is missing; the cost lines do not use it.
    form.Period = 1;
    QVERIFY(!ComputeFees(form, US).any());
    QCOMPARE(form.CostLines[0], line);
}

void TestFeeRules::allRowsWrittenInOrder()
{
    FeeForm form;
    form.Period = 2;
    // A blank name and a blank month count fall on different rows, so a row that was skipped or
    // shifted would show: row 2 has no name but still costs 4 * 9.95 = 39.80.
    form.Names = {"Ann", "Bo", "", "Di", ""};
    form.Months = {"12", "", "4", "1", ""};
    QVERIFY(!ComputeFees(form, US).any());
    const std::array<QString, CharacterSlots> expected{
        "Ann has cost you $119.40", "Bo has cost you $0.00", " has cost you $39.80",
        "Di has cost you $9.95", " has cost you $0.00"};
    QCOMPARE(form.CostLines, expected);
    // The share is over five characters, however many names are filled in.
    QCOMPARE(form.PerCharacter, "$3.98 per character");
}

// With no period chosen, a total already in the form is left alone and the share is worked out
// from its text: 39.80 / 5 = 7.96, replacing "old".
void TestFeeRules::totalKeptWithoutPeriod()
{
    FeeForm form;
    form.TotalFee = "$39.80";
    form.PerCharacter = "old";
    QVERIFY(!ComputeFees(form, US).any());
    QCOMPARE(form.TotalFee, "$39.80");
    QCOMPARE(form.PerCharacter, "$7.96 per character");
}

void TestFeeRules::clearKeepsTheMonths()
{
    FeeForm form;
    form.Period = 3;
    form.Names = {"Ann", "Bo", "Cy", "Di", "Ed"};
    form.Months = {"1", "2", "3", "4", "5"};
    // Fills the output texts first, so that the comparison below proves ClearEntries resets them
    // too.
    ComputeFees(form, US);

    ClearEntries(form);
    FeeForm cleared;
    cleared.Months = {"1", "2", "3", "4", "5"};
    QVERIFY(form == cleared);

    // The months that were kept are priced again, now without names: row 1 is 2 * 9.95 = 19.90 and
    // row 4 is 5 * 9.95 = 49.75.
    form.Period = 1;
    QVERIFY(!ComputeFees(form, US).any());
    QCOMPARE(form.CostLines[1], " has cost you $19.90");
    QCOMPARE(form.CostLines[4], " has cost you $49.75");
}

void TestFeeRules::withoutTotal()
{
    // No period chosen since the start or since a clear: the lines do not need the total.
    FeeForm form = WithRow("Ann", "12");
    const FeeProblems problems = ComputeFees(form, US);
    QVERIFY(problems.totalMissing);
    QCOMPARE(problems.monthsTooLarge, std::nullopt);
    QCOMPARE(form.TotalFee, "");
    QCOMPARE(form.PerCharacter, "");
    QCOMPARE(form.CostLines[0], "Ann has cost you $119.40");
    QCOMPARE(form.CostLines[1], " has cost you $0.00");
}

// Cost lines are written all or none: one row too large leaves even the good rows before it
// untouched, while total and share are still updated. The row reported is counted from 0.
void TestFeeRules::monthsTooLarge()
{
    FeeForm form;
    form.Period = 2;
    form.Months = {"1", "2", "1e308", "1e309", "4"};
    form.CostLines = Lines("old");
    FeeProblems problems = ComputeFees(form, US);
    QVERIFY(!problems.totalMissing);
    QCOMPARE(problems.monthsTooLarge, 2); // the first of the two, since 1e308 * 9.95 is too
    QCOMPARE(form.TotalFee, "$19.90");
    QCOMPARE(form.PerCharacter, "$3.98 per character");
    QCOMPARE(form.CostLines, Lines("old"));

    // The largest month count that can be priced still is.
    form.Months = {"1e307", "", "", "", ""};
    problems = ComputeFees(form, US);
    QVERIFY(!problems.any());
    QVERIFY(form.CostLines[0].startsWith(" has cost you $99,500,000,000,000,0"));

    // Both at once: no total, and a row too large.
    FeeForm blank;
    // Too large for a double even before it is multiplied by the price.
    blank.Months[4] = "1e400";
    blank.CostLines = Lines("old");
    problems = ComputeFees(blank, US);
    QVERIFY(problems.totalMissing);
    QCOMPARE(problems.monthsTooLarge, 4);
    QCOMPARE(blank.CostLines, Lines("old"));
}

void TestFeeRules::otherLocales_data()
{
    // clang-format off
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("line");

    // The symbol behind the amount.
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "19,90\u00a0€"
                           << "3,98\u00a0€ per character" << "Ann has cost you 119,40\u00a0€";
    // No decimals by default: the share comes from the rounded total, the lines keep two.
    QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan) << "￥20"
                           << "￥4 per character" << "Ann has cost you ￥119.40";
    // clang-format on
}

// The locale decides symbol, separators and decimals, but the price stays 9.95: nothing is
// converted between currencies.
void TestFeeRules::otherLocales()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, total);
    QFETCH(QString, share);
    QFETCH(QString, line);
    FeeForm form = WithRow("Ann", "12");
    form.Period = 2;
    QVERIFY(!ComputeFees(form, locale).any());
    QCOMPARE(form.TotalFee, total);
    QCOMPARE(form.PerCharacter, share);
    QCOMPARE(form.CostLines[0], line);
}

// Creates no application object, as these tests need neither a display nor an event loop.
QTEST_APPLESS_MAIN(TestFeeRules)
#include "tst_feerules.moc"
