// Every locale the system has (`locale -a`): where Qt has it, its data is used as it is; where Qt
// lacks it, what the texts show is what the C library's own interfaces give for that locale, read
// here through localeconv and strfmon_l, apart from the library's nl_langinfo_l.
#include "nowarnings.h"
#include "regionaltext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <monetary.h>
#include <thread>

namespace {

QStringList SystemLocales()
{
    QByteArray listed;
    if (FILE *pipe = popen("locale -a", "r")) {
        char buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            listed.append(buffer, qsizetype(read));
        if (pclose(pipe) != 0)
            listed.clear();
    }
    return QString::fromLocal8Bit(listed).split(u'\n', Qt::SkipEmptyParts);
}

// What localeconv and strfmon_l give for a locale, in Unicode with every space a blank.
struct CLibraryView
{
    bool found = false;
    QString codeset, currencySymbol, isoCode, monetaryDecimal, numericDecimal;
    int fracDigits = 0;
    QString digits; // 1234567890 in the locale's output digits (printf's 'I' flag)
    QStringList amounts; // strfmon_l "%n" of Amounts
};

const double Amounts[] = {59.7, -59.7, 1234567.375, -1234567.375, 0.25, 12};

QString SpacesFolded(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Separator_Space)
            c = u' ';
    return text;
}

// What is read: everything, or only the ISO code, which is ASCII in every codeset and needs no
// conversion. A conversion from a codeset such as EUC-JP loads the converter's module, whose
// loading valgrind reports as a fault of the dynamic loader.
enum class Reading { All, IsoCode };

// localeconv answers for the calling thread's locale, so it runs on a thread of its own that
// sets that locale; mbstowcs converts from the locale's codeset there too.
CLibraryView ReadCLibrary(const QString &name, Reading reading = Reading::All)
{
    CLibraryView view;
    std::thread reader([&] {
        const locale_t locale = newlocale(LC_ALL_MASK, name.toLocal8Bit().constData(), locale_t(0));
        if (locale == locale_t(0))
            return;
        uselocale(locale);
        auto decode = [](const char *bytes) {
            std::wstring wide(std::strlen(bytes) + 1, L'\0');
            const size_t length = std::mbstowcs(wide.data(), bytes, wide.size());
            wide.resize(length == size_t(-1) ? 0 : length);
            return SpacesFolded(QString::fromWCharArray(wide.data(), qsizetype(wide.size())));
        };
        const lconv *conventions = localeconv();
        view.found = true;
        view.isoCode = QString::fromLatin1(conventions->int_curr_symbol).trimmed();
        view.codeset = QString::fromLatin1(nl_langinfo(CODESET));
        if (reading == Reading::IsoCode) {
            uselocale(LC_GLOBAL_LOCALE);
            freelocale(locale);
            return;
        }
        view.currencySymbol = decode(conventions->currency_symbol);
        view.monetaryDecimal = decode(conventions->mon_decimal_point);
        view.numericDecimal = decode(conventions->decimal_point);
        view.fracDigits = conventions->frac_digits;
        char digits[100];
        // 'I' is the C library's flag for the locale's own digits, not ISO C's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
        std::snprintf(digits, sizeof digits, "%Id", 1234567890);
#pragma GCC diagnostic pop
        view.digits = decode(digits);
        for (const double amount : Amounts) {
            char buffer[200];
            const ssize_t written = strfmon_l(buffer, sizeof buffer, locale, "%n", amount);
            view.amounts << (written < 0 ? QString() : decode(buffer));
        }
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(locale);
    });
    reader.join();
    return view;
}

// The scripts of the decimal digits in the texts, by their zero.
QSet<char32_t> DigitScripts(const QStringList &texts)
{
    QSet<char32_t> zeros;
    for (const QString &text : texts)
        for (const char32_t c : text.toStdU32String())
            if (QChar::category(c) == QChar::Number_DecimalDigit)
                zeros.insert(c - char32_t(QChar::digitValue(c)));
    return zeros;
}

// The current currencies as Debian's iso-codes lists them.
QSet<QString> CurrentCurrencies()
{
    QFile file(QStringLiteral("/usr/share/iso-codes/json/iso_4217.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> codes;
    for (const QJsonValue &entry :
         QJsonDocument::fromJson(file.readAll()).object().value(u"4217").toArray())
        codes.insert(entry.toObject().value(u"alpha_3").toString());
    return codes;
}

QString Describe(const QString &name, const QString &text)
{
    return QStringLiteral("%1: \"%2\" (%3)")
        .arg(name, text, QString::fromLatin1(text.toUtf8().toHex(' ')));
}

} // namespace

class TestEveryLocale : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void qtDataWhereQtHasTheLocale();
    void cLibraryDataWhereQtLacksIt();
};

