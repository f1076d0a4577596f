// Every layout the C library's LC_MONETARY can give an amount, against the C library itself: the
// test builds one locale for each layout of a positive amount with localedef, each holding a
// layout of a negative amount as well, and compares CurrencyText with strfmon_l "%n" there.
#include "nowarnings.h"
#include "regionaltext.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <locale.h>
#include <monetary.h>

namespace {

// The sign fields: empty, the plain signs, and a word.
const char *const PositiveSigns[] = {"", "+", "-", "CR"};
const char *const NegativeSigns[] = {"", "+", "-", "DB"};

// One layout of one sign of amount: struct lconv's cs_precedes, sep_by_space, sign_posn and the
// sign string.
struct Layout
{
    int precedes = 0;
    int separation = 0;
    int position = 0;
    int sign = 0;
};

// 2 x 3 x 5 x 4 = 120 layouts for each sign of amount. The positive and the negative one are
// numbered in different orders, so that every pair of sign strings meets across the locales.
constexpr int LayoutCount = 120;

Layout PositiveLayout(int index)
{
    return {.precedes = index / 60,
            .separation = index / 20 % 3,
            .position = index / 4 % 5,
            .sign = index % 4};
}

Layout NegativeLayout(int index)
{
    return {.precedes = index / 15 % 2,
            .separation = index / 5 % 3,
            .position = index % 5,
            .sign = index / 30};
}

// A name Qt has no locale for, so that the C library's data is used.
QString LocaleName(int index)
{
    return QStringLiteral("li_NL@layout%1").arg(index);
}

QByteArray LocaleSource(int index)
{
    const Layout positive = PositiveLayout(index);
    const Layout negative = NegativeLayout(index);
    QByteArray source = "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                        "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\ngrouping -1\n"
                        "END LC_NUMERIC\n"
                        "LC_MONETARY\nint_curr_symbol \"EUR \"\ncurrency_symbol \"Kr\"\n"
                        "mon_decimal_point \",\"\nmon_thousands_sep \".\"\nmon_grouping 3\n"
                        "int_frac_digits 2\nfrac_digits 2\n";
    source += QStringLiteral("positive_sign \"%1\"\nnegative_sign \"%2\"\n"
                             "p_cs_precedes %3\np_sep_by_space %4\np_sign_posn %5\n"
                             "n_cs_precedes %6\nn_sep_by_space %7\nn_sign_posn %8\n")
                  .arg(PositiveSigns[positive.sign], NegativeSigns[negative.sign])
                  .arg(positive.precedes)
                  .arg(positive.separation)
                  .arg(positive.position)
                  .arg(negative.precedes)
                  .arg(negative.separation)
                  .arg(negative.position)
                  .toLatin1();
    source += "END LC_MONETARY\n";
    return source;
}

// Locales whose data would give texts that cannot be read back as written, each one field of
// plain data changed. The names Qt has (en_US, hr_HR) take Qt's layout with the C library's
// currency (EUR where Qt has USD and HRK); li_NL takes the C library's layouts.
struct Unreadable
{
    const char *name;
    QByteArrayList fields; // in place of the plain data's
    const char *shown; // what the amount 19.90 shows in place of the unreadable part
};

const Unreadable UnreadableData[] = {
    {"en_US@digitsymbol", {"currency_symbol \"1\""}, "EUR"},
    {"hr_HR@signsymbol", {"currency_symbol \"-\""}, "EUR"},
    {"li_NL@signsymbol", {"currency_symbol \"-\""}, "EUR"},
    {"li_NL@exponentsymbol",
     {"currency_symbol \"e5\"", "p_cs_precedes 0", "n_cs_precedes 0"},
     "EUR"},
    {"li_NL@marksymbol", {"currency_symbol \".\""}, "EUR"},
    {"li_NL@nosymbol", {"currency_symbol \"\"", "int_curr_symbol \"1-. \""}, "\u00a4"},
    {"li_NL@nodecimal", {"mon_decimal_point \"\""}, "19.90"},
    {"li_NL@digitdecimal", {"mon_decimal_point \"5\""}, "19.90"},
    {"li_NL@groupdecimal", {"mon_decimal_point \",\"", "mon_thousands_sep \",\""}, "19,90"},
    {"li_NL@digitsign", {"negative_sign \"1\"", "positive_sign \"2\""}, "19,90"},
    {"li_NL@nonumericdecimal", {"decimal_point \"\""}, "19,90"},
};

// Plain data: a euro symbol first, ',' and '.' as marks, '-' before the amount.
QByteArray UnreadableSource(const Unreadable &locale)
{
    QByteArrayList numeric{"decimal_point \",\"", "thousands_sep \"\"", "grouping -1"};
    QByteArrayList monetary{
        "int_curr_symbol \"EUR \"", "currency_symbol \"Kr\"", "mon_decimal_point \",\"",
        "mon_thousands_sep \".\"",  "mon_grouping 3",         "positive_sign \"\"",
        "negative_sign \"-\"",      "int_frac_digits 2",      "frac_digits 2",
        "p_cs_precedes 1",          "p_sep_by_space 1",       "n_cs_precedes 1",
        "n_sep_by_space 1",         "p_sign_posn 1",          "n_sign_posn 1"};
    for (const QByteArray &field : locale.fields) {
        const QByteArray key = field.left(field.indexOf(' ') + 1);
        for (QByteArrayList *category : {&numeric, &monetary})
            for (QByteArray &line : *category)
                if (line.startsWith(key))
                    line = field;
    }
    return "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\nLC_NUMERIC\n" + numeric.join('\n')
           + "\nEND LC_NUMERIC\nLC_MONETARY\n" + monetary.join('\n') + "\nEND LC_MONETARY\n";
}

QString Strfmon(const QString &name, double amount)
{
    const locale_t locale = newlocale(LC_ALL_MASK, name.toLatin1().constData(), locale_t(0));
    if (locale == locale_t(0))
        return QStringLiteral("<no locale>");
    char buffer[200];
    const ssize_t written = strfmon_l(buffer, sizeof buffer, locale, "%n", amount);
    freelocale(locale);
    return written < 0 ? QStringLiteral("<strfmon failed>") : QString::fromLatin1(buffer);
}

// A blank strfmon leaves at an end beside an empty sign is not part of the layout.
QString Plain(const QString &text)
{
    QString plain = text;
    plain.replace(u'\u00a0', u' ');
    return plain.trimmed();
}

// The layout of the sign the text shows.
QString Describe(int index, double amount, const QString &text)
{
    const bool negative = std::round(amount * 100) < 0;
    const Layout layout = negative ? NegativeLayout(index) : PositiveLayout(index);
    return QStringLiteral("%1 (cs_precedes %2, sep_by_space %3, sign_posn %4, sign \"%5\"), %6: "
                          "\"%7\"")
        .arg(LocaleName(index))
        .arg(layout.precedes)
        .arg(layout.separation)
        .arg(layout.position)
        .arg(negative ? NegativeSigns[layout.sign] : PositiveSigns[layout.sign])
        .arg(amount, 0, 'f', 3)
        .arg(text);
}

} // namespace

class TestMonetaryLayouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void layoutsAsTheCLibraryWritesThem_data();
    void layoutsAsTheCLibraryWritesThem();
    void positiveAmountsNeverReadNegative();
    void everyAmountReadsBack();
    void unreadableDataWrittenReadably_data();
    void unreadableDataWrittenReadably();

private:
    QTemporaryDir locales;
};

void TestMonetaryLayouts::initTestCase()
{
    QVERIFY(locales.isValid());
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    QVERIFY2(!localedef.isEmpty(), "localedef is needed to build the locales");
    // An ASCII character map keeps each locale to a few milliseconds; a UTF-8 one takes half a
    // second.
    auto build = [&](const QString &name, const QByteArray &data) {
        const QString source = locales.filePath(name + QStringLiteral(".source"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // -c: the categories left out (time, collation...) and the odd values some locales hold
        // are only warned about, with status 1.
        process.start(localedef,
                      {QStringLiteral("-c"), QStringLiteral("-i"), source, QStringLiteral("-f"),
                       QStringLiteral("ANSI_X3.4-1968"), locales.filePath(name)});
        QVERIFY(process.waitForFinished());
        const QByteArray output = process.readAll();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() <= 1,
                 output.constData());
    };
    QElapsedTimer timer;
    timer.start();
    for (int index = 0; index < LayoutCount; ++index)
        build(LocaleName(index), LocaleSource(index));
    qInfo("%d locales built in %lld ms", LayoutCount, qint64(timer.elapsed()));
    for (const Unreadable &locale : UnreadableData)
        build(QString::fromLatin1(locale.name), UnreadableSource(locale));
    // Where newlocale looks for locales: here the built ones alone, not the system's.
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    for (int index = 0; index < LayoutCount; ++index)
        QVERIFY2(FormatFromPosixName(LocaleName(index)).conventions(),
                 qPrintable(LocaleName(index)));
}

void TestMonetaryLayouts::init()
{
    FailOnAnyWarning();
}

void TestMonetaryLayouts::layoutsAsTheCLibraryWritesThem_data()
{
    QTest::addColumn<double>("amount");
    // Grouped, plain, below one; none lies halfway between two shown amounts, where strfmon
    // rounds the binary value and CurrencyText the decimal one.
    QTest::newRow("grouped") << 1234567.891;
    QTest::newRow("grouped negative") << -1234567.891;
    QTest::newRow("plain") << 59.7;
    QTest::newRow("plain negative") << -59.7;
    QTest::newRow("below one") << 0.25;
    QTest::newRow("below one negative") << -0.25;
    QTest::newRow("zero") << 0.0;
}

// As strfmon writes it, but for a positive sign that would read as a minus ("-", or the negative
// sign itself): a positive amount is written without it, as where the sign is empty.
void TestMonetaryLayouts::layoutsAsTheCLibraryWritesThem()
{
    QFETCH(double, amount);
    QStringList failures;
    for (int index = 0; index < LayoutCount; ++index) {
        const RegionalFormat format = FormatFromPosixName(LocaleName(index));
        const Layout positive = PositiveLayout(index);
        const QString negativeSign = NegativeSigns[NegativeLayout(index).sign];
        const QString minus = negativeSign.isEmpty() ? QStringLiteral("-") : negativeSign;
        const QString positiveSign = PositiveSigns[positive.sign];
        const bool signDropped = positiveSign == u"-" || positiveSign == minus;
        // The locale of the same positive layout with an empty positive sign.
        const int reference = amount >= 0 && signDropped ? index - positive.sign : index;
        const QString expected = Plain(Strfmon(LocaleName(reference), amount));
        const QString actual = CurrencyText(amount, std::nullopt, format);
        if (Plain(actual) != expected)
            failures << Describe(index, amount, actual)
                            + QStringLiteral(", strfmon \"%1\"").arg(expected);
    }
    for (const QString &failure : failures)
        qWarning("%s", qPrintable(failure));
    QCOMPARE(failures.size(), 0);
}

void TestMonetaryLayouts::positiveAmountsNeverReadNegative()
{
    QStringList failures;
    for (int index = 0; index < LayoutCount; ++index) {
        const RegionalFormat format = FormatFromPosixName(LocaleName(index));
        const QString negativeSign = NegativeSigns[NegativeLayout(index).sign];
        for (const double amount : {59.7, 0.0, -0.004}) {
            const QString text = CurrencyText(amount, 2, format);
            if (text.contains(u'(') || text.contains(u'-')
                || (!negativeSign.isEmpty() && text.contains(negativeSign)))
                failures << Describe(index, amount, text);
        }
    }
    for (const QString &failure : failures)
        qWarning("%s", qPrintable(failure));
    QCOMPARE(failures.size(), 0);
}

void TestMonetaryLayouts::everyAmountReadsBack()
{
    QStringList failures;
    for (int index = 0; index < LayoutCount; ++index) {
        const RegionalFormat format = FormatFromPosixName(LocaleName(index));
        for (const double amount : {1234567.891, -1234567.891, 9.95 * 0.5, -9.95 * 0.5, 0.0}) {
            const QString text = CurrencyText(amount, 2, format);
            const std::optional<double> read = ReadNumber(text, format, format);
            if (!read || CurrencyText(*read, 2, format) != text
                || std::fabs(*read - amount) > 0.005 + std::fabs(amount) * 1e-14)
                failures << Describe(index, amount, text)
                                + QStringLiteral(" reads as %1")
                                      .arg(read ? QString::number(*read) : QStringLiteral("none"));
        }
    }
    for (const QString &failure : failures)
        qWarning("%s", qPrintable(failure));
    QCOMPARE(failures.size(), 0);
}

void TestMonetaryLayouts::unreadableDataWrittenReadably_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    for (const Unreadable &locale : UnreadableData)
        QTest::newRow(locale.name)
            << QString::fromLatin1(locale.name) << QString::fromUtf8(locale.shown);
}

