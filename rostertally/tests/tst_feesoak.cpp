// 100,000 clicks in one run: every Next gives the right fees and memory stays flat.
#include "fontsoak.h"
#include "form1.h"
#include "nowarnings.h"
#include "residentmemory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QScopeGuard>
#include <QApplication>

namespace {

// Drives the fee window through its own controls for a long run and looks for wrong totals or
// growing memory. One test loops over periods and months and compares resident memory after a
// warm-up with that at the end; the other prices a form once, then hands it to the font-switching
// helper. Each test builds its own window, so no form state passes between them.
const QLocale US(QLocale::English, QLocale::UnitedStates);

} // namespace

class TestFeeSoak : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void hundredThousandClicks();
    void hundredFontSwitches();
};

void TestFeeSoak::init()
{
    FailOnAnyWarning();
}

void TestFeeSoak::hundredThousandClicks()
{
    Form1 form(US);
    form.show();
    auto *next = form.findChild<QPushButton *>("Command1");
    auto *clear = form.findChild<QPushButton *>("Command2");
    auto *total = form.findChild<QLabel *>("TotalFee");
    auto *months = form.findChild<QLineEdit *>("Text6");
    form.findChild<QLineEdit *>("Text1")->setText("Ann");
    // The total for each period, one to six months.
    const QString totals[] = {"$9.95", "$19.90", "$29.85", "$39.80", "$49.75", "$59.70"};
    constexpr int Periods = int(std::size(totals));
    constexpr int Clicks = 100000;
    constexpr int WarmUpRounds = 2000;
    // 97 shares no factor with 6, so a period and months pair recurs only after 582 rounds.
    constexpr int MonthsCycle = 97; // months typed run 0 to 96, out of step with the periods

    // Each round: choose a period, type months, Next, and every fourth round Clear.
    int clicks = 0;
    qint64 warm = 0;
    for (int round = 0; clicks < Clicks; ++round) {
        // Sampled after 2,000 rounds, or 4,500 clicks, so that first-use allocations do not count
        // as growth.
        if (round == WarmUpRounds)
            warm = ResidentKiB();
        const int period = round % Periods + 1;
        form.findChild<QRadioButton *>(QStringLiteral("Option%1").arg(period))->click();
        months->setText(QString::number(round % MonthsCycle));
        next->click();
        // Option and Next make two clicks, so four rounds with their Clear make 9, and the loop
        // ends at 100,001.
        clicks += 2;
        QCOMPARE(total->text(), totals[period - 1]);
        // Clear unchecks the period; the next round chooses one again before Next.
        if (round % 4 == 3) {
            clear->click();
            ++clicks;
        }
    }
    const qint64 end = ResidentKiB();
    qInfo("resident memory after warm-up %lld KiB, after %d clicks %lld KiB", warm, clicks, end);
    constexpr qint64 MostGrowthKiB = 1024;
    if (MemoryMeasurable)
        QVERIFY2(end - warm < MostGrowthKiB, "memory grew by a MiB or more");
}

void TestFeeSoak::hundredFontSwitches()
{
    const QFont before = QApplication::font();
    // Declared before the form, so the font is restored after the form is destroyed, also when a
    // check returns early.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<QLineEdit *>("Text1")->setText("Ann");
    form.findChild<QLineEdit *>("Text6")->setText("12");
    form.findChild<QRadioButton *>("Option2")->click();
    form.findChild<QPushButton *>("Command1")->click();
    SwitchFontsAHundredTimes(form, *form.findChild<QLineEdit *>("Text1"));
}

QTEST_MAIN(TestFeeSoak)
#include "tst_feesoak.moc"