void TestEveryLocale::init()
{
    FailOnAnyWarning();
}

void TestEveryLocale::qtDataWhereQtHasTheLocale()
{
    const QStringList names = SystemLocales();
    QVERIFY(!names.isEmpty());
    const QSet<QString> current = CurrentCurrencies();
    QVERIFY2(current.contains(u"EUR"_qs), "no ISO 4217 list from iso-codes");
    int qtLocales = 0;
    QStringList replaced, kept, otherDigits;
    for (const QString &name : names) {
        if (!QtHasLocale(name))
            continue;
        ++qtLocales;
        const RegionalFormat format = FormatFromPosixName(name);
        QVERIFY2(!format.conventions(), qPrintable(name));
        const QLocale locale = LocaleFromPosixName(name);

        // The C library's currency where it names another one and that one is current and
        // national; Qt's otherwise.
        const QString qtCode = locale.currencySymbol(QLocale::CurrencyIsoCode);
        // The rest where it is needed: where the currencies differ, and for the digits in the
        // locales of UTF-8.
        CLibraryView system = ReadCLibrary(name, Reading::IsoCode);
        const bool utf8 = system.codeset == u"UTF-8";
        if (system.found && (system.isoCode != qtCode || utf8))
            system = ReadCLibrary(name);
        const bool replacing = system.found && !system.isoCode.isEmpty() && system.isoCode != qtCode
                               && !system.isoCode.startsWith(u'X')
                               && current.contains(system.isoCode);
        QVERIFY2(
            (format.systemCurrency() != nullptr) == replacing,
            qPrintable(
                QStringLiteral("%1: Qt %2, the C library %3").arg(name, qtCode, system.isoCode)));
        if (system.found && system.isoCode != qtCode && !replacing)
            kept << QStringLiteral("%1 (%2, the C library %3)").arg(name, qtCode, system.isoCode);
        if (replacing) {
            QCOMPARE(format.systemCurrency()->isoCode, system.isoCode);
            QCOMPARE(SpacesFolded(format.systemCurrency()->symbol), system.currencySymbol);
            replaced << QStringLiteral("%1: \"%2\" (%3) now \"%4\" (%5)")
                            .arg(name, CurrencyText(9.95, std::nullopt, locale), qtCode,
                                 CurrencyText(9.95, std::nullopt, format), system.isoCode);
        }

        for (const double amount : Amounts) {
            // Qt's locale as it writes it, with the C library's symbol for a replaced currency.
            QString expected = CurrencyText(amount, 2, locale);
            if (replacing) {
                const QString symbol = format.systemCurrency()->symbol;
                expected.replace(locale.currencySymbol(QLocale::CurrencySymbol),
                                 symbol.isEmpty() ? system.isoCode : symbol);
            } else {
                QCOMPARE(CurrencyText(amount, std::nullopt, format),
                         CurrencyText(amount, std::nullopt, locale));
            }
            QCOMPARE(CurrencyText(amount, 2, format), expected);
            QCOMPARE(NumberText(amount, format), NumberText(amount, locale));
        }

        // One script of digits in numbers, counters and money.
        const QStringList texts{NumberText(1234567.5, format), NumberText(qint32(-6250), format),
                                CurrencyText(1234567.5, 2, format)};
        QVERIFY2(DigitScripts(texts).size() == 1, qPrintable(name + u": "_qs + texts.join(u" | ")));
        QVERIFY2(texts.front().contains(locale.decimalPoint()), qPrintable(name));
        if (utf8 && system.found && DigitScripts(texts) != DigitScripts({system.digits}))
            otherDigits << QStringLiteral("%1 (%2, the C library %3)")
                               .arg(name, NumberText(qint32(123), format), system.digits.left(3));
    }
    qInfo("%d of %d system locales with Qt's data", qtLocales, int(names.size()));
    qInfo("%d of them with the C library's currency in place of Qt's:\n%s", int(replaced.size()),
          qPrintable(replaced.join(u'\n')));
    qInfo("Qt's digits where the C library's are of another script: %s",
          qPrintable(otherDigits.join(u", ")));
    qInfo("Qt's currency kept where the C library names another: %s", qPrintable(kept.join(u", ")));
}