// Every amount and number reads back as the value it shows, and the fee window's share, worked
// out from the total as shown, is a fifth of it.
void TestMonetaryLayouts::unreadableDataWrittenReadably()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const RegionalFormat format = FormatFromPosixName(name);
    QVERIFY(format.conventions() || format.systemCurrency());
    QStringList failures;
    for (const double amount : {19.9, 3.98, -3.98, 0.0, -0.004, 1234567.891, -1234567.891}) {
        const QString text = CurrencyText(amount, 2, format);
        const std::optional<double> read = ReadNumber(text, format, format);
        if (!read || CurrencyText(*read, 2, format) != text
            || std::fabs(*read - amount) > 0.005 + std::fabs(amount) * 1e-14
            || std::signbit(*read) != (std::round(amount * 100) < 0))
            failures << QStringLiteral("%1: \"%2\" reads as %3")
                            .arg(amount)
                            .arg(text, read ? QString::number(*read) : QStringLiteral("none"));
        const QString number = NumberText(amount, format);
        const std::optional<double> readNumber = ReadNumber(number, format, format);
        if (readNumber != amount)
            failures << QStringLiteral("%1: \"%2\" reads as %3")
                            .arg(amount)
                            .arg(number, readNumber ? QString::number(*readNumber)
                                                    : QStringLiteral("none"));
    }
    for (const QString &failure : failures)
        qWarning("%s", qPrintable(failure));
    QCOMPARE(failures.size(), 0);

    const QString total = CurrencyText(19.9, std::nullopt, format);
    QVERIFY2(total.contains(shown), qPrintable(total));
    const std::optional<double> shownTotal = ReadNumber(total, format, format);
    QCOMPARE(shownTotal, 19.9);
    QCOMPARE(ReadNumber(CurrencyText(*shownTotal / 5, std::nullopt, format), format, format), 3.98);
}

QTEST_APPLESS_MAIN(TestMonetaryLayouts)
#include "tst_monetarylayouts.moc"
