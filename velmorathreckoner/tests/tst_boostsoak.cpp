// 100,000 clicks in one run: memory stays flat after warm-up, and the step count stops at its
// limit with a message instead of wrapping.
#include "fontsoak.h"
#include "form1.h"
#include "nowarnings.h"
#include "residentmemory.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QScopeGuard>
#include <QApplication>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

} // namespace

class TestBoostSoak : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void hundredThousandClicks();
    void hundredFontSwitches();
};

void TestBoostSoak::init()
{
    FailOnAnyWarning();
}

void TestBoostSoak::hundredThousandClicks()
{
    Form1 form(US);
    form.show();
    auto *addHp = form.findChild<QPushButton *>("Command1");
    auto *addMp = form.findChild<QPushButton *>("Command2");
    auto *clear = form.findChild<QPushButton *>("Command3");
    auto *hp = form.findChild<QLineEdit *>("Text1");
    constexpr int Clicks = 100000;
    constexpr int WarmUpClicks = 5000;
    constexpr int ClearEvery = 40; // often enough that the EXP totals stay in range
    constexpr int StepLimit = 32767; // the step count is a 16-bit signed number
    int clicks = 0;
    auto click = [&](QPushButton *button) {
        button->click();
        ++clicks;
    };
    // Steps, two HP to one MP, with a clear now and then.
    auto mixed = [&](int count) {
        for (int i = 0; i < count; ++i)
            click(i % ClearEvery == ClearEvery - 1 ? clear : i % 3 ? addHp : addMp);
    };

    // Warm-up: steps, clears, and one failure, so that its message box exists already.
    mixed(WarmUpClicks);
    hp->setText("x");
    click(addHp);
    form.findChild<QMessageBox *>()->accept();
    hp->setText("0");
    const qint64 warm = ResidentKiB();

    // A user who types 0 before every step: only the count grows, up to its limit.
    click(clear);
    for (int i = 0; i < StepLimit; ++i) {
        hp->setText("0");
        click(addHp);
    }
    QCOMPARE(form.findChild<QLabel *>("Label13")->text(), QString::number(StepLimit));
    auto *box = form.findChild<QMessageBox *>();
    QVERIFY(!box->isVisible());
    hp->setText("0");
    click(addHp);
    QVERIFY(box && box->isVisible());
    QVERIFY2(box->text().contains("32,767 times"), qPrintable(box->text()));
    QCOMPARE(form.findChild<QLabel *>("Label13")->text(), QString::number(StepLimit));
    box->accept();

    const qint64 middle = ResidentKiB();
    mixed(Clicks - clicks);
    QCOMPARE(clicks, Clicks);
    qInfo("resident memory at the step limit %lld KiB", middle);
    const qint64 end = ResidentKiB();
    qInfo("resident memory after warm-up %lld KiB, after %d clicks %lld KiB", warm, clicks, end);
    constexpr qint64 MostGrowthKiB = 1024;
    if (MemoryMeasurable)
        QVERIFY2(end - warm < MostGrowthKiB, "memory grew by a MiB or more");
}

void TestBoostSoak::hundredFontSwitches()
{
    const QFont before = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<QPushButton *>("Command1")->click();
    form.findChild<QPushButton *>("Command2")->click();
    SwitchFontsAHundredTimes(form, *form.findChild<QLineEdit *>("Text1"));
}

QTEST_MAIN(TestBoostSoak)
#include "tst_boostsoak.moc"