void TestEveryLocale::cLibraryDataWhereQtLacksIt()
{
    const QStringList names = SystemLocales();
    QVERIFY(!names.isEmpty());
    // The large values have leading groups of every length: 1e15, 12345678901234567, 9.87e20.
    // clang-format off
    QList<double> values{0, -0.004, 0.004, 19.9, -19.9, 1234567.891, -1234567.891, 1e15,
                         12345678901234567.0, 9.87654321e20, 1.25e-12};
    // clang-format on
    for (int months = 1; months <= 6; ++months)
        values << 9.95 * months << 9.95 * months / 5;

    QStringList failures;
    QStringList cLibraryNames;
    for (const QString &name : names) {
        if (QtHasLocale(name))
            continue;
        cLibraryNames << name;
        const CLibraryView expected = ReadCLibrary(name);
        const RegionalFormat format = FormatFromPosixName(name);
        if (!expected.found || !format.conventions()) {
            failures << name + QStringLiteral(": no C library data");
            continue;
        }

        // The symbol, the decimal marks, the digits and the default decimals.
        const QString amount = CurrencyText(1.5, 2, format);
        if (!SpacesFolded(amount).contains(expected.currencySymbol))
            failures << Describe(name, amount) + QStringLiteral(" lacks ")
                            + expected.currencySymbol;
        if (!amount.contains(expected.monetaryDecimal))
            failures << Describe(name, amount) + QStringLiteral(" lacks ")
                            + expected.monetaryDecimal;
        const QString number = NumberText(1.5, format);
        if (!number.contains(expected.numericDecimal))
            failures << Describe(name, number) + QStringLiteral(" lacks ")
                            + expected.numericDecimal;
        if (NumberText(1234567890.0, format) != expected.digits)
            failures << Describe(name, NumberText(1234567890.0, format))
                            + QStringLiteral(", the C library's digits ") + expected.digits;
        // One script of digits in numbers, counters and money.
        if (const QStringList texts{NumberText(1234567.5, format),
                                    NumberText(qint32(-6250), format),
                                    CurrencyText(1234567.5, 2, format)};
            DigitScripts(texts).size() != 1)
            failures << name + QStringLiteral(": two scripts of digits in ") + texts.join(u" | ");
        if (CurrencyDecimals(format) != expected.fracDigits)
            failures << QStringLiteral("%1: %2 decimals, the C library %3")
                            .arg(name)
                            .arg(CurrencyDecimals(format))
                            .arg(expected.fracDigits);

        // The whole layout: symbol place, spacing, grouping, sign, as strfmon writes it (its
        // digits are ASCII; none of these amounts lies halfway between two shown ones).
        for (int i = 0; i < int(std::size(Amounts)); ++i) {
            QString shown = SpacesFolded(CurrencyText(Amounts[i], std::nullopt, format));
            const char32_t zero = format.conventions()->zeroDigit;
            std::u32string ascii = shown.toStdU32String();
            for (char32_t &c : ascii)
                if (c >= zero && c <= zero + 9)
                    c = U'0' + (c - zero);
            shown = QString::fromStdU32String(ascii);
            if (shown != expected.amounts[i])
                failures << Describe(name, shown)
                                + QStringLiteral(", strfmon \"%1\"").arg(expected.amounts[i]);
        }

        // What is written reads back as the value shown.
        for (const double value : values) {
            const QString text = NumberText(value, format);
            const std::optional<double> read = ReadNumber(text, format, format);
            if (!read || NumberText(*read, format) != text
                || std::fabs(*read - value) > std::fabs(value) * 1e-14)
                failures << Describe(name, text);
            for (const std::optional<int> decimals :
                 {std::optional<int>(), std::optional<int>(2)}) {
                const int places = decimals.value_or(CurrencyDecimals(format));
                const QString money = CurrencyText(value, decimals, format);
                const std::optional<double> readMoney = ReadNumber(money, format, format);
                const double halfUnit = 0.5 * std::pow(10.0, -places);
                if (!readMoney || CurrencyText(*readMoney, decimals, format) != money
                    || std::fabs(*readMoney - value)
                           > halfUnit * (1 + 1e-9) + std::fabs(value) * 1e-14)
                    failures << Describe(name, money);
            }
        }
    }
    qInfo("%d of %d system locales with the C library's data: %s", int(cLibraryNames.size()),
          int(names.size()), qPrintable(cLibraryNames.join(u' ')));
    // Debian's locales-all brings dozens of them; without it there would be nothing to check.
    QVERIFY2(!cLibraryNames.isEmpty(), "no system locale that Qt lacks");
    for (const QString &failure : failures.mid(0, 400))
        qWarning("%s", qPrintable(failure));
    QCOMPARE(failures.size(), 0);
}

QTEST_APPLESS_MAIN(TestEveryLocale)
#include "tst_everylocale.moc"
