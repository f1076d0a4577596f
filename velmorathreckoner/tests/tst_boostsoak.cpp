// 100,000 clicks in one run: memory stays flat after warm-up, and the step count stops at its
// limit with a message instead of wrapping.
#include "form1.h"
#include "nowarnings.h"
#include "residentmemory.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

} // namespace

class TestBoostSoak : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void hundredThousandClicks();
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
    int clicks = 0;
    auto click = [&](QPushButton *button) {
        button->click();
        ++clicks;
    };
    // Steps, with a clear now and then so that the EXP totals stay in range.
    auto mixed = [&](int count) {
        for (int i = 0; i < count; ++i)
            click(i % 40 == 39 ? clear : i % 3 ? addHp : addMp);
    };

    // Warm-up: steps, clears, and one failure, so that its message box exists already.
    mixed(5000);
    hp->setText("x");
    click(addHp);
    form.findChild<QMessageBox *>()->accept();
    hp->setText("0");
    const qint64 warm = ResidentKiB();

    // A user who types 0 before every step: only the count grows, up to its limit.
    click(clear);
    for (int i = 0; i < 32767; ++i) {
        hp->setText("0");
        click(addHp);
    }
    QCOMPARE(form.findChild<QLabel *>("Label13")->text(), "32767");
    auto *box = form.findChild<QMessageBox *>();
    QVERIFY(!box->isVisible());
    hp->setText("0");
    click(addHp);
    QVERIFY(box && box->isVisible());
    QVERIFY2(box->text().contains("32,767 times"), qPrintable(box->text()));
    QCOMPARE(form.findChild<QLabel *>("Label13")->text(), "32767");
    box->accept();

    const qint64 middle = ResidentKiB();
    mixed(100000 - clicks);
    QCOMPARE(clicks, 100000);
    qInfo("resident memory at the step limit %lld KiB", middle);
    const qint64 end = ResidentKiB();
    qInfo("resident memory after warm-up %lld KiB, after %d clicks %lld KiB", warm, clicks, end);
    if (MemoryMeasurable)
        QVERIFY2(end - warm < 1024, "memory grew by a MiB or more");
}

QTEST_MAIN(TestBoostSoak)
#include "tst_boostsoak.moc"
