// CurrencyText against a decimal reference that shares no code with it: the digits and the sign
// an amount shows must be those of its 15-significant-digit decimal form, rounded to the shown
// places halves away from zero.
#include "decimalreference.h"
#include "nowarnings.h"
#include "regionaltext.h"

#include <QTest>

#include <cfloat>
#include <cstdlib>
#include <random>

namespace {

// Halves of the last shown place, written as decimals of at most 15 significant digits so that
// their 15-digit form is the exact half.
QList<double> Halves(std::mt19937_64 &random, int places, int count)
{
    QList<double> halves;
    std::uniform_int_distribution<int> digit(0, 9);
    // Whole digits, the shown places and the 5 together stay within 15 significant digits.
    std::uniform_int_distribution<int> wholeDigits(0, 14 - places - 1);
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int w = wholeDigits(random); w > 0; --w)
            text.push_back(char('0' + digit(random)));
        text += text.empty() ? "0." : ".";
        for (int p = 0; p < places; ++p)
            text.push_back(char('0' + digit(random)));
        text.push_back('5');
        halves << std::strtod(text.c_str(), nullptr);
    }
    return halves;
}

QString Describe(const DecimalReference::Shown &shown)
{
    return QStringLiteral("%1%2").arg(shown.negative ? "-" : "",
                                      QString::fromStdString(shown.digits));
}

// Every amount shows the reference's digits and sign.
void CheckAgainstTheReference(const RegionalFormat &locale, const QString &minus,
                              const QString &name)
{

    // A fixed seed: the same amounts on every run.
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> magnitude(-3, 17);
    QList<double> amounts;
    for (int i = 0; i < 3000; ++i)
        amounts << std::pow(10.0, magnitude(random));
    // The fee program's own amounts: totals, shares of the shown totals, costs of whole and half
    // months.
    for (int months = 1; months <= 6; ++months)
        amounts << 9.95 * months << 9.95 * months / 5;
    for (const double total : {9.95, 19.9, 29.85, 39.8, 49.75, 59.7})
        amounts << total / 5;
    for (int months = 0; months <= 1000; ++months)
        amounts << 9.95 * months << 9.95 * (months + 0.5);
    QList<QList<double>> halves;
    for (int places = 0; places <= 3; ++places)
        halves << Halves(random, places, 500);

    int checked = 0;
    int failing = 0;
    QStringList failures;
    for (int places = 0; places <= 3; ++places) {
        for (const QList<double> &list : {amounts, halves[places]}) {
            for (const double magnitude : list) {
                for (const double amount : {magnitude, -magnitude}) {
                    const QString text = CurrencyText(amount, places, locale);
                    const DecimalReference::Shown expected =
                        DecimalReference::ShownAmount(amount, places);
                    const DecimalReference::Shown actual =
                        DecimalReference::ShownInText(text, minus);
                    ++checked;
                    if (actual != expected && ++failing <= 20)
                        failures << QStringLiteral("%1 with %2 decimals: \"%3\", reference %4")
                                        .arg(QString::number(amount, 'g', 17))
                                        .arg(places)
                                        .arg(text, Describe(expected));
                }
            }
        }
    }
    qInfo("%d amounts checked in %s", checked, qPrintable(name));
    for (const QString &failure : failures)
        qWarning("%s", qPrintable(failure));
    QCOMPARE(failing, 0);
}

} // namespace

class TestCurrencyReference : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void referenceItself_data();
    void referenceItself();
    void shownDigitsEqualTheReference_data();
    void shownDigitsEqualTheReference();
    void cLibraryDigitsEqualTheReference_data();
    void cLibraryDigitsEqualTheReference();
};

void TestCurrencyReference::init()
{
    FailOnAnyWarning();
}

// The reference is checked on amounts whose shown digits a person can work out.
void TestCurrencyReference::referenceItself_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("shown");

    QTest::newRow("half month") << 9.95 * 0.5 << 2 << "498";
    QTest::newRow("binary below half") << 4.975 << 2 << "498";
    QTest::newRow("negative half") << -2.5 << 0 << "-3";
    QTest::newRow("below the last place") << 0.004 << 2 << "000";
    QTest::newRow("negative to zero") << -0.004 << 2 << "000";
    QTest::newRow("past 15 digits") << 7123456789012.3 * 9.95 << 2 << "7087839505067240";
    QTest::newRow("15-digit tie to even") << 1000000000000005.0 << 0 << "1000000000000000";
    QTest::newRow("15-digit tie up to even") << 1000000000000015.0 << 0 << "1000000000000020";
    QTest::newRow("carry to a new digit") << 999.995 << 2 << "100000";
    QTest::newRow("largest") << DBL_MAX << 0 << "179769313486231" + QString(294, u'0');
    QTest::newRow("smallest") << 4.9e-324 << 3 << "0000";
}

void TestCurrencyReference::referenceItself()
{
    QFETCH(double, amount);
    QFETCH(int, places);
    QFETCH(QString, shown);
    QCOMPARE(Describe(DecimalReference::ShownAmount(amount, places)), shown);
}

void TestCurrencyReference::shownDigitsEqualTheReference_data()
{
    // clang-format off
    QTest::addColumn<QLocale>("locale");
    // Plain and grouped forms, symbols before and behind, parentheses and minus signs, lakh
    // grouping, no decimals by default, and native digits in three scripts.
    for (const char *name : {"en_US", "de_DE", "fr_FR", "fi_FI", "de_CH", "es_ES", "nl_NL",
                             "ja_JP", "hi_IN", "ar_EG", "fa_IR", "bn_BD"})
        QTest::newRow(name) << QLocale(QString::fromLatin1(name));
    // clang-format on
}

void TestCurrencyReference::shownDigitsEqualTheReference()
{
    QFETCH(QLocale, locale);
    CheckAgainstTheReference(locale, locale.negativeSign(), locale.name());
}

void TestCurrencyReference::cLibraryDigitsEqualTheReference_data()
{
    QTest::addColumn<QString>("name");
    // Where Qt lacks the locale: symbols before and behind, a sign behind and after the symbol,
    // lakh grouping and groups of four, no decimals by default, and native digits.
    for (const char *name : {"li_NL.UTF-8", "csb_PL.UTF-8", "yi_US.UTF-8", "pap_AW.UTF-8",
                             "ar_IN.UTF-8", "cmn_TW.UTF-8", "aa_ER.UTF-8", "anp_IN.UTF-8"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestCurrencyReference::cLibraryDigitsEqualTheReference()
{
    QFETCH(QString, name);
    const RegionalFormat format = FormatFromPosixName(name);
    QVERIFY(format.conventions());
    CheckAgainstTheReference(format, format.conventions()->negativeSign, name);
}

QTEST_APPLESS_MAIN(TestCurrencyReference)
#include "tst_currencyreference.moc"
