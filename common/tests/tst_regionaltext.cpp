/*
 * Checks how numbers and money amounts are written for a locale and read back, with tables for
 * Qt's own locale data and for the data of the C library. Qt Test pairs a test with the function
 * of the same name plus _data, which fills the rows that the test then fetches by column name.
 * Several tests feed the written text back into ReadNumber, so that writer and reader are held to
 * agree. The rest cover the choice of a format from environment variables, the list of currencies
 * in use and rounding to 32 bits.
 */
#include "nowarnings.h"
#include "regionaltext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using OptionalDouble = std::optional<double>;
// QTest keeps table cells as QVariants by meta type, so both types are declared ahead of the first
// addColumn or QFETCH that names them. A cell must have exactly the type of its column, which is
// why the rows say OptionalDouble(12) and not a bare 12.
Q_DECLARE_METATYPE(OptionalDouble)
Q_DECLARE_METATYPE(RegionalFormat)

namespace {

// These two locales use '.' and ',' in opposite roles: 1234.5 is "1,234.5" in the one and
// "1.234,5" in the other. A mark taken in the wrong role therefore changes the value or gets the
// text refused, and a row notices.
const QLocale US(QLocale::English, QLocale::UnitedStates);
const QLocale Germany(QLocale::German, QLocale::Germany);
const double Infinity = std::numeric_limits<double>::infinity();

// Gives the text a second time as the hex of its UTF-8 bytes, because a failure often turns on
// characters that look alike or are invisible. A no-break space shows as "c2 a0" there, a plain
// one as "20".
QString Describe(const QLocale &locale, const QString &text)
{
    // The arg() overload that takes all three strings replaces the places in one pass, so a
    // percent sign inside the shown text is not taken for another place.
    return QStringLiteral("%1: \"%2\" (%3)")
        .arg(locale.name(), text, QString::fromLatin1(text.toUtf8().toHex(' ')));
}

} // namespace

// The private slots are run in the order they are declared. A slot ending in _data is no test of
// its own but is called ahead of its namesake, so the two names have to change together, or QFETCH
// finds no columns.
class TestRegionalText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readNumber_data();
    void readNumber();
    void readNumberTriesCurrencyLocaleSecond();
    void readLeadingNumber_data();
    void readLeadingNumber();
    void numberText_data();
    void numberText();
    void wholeNumberText_data();
    void wholeNumberText();
    void numbersInTheDigitsOfMoney_data();
    void numbersInTheDigitsOfMoney();
    void systemCurrency_data();
    void systemCurrency();
    void currentNationalCurrency_data();
    void currentNationalCurrency();
    void currencyListAsFound_data();
    void currencyListAsFound();
    void currencyText_data();
    void currencyText();
    void largestValuesReadBackFinite_data();
    void largestValuesReadBackFinite();
    void currencyDecimals();
    void currencyGroupSeparator_data();
    void currencyGroupSeparator();
    void roundToInt32_data();
    void roundToInt32();
    void localeFromEnvironment_data();
    void localeFromEnvironment();
    void roundTripInEveryLocale();
    void qtHasLocale_data();
    void qtHasLocale();
    void cLibraryCurrencyText_data();
    void cLibraryCurrencyText();
    void cLibraryNumberText_data();
    void cLibraryNumberText();
    void cLibraryReadNumber_data();
    void cLibraryReadNumber();
    void formatFromEnvironment();
};

void TestRegionalText::init()
{
    // Qt Test calls init() before each test function and again before each data row, so whatever
    // this sets up holds for a single row and does not depend on the rows before it.
    FailOnAnyWarning();
}

void TestRegionalText::readNumber_data()
{
    // clang-format off
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptionalDouble>("expected");

    // An empty optional means that the text must be refused. That is a different result from 0,
    // which "1e-400" below gives.
    const OptionalDouble fails;
    const QLocale france(QLocale::French, QLocale::France);
    const QLocale swiss(QLocale::German, QLocale::Switzerland);
    const QLocale india(QLocale::Hindi, QLocale::India);
    const QLocale egypt(QLocale::Arabic, QLocale::Egypt);

    QTest::newRow("empty") << US << "" << fails;
    QTest::newRow("blanks only") << US << "   " << fails;
    QTest::newRow("letters") << US << "abc" << fails;
    QTest::newRow("blanks around") << US << "  12  " << OptionalDouble(12);
    QTest::newRow("number then words") << US << "12 months" << fails;
    QTest::newRow("nan") << US << "nan" << fails;
    QTest::newRow("inf") << US << "inf" << fails;
    QTest::newRow("sign only") << US << "-" << fails;
    QTest::newRow("two signs") << US << "--5" << fails;
    // Parentheses already make the amount negative, as "($19.90)" below shows, so a sign inside
    // them would state it twice and the text is refused.
    QTest::newRow("sign in parentheses") << US << "(-5)" << fails;
    QTest::newRow("negative") << US << "-10" << OptionalDouble(-10);
    QTest::newRow("sign behind") << US << "10-" << OptionalDouble(-10);
    QTest::newRow("fraction only") << US << ".5" << OptionalDouble(0.5);
    QTest::newRow("exponent") << US << "1e+15" << OptionalDouble(1e15);
    QTest::newRow("negative exponent") << US << "2.5E-3" << OptionalDouble(0.0025);
    QTest::newRow("exponent without digits") << US << "1e" << fails;
    // Too large a number is still a number: it reads as infinity and is not refused, so a caller
    // that needs a finite value has to check for one. Too small a number reads as 0 in the same
    // way.
    QTest::newRow("beyond a double") << US << "1e309" << OptionalDouble(Infinity);
    QTest::newRow("below a double") << US << "1e-400" << OptionalDouble(0);
    QTest::newRow("us grouped") << US << "1,234.5" << OptionalDouble(1234.5);
    // The comma is the US group mark and needs three digits behind it. Here it has one, so the
    // text is refused; dropping the mark would have turned a typed one and a half into 15.
    QTest::newRow("us comma as decimal") << US << "1,5" << fails;
    // The other side of a group mark counts too: four digits stand before the comma where a
    // leading group has at most three.
    QTest::newRow("us badly grouped") << US << "1234,567" << fails;
    QTest::newRow("us amount") << US << "$19.90" << OptionalDouble(19.9);
    QTest::newRow("us negative amount") << US << "($19.90)" << OptionalDouble(-19.9);
    QTest::newRow("us minus amount") << US << "-$19.90" << OptionalDouble(-19.9);
    QTest::newRow("us iso code") << US << "USD 5" << OptionalDouble(5);
    QTest::newRow("us two symbols") << US << "$$5" << fails;
    QTest::newRow("de grouped") << Germany << "1.234" << OptionalDouble(1234);
    QTest::newRow("de decimal") << Germany << "19,9" << OptionalDouble(19.9);
    // The German counterpart of "1,5" in US form: '.' groups digits here and a single digit
    // follows it, so reading 199 or 19.9 would both be guesses.
    QTest::newRow("de point is no decimal") << Germany << "19.9" << fails;
    QTest::newRow("de amount") << Germany << "1.234.567,89 €" << OptionalDouble(1234567.89);
    QTest::newRow("de negative amount") << Germany << "-19,90 €" << OptionalDouble(-19.9);
    QTest::newRow("fr typed space") << france << "1 234,5" << OptionalDouble(1234.5);
    QTest::newRow("fr narrow space") << france << "1\u202f234,5" << OptionalDouble(1234.5);
    QTest::newRow("ch typed apostrophe") << swiss << "1'234.5" << OptionalDouble(1234.5);
    QTest::newRow("ch apostrophe") << swiss << "1\u2019234.5" << OptionalDouble(1234.5);
    // Hindi in India has three digits in the last group and two in those before it: 12,34,567 is
    // 1234567. The next row has the same value in groups of three and is refused, since "234"
    // stands where a group of two belongs.
    QTest::newRow("in lakh grouping") << india << "12,34,567" << OptionalDouble(1234567);
    QTest::newRow("in western grouping") << india << "1,234,567" << fails;
    // Ewe wants three digits in a group and merges a shorter leading one into the next.
    QTest::newRow("gh merged leading group")
        << QLocale(QLocale::Ewe, QLocale::Ghana) << "GH₵33333,333,333,333,300.00"
        << OptionalDouble(33333333333333300);
    QTest::newRow("eg native digits") << egypt << "\u0661\u0662\u0663" << OptionalDouble(123);
    // The keyboard's '.' where the locale's decimal separator is on no key, and nowhere else.
    QTest::newRow("eg keyboard point") << egypt << "10.5" << OptionalDouble(10.5);
    QTest::newRow("eg own separator") << egypt << "10\u066b5" << OptionalDouble(10.5);
    // The typed '.' goes with native digits as well as with ASCII ones: which point is accepted
    // does not depend on the script of the digits around it.
    QTest::newRow("eg keyboard point native digits")
        << egypt << "\u0661\u0660.\u0665" << OptionalDouble(10.5);
    QTest::newRow("eg keyboard point amount") << egypt << "-10.50 ج.م." << OptionalDouble(-10.5);
    // The '.' stands in for the decimal separator and not for a group mark, so a second one cannot
    // be read, just as a second decimal separator could not.
    QTest::newRow("eg two points") << egypt << "1.2.3" << fails;
    QTest::newRow("eg comma is no decimal") << egypt << "10,5" << fails;
    QTest::newRow("ir keyboard point")
        << QLocale(QLocale::Persian, QLocale::Iran) << "\u06f1\u06f0.\u06f5" << OptionalDouble(10.5);
    QTest::newRow("fr point is no decimal") << france << "10.5" << fails;
    QTest::newRow("eg ascii digits") << egypt << "123" << OptionalDouble(123);
    // The decimal digits of any script in every locale, one script within a number.
    QTest::newRow("us arabic-indic digits") << US << "\u0661\u0662\u0663" << OptionalDouble(123);
    QTest::newRow("in devanagari digits") << india << "\u0967\u0968\u0969" << OptionalDouble(123);
    QTest::newRow("ir arabic-indic digits")
        << QLocale(QLocale::Persian, QLocale::Iran) << "\u0661\u0662\u0663" << OptionalDouble(123);
    QTest::newRow("de devanagari decimal") << Germany << "\u0967\u0968,\u096b" << OptionalDouble(12.5);
    QTest::newRow("us grouped devanagari")
        << US << "\u0967,\u0968\u0969\u096a" << OptionalDouble(1234);
    QTest::newRow("us devanagari amount") << US << "$\u0967\u096f.\u096f\u0966" << OptionalDouble(19.9);
    QTest::newRow("us fullwidth digits") << US << "\uff11\uff12" << OptionalDouble(12);
    // These digits lie above U+FFFF and take two QChars each, so they are found only where the
    // text is read by whole code points and not by single QChars.
    QTest::newRow("us digits beyond 16 bits") << US << "\U0001d7d9\U0001d7da" << OptionalDouble(12);
    QTest::newRow("us two scripts") << US << "1\u0662\u0663" << fails;
    // The one-script rule reaches across the decimal point, and in the rows below across a group
    // mark and into the exponent: each of these texts would be a number if its parts were taken
    // separately.
    QTest::newRow("eg two scripts") << egypt << "\u0661\u0662.5" << fails;
    QTest::newRow("in two scripts across a group") << india << "\u0967,234" << fails;
    QTest::newRow("us exponent in another script") << US << "1e\u0665" << fails;
    // The superscript two has a digit value of 2 in Unicode, but its category is not that of a
    // decimal digit. The category decides, so it is refused.
    QTest::newRow("us superscript is no digit") << US << "\u00b2" << fails;
    QTest::newRow("bidi marks") << US << "\u200e-12\u200f" << OptionalDouble(-12);
    QTest::newRow("unicode minus") << US << "\u221212" << OptionalDouble(-12);
    // A zero before a group mark: the mark was meant as a decimal point.
    QTest::newRow("de leading zero group") << Germany << "0.500" << fails;
    // Three digits follow the comma, so a check of group lengths alone would accept this and give
    // 797, a thousand times the 0.797 that was probably meant. The leading zero is what gets it
    // refused.
    QTest::newRow("us leading zero group") << US << "0,797" << fails;
    QTest::newRow("us zero groups") << US << "00,001" << fails;
    QTest::newRow("us negative leading zero group") << US << "-0,797.5" << fails;
    QTest::newRow("de zero before the decimal") << Germany << "0,500" << OptionalDouble(0.5);
    // Direction marks between digits show the runs in the other order; around a number, its
    // sign and its symbol they are what the locales write.
    QTest::newRow("eg right-to-left mark between digits") << egypt << "\u0661\u0662\u0663\u200f\u0664\u0665\u0666" << fails;
    QTest::newRow("eg letter mark between digits") << egypt << "\u0661\u0662\u0663\u061c\u0664\u0665\u0666" << fails;
    QTest::newRow("us mark before a group") << US << "1\u200f,234" << fails;
    QTest::newRow("us mark after the decimal") << US << "1.\u200f5" << fails;
    QTest::newRow("eg marks around sign and symbol")
        << egypt << "\u061c-\u0661\u0669\u066b\u0669\u0660\u00a0ج.م.\u200f" << OptionalDouble(-19.9);
    // A zero-width space is invisible but does not reorder the digits beside it, so it is skipped
    // and the value is the one that is seen. Direction marks in the same place are refused, as the
    // rows above show.
    QTest::newRow("us other format mark between digits") << US << "12\u200b34" << OptionalDouble(1234);
    // A sign behind a number in exponent form could be the exponent's.
    QTest::newRow("sign after an exponent") << US << "1E1-" << fails;
    QTest::newRow("sign after a negative exponent") << US << "1e-1-" << fails;
    // A sign in front cannot belong to the exponent, so the text that is refused with its sign
    // behind is read with it in front: -1E1 is -10.
    QTest::newRow("sign before an exponent form") << US << "-1E1" << OptionalDouble(-10);
    // clang-format on
}

void TestRegionalText::readNumber()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(OptionalDouble, expected);
    // The same locale serves for numbers and for money, so no row passes thanks to a second
    // format. QCOMPARE compares optionals with ==, which is exact, while two plain doubles would
    // be compared with a tolerance.
    QCOMPARE(ReadNumber(text, locale, locale), expected);
}

void TestRegionalText::readNumberTriesCurrencyLocaleSecond()
{
    // Numbers in US form, money in German form: each text is read in the format it was written in.
    QCOMPARE(ReadNumber(QStringLiteral("1.234.567,89 €"), US, Germany), OptionalDouble(1234567.89));
    // Both locales could read this text: it is 1234 in US form and 1.234 in German form. The
    // number format is tried first and its result stands, so the order of the last two arguments
    // matters.
    QCOMPARE(ReadNumber(QStringLiteral("1,234"), US, Germany), OptionalDouble(1234));
    // The amount is written "19,90 €". In US form a comma with two digits behind it is no group,
    // so the first format refuses the text and the currency format reads it.
    QCOMPARE(ReadNumber(CurrencyText(19.9, 2, Germany), US, Germany), OptionalDouble(19.9));
}

// In contrast to ReadNumber this reader refuses nothing: it takes the number at the start, stops
// at the first character that does not fit and gives 0 where no number starts. It takes no locale,
// so '.' is the decimal point for everyone.
void TestRegionalText::readLeadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("number then words") << "12 months" << 12.0;
    QTest::newRow("three months") << "3 months" << 3.0;
    QTest::newRow("word") << "three" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("currency symbol") << "$5" << 0.0;
    QTest::newRow("point") << "2.5" << 2.5;
    QTest::newRow("comma stops") << "2,5" << 2.0;
    // Blanks, tabs and line ends are dropped wherever they stand, even between digits, so this
    // gives 1234 and not the 1 that stopping at the first blank would give.
    QTest::newRow("blanks inside") << " 1 2\t3\n4 " << 1234.0;
    QTest::newRow("negative") << "-3.5kg" << -3.5;
    QTest::newRow("plus") << "+7" << 7.0;
    QTest::newRow("fraction only") << ".5" << 0.5;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("exponent") << "1e308" << 1e308;
    // An exponent counts only if digits follow. Without them the number ends before the 'e',
    // whereas ReadNumber refuses "1e" altogether.
    QTest::newRow("exponent without digits") << "3e" << 3.0;
    QTest::newRow("beyond a double") << "1e309" << Infinity;
    QTest::newRow("negative beyond a double") << "-1e309" << -Infinity;
    // After "&H" the digits are hexadecimal: 1F is 1 * 16 + 15 = 31. After "&o" they are octal: 17
    // is 1 * 8 + 7 = 15. Either letter case of the prefix is accepted for octal.
    QTest::newRow("hex") << "&H1F" << 31.0;
    QTest::newRow("octal") << "&o17" << 15.0;
    // 8 is no octal digit, so reading stops before it and leaves 7, by the same rule that ends "12
    // months" at the blank and the word.
    QTest::newRow("octal stops at 8") << "&O78" << 7.0;
    QTest::newRow("hex without digits") << "&H" << 0.0;
    // Any script's decimal digits, as a window may write them; still only '.' as the point.
    QTest::newRow("arabic-indic digit") << "\u0663" << 3.0;
    QTest::newRow("native digits") << "\u0661\u0662" << 12.0;
    QTest::newRow("native digits then words") << "\u0661\u0662 months" << 12.0;
    QTest::newRow("devanagari point") << "\u0967.\u096b" << 1.5;
    QTest::newRow("native decimal separator stops") << "\u0661\u066b\u0665" << 1.0;
    // Digits of three scripts in one number give 123 here, while ReadNumber refuses such a mix.
    // The two readers must not be exchanged for one another.
    QTest::newRow("mixed scripts") << "1\u0662\u09e9" << 123.0;
    QTest::newRow("fullwidth digits") << "\uff11\uff12" << 12.0;
    QTest::newRow("digits beyond 16 bits") << "\U0001d7d9\U0001d7da" << 12.0;
    QTest::newRow("superscript is no digit") << "\u00b2" << 0.0;
    QTest::newRow("roman numeral is no digit") << "\u2162" << 0.0;
}

void TestRegionalText::readLeadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(ReadLeadingNumber(text), expected);
}

// Expected are at most 15 significant digits without trailing zeros or group marks, and the
// exponent form from 1e15 upwards and for very small values, with an exponent of at least two
// digits.
void TestRegionalText::numberText_data()
{
    // clang-format off
    QTest::addColumn<double>("value");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << 100.0 << US << "100";
    QTest::newRow("fraction") << 62.5 << US << "62.5";
    QTest::newRow("de fraction") << 62.5 << Germany << "62,5";
    // The digits and decimal separator the locale's money is written in.
    QTest::newRow("eg own digits") << 62.5 << QLocale(QLocale::Arabic, QLocale::Egypt)
                                   << "\u0666\u0662\u066b\u0665";
    QTest::newRow("ir own digits") << -0.5 << QLocale(QLocale::Persian, QLocale::Iran)
                                   << "-\u06f0\u066b\u06f5";
    QTest::newRow("in ascii digits") << 62.5 << QLocale(QLocale::Hindi, QLocale::India) << "62.5";
    QTest::newRow("eg exponent") << 1e15 << QLocale(QLocale::Arabic, QLocale::Egypt)
                                 << "\u0661e+\u0661\u0665";
    QTest::newRow("no grouping") << 1234567.0 << Germany << "1234567";
    QTest::newRow("negative") << -10.5 << US << "-10.5";
    // The sign of a zero is dropped, since "-0" would look like a negative value.
    QTest::newRow("negative zero") << -0.0 << US << "0";
    // The sum is 0.30000000000000004 as a double. With 15 significant digits that last 4 falls
    // away and the text is the one a person expects.
    QTest::newRow("15 digits") << 0.1 + 0.2 << US << "0.3";
    QTest::newRow("large") << 1e15 << US << "1e+15";
    QTest::newRow("small") << 1.5e-7 << Germany << "1,5e-07";
    QTest::newRow("largest") << std::numeric_limits<double>::max() << US << "1.79769313486231e+308";
    QTest::newRow("de largest negative") << -std::numeric_limits<double>::max() << Germany
                                         << "-1,79769313486231e+308";
    // A value exactly halfway at the 16th digit goes to the even one, as in CurrencyText.
    QTest::newRow("tie down to even") << 100000000000000.5 << US << "100000000000000";
    // 100000000000001.5 has 16 digits and lies exactly between ...001 and ...002, so the even
    // ...002 is taken. In the row above the even neighbour is the lower one, so the two rows
    // together tell this rule from plain rounding up or down.
    QTest::newRow("tie up to even") << 100000000000001.5 << US << "100000000000002";
    QTest::newRow("negative tie") << -123456789012344.5 << US << "-123456789012344";
    QTest::newRow("fraction tie") << 88973309232705.25 << US << "88973309232705.2";
    QTest::newRow("exponent tie") << 1000000000000005.0 << US << "1e+15";
    // The digits are 1.000000000000015, a tie at the 16th: the 15th digit goes from 1 to the even
    // 2. In the row above it is already an even 0 and stays, which leaves "1e+15".
    QTest::newRow("de exponent tie up") << 1000000000000015.0 << Germany << "1,00000000000002e+15";
    // The next double above the tie of an earlier row. It is no longer halfway, so it goes up to
    // ...001, which holds only if the rounding sees the whole binary value and not a shortened
    // text of it.
    QTest::newRow("just past a tie") << std::nextafter(100000000000000.5, 1e300) << US
                                     << "100000000000001";
    // clang-format on
}

void TestRegionalText::numberText()
{
    QFETCH(double, value);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(NumberText(value, locale), expected);
}

void TestRegionalText::wholeNumberText_data()
{
    // clang-format off
    QTest::addColumn<qint32>("value");
    QTest::addColumn<RegionalFormat>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("us") << 32767 << RegionalFormat(US) << "32767";
    // Written as a subtraction because 2147483648 does not fit an int, so that the literal with a
    // minus in front would have a wider type. The row also covers the one value whose negation
    // overflows 32 bits.
    QTest::newRow("us negative") << qint32(-2147483647 - 1) << RegionalFormat(US) << "-2147483648";
    QTest::newRow("eg own digits") << 6250 << RegionalFormat(QLocale(QLocale::Arabic, QLocale::Egypt))
                                   << "\u0666\u0662\u0665\u0660";
    QTest::newRow("anp own digits") << -6250 << FormatFromPosixName(QStringLiteral("anp_IN.UTF-8"))
                                    << "-\u096c\u0968\u096b\u0966";
    // clang-format on
}

void TestRegionalText::wholeNumberText()
{
    QFETCH(qint32, value);
    QFETCH(RegionalFormat, format);
    QFETCH(QString, expected);
    // The value is a qint32, so this calls the whole-number overload of NumberText. With a double,
    // 2147483648 would still be fine, but the overload that readouts use would go untested.
    QCOMPARE(NumberText(value, format), expected);
}

void TestRegionalText::numbersInTheDigitsOfMoney_data()
{
    QTest::addColumn<RegionalFormat>("format");
    // Qt's data with native digits and with ASCII ones, the C library's with native digits.
    QTest::newRow("ar_EG") << RegionalFormat(QLocale(QLocale::Arabic, QLocale::Egypt));
    QTest::newRow("fa_IR") << RegionalFormat(QLocale(QLocale::Persian, QLocale::Iran));
    QTest::newRow("ps_AF") << RegionalFormat(QLocale(QLocale::Pashto, QLocale::Afghanistan));
    QTest::newRow("en_US") << RegionalFormat(US);
    QTest::newRow("anp_IN") << FormatFromPosixName(QStringLiteral("anp_IN.UTF-8"));
    QTest::newRow("shn_MM") << FormatFromPosixName(QStringLiteral("shn_MM.UTF-8"));
}

// Entries, readouts and amounts of one locale all in one script of digits.
void TestRegionalText::numbersInTheDigitsOfMoney()
{
    QFETCH(RegionalFormat, format);
    // Holds the zero of each script of digits that was met: a digit minus its own value is that
    // zero, so U+0666 - 6 gives U+0660 and an ASCII '6' gives U+0030. One entry at the end means
    // that all three texts share one script.
    QSet<char32_t> zeros;
    for (const QString &text : {NumberText(62.5, format), NumberText(qint32(6250), format),
                                CurrencyText(19.9, 2, format)}) {
        // Goes by whole code points, so that a digit that takes two QChars would be counted as the
        // one digit it is.
        for (const char32_t c : text.toStdU32String())
            if (QChar::category(c) == QChar::Number_DecimalDigit)
                zeros.insert(c - char32_t(QChar::digitValue(c)));
    }
    QCOMPARE(zeros.size(), 1);
    // The decimal separator of money goes with the digits of numbers too.
    const QString number = NumberText(62.5, format);
    // conventions() is set where the C library's data is in use, and then the separator comes from
    // its part for numbers. Otherwise the format has only its QLocale to ask.
    const QString decimal = format.conventions() ? format.conventions()->numeric.decimal
                                                 : format.locale().decimalPoint();
    QVERIFY2(number.contains(decimal), qPrintable(number));
    QCOMPARE(ReadNumber(number, format, format), OptionalDouble(62.5));
}

void TestRegionalText::systemCurrency_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("isoCode");
    QTest::addColumn<bool>("replaced");

    // The euro replaced Qt 6.4's kuna in 2023; the Latin-2 locale has no euro sign to show.
    QTest::newRow("hr_HR euro") << "hr_HR.UTF-8" << "EUR" << true;
    // The name has no codeset, so the C library's data is in the locale's older one. The currency
    // must be replaced there just as in the UTF-8 row above.
    QTest::newRow("hr_HR latin-2") << "hr_HR" << "EUR" << true;
    // The C library's currency there is withdrawn (BYR, VEF, TMM): Qt's stays.
    QTest::newRow("be_BY withdrawn") << "be_BY.UTF-8" << "BYN" << false;
    QTest::newRow("es_VE withdrawn") << "es_VE.UTF-8" << "VES" << false;
    QTest::newRow("tk_TM withdrawn") << "tk_TM.UTF-8" << "TMT" << false;
    QTest::newRow("en_US the same") << "en_US.UTF-8" << "USD" << false;
    // The C locale has no currency at all. Its code is empty, so the last check of the test, which
    // puts the code before a number, is left out for this row.
    QTest::newRow("c locale") << "C.UTF-8" << "" << false;
    // clang-format on
}

void TestRegionalText::systemCurrency()
{
    QFETCH(QString, name);
    QFETCH(QString, isoCode);
    QFETCH(bool, replaced);
    const RegionalFormat format = FormatFromPosixName(name);
    // These locales keep Qt's layout, so there must be no C library conventions. At most the
    // currency is exchanged, and that is what systemCurrency() tells: it is null where Qt's own
    // stays.
    QVERIFY(!format.conventions());
    QCOMPARE(format.systemCurrency() != nullptr, replaced);
    const QString code = replaced ? format.systemCurrency()->isoCode
                                  : format.locale().currencySymbol(QLocale::CurrencyIsoCode);
    QCOMPARE(code, isoCode);
    const QString amount = CurrencyText(9.95, std::nullopt, format);
    if (replaced) {
        // Qt's layout, the C library's symbol.
        QString expected = CurrencyText(9.95, 2, format.locale());
        expected.replace(format.locale().currencySymbol(QLocale::CurrencySymbol),
                         format.systemCurrency()->symbol);
        QCOMPARE(amount, expected);
    } else {
        QCOMPARE(amount, CurrencyText(9.95, std::nullopt, format.locale()));
    }
    QCOMPARE(ReadNumber(amount, format, format), OptionalDouble(9.95));
    // An amount with the ISO code in place of the symbol must be read too, "EUR 5" as 5. For a
    // replaced currency this is the code of the new one.
    if (!code.isEmpty())
        QCOMPARE(ReadNumber(code + QStringLiteral(" 5"), format, format), OptionalDouble(5));
}

// A code passes if it is that of a national currency now in use. Being in ISO 4217 is not enough:
// gold and special drawing rights have codes there but are no country's money, and the match is
// case-sensitive.
void TestRegionalText::currentNationalCurrency_data()
{
    QTest::addColumn<QString>("isoCode");
    QTest::addColumn<bool>("current");

    QTest::newRow("euro") << "EUR" << true;
    QTest::newRow("belarusian rouble") << "BYN" << true;
    QTest::newRow("withdrawn rouble") << "BYR" << false;
    QTest::newRow("withdrawn bolivar") << "VEF" << false;
    QTest::newRow("gold") << "XAU" << false;
    QTest::newRow("special drawing right") << "XDR" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower case") << "eur" << false;
}

void TestRegionalText::currentNationalCurrency()
{
    QFETCH(QString, isoCode);
    QFETCH(bool, current);
    QCOMPARE(IsCurrentNationalCurrency(isoCode), current);
}

void TestRegionalText::currencyListAsFound_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("read");

    QTest::newRow("the list") << "list" << true;
    QTest::newRow("a link to the list") << "link" << true;
    QTest::newRow("no XDG_DATA_DIRS, the system's") << "unset" << true;
    // The first folder that holds an entry decides, as XDG data is looked up.
    QTest::newRow("a FIFO") << "fifo" << false;
    // The second folder, /usr/share, holds the real list, yet nothing may be read: an entry that
    // cannot be used does not hand the search on to the next folder.
    QTest::newRow("a FIFO before the system's list") << "fifo first" << false;
    QTest::newRow("larger than any list") << "oversized" << false;
    QTest::newRow("not the list") << "garbage" << false;
}

// iso-codes' ISO 4217 list where XDG_DATA_DIRS finds it, and what is not that list. A FIFO is
// never opened: the start would wait for a writer, and a writer would be let go.
void TestRegionalText::currencyListAsFound()
{
    QFETCH(QString, entry);
    QFETCH(bool, read);
    const QString system = QStringLiteral("/usr/share/iso-codes/json/iso_4217.json");
    QFile list(system);
    QVERIFY2(list.open(QIODevice::ReadOnly), "iso-codes is needed");
    const QByteArray listed = list.readAll();

    QTemporaryDir data;
    QVERIFY(data.isValid());
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("iso-codes/json")));
    const QString path = data.filePath(QStringLiteral("iso-codes/json/iso_4217.json"));
    auto write = [&](const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    // Starts out empty rather than as a copy of the process environment, so the XDG_DATA_DIRS of
    // the machine that runs the test has no say.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), data.path());
    // Set by the writer thread once its open() has returned and read by this one, hence atomic.
    // While it is false nobody has opened the FIFO for reading.
    std::atomic<bool> writerLetGo = false;
    std::thread writer;
    if (entry == u"list") {
        write(listed);
    } else if (entry == u"link") {
        QVERIFY(QFile::link(system, path));
    } else if (entry == u"unset") {
        environment.remove(QStringLiteral("XDG_DATA_DIRS"));
    } else if (entry.startsWith(u"fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (entry == u"fifo first")
            environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                               data.path() + QStringLiteral(":/usr/share"));
        // Waits until someone opens the FIFO to read.
        writer = std::thread([&] {
            // Opening a FIFO for writing blocks until it has a reader. That makes this thread the
            // detector: it gets past this line only if the code under test, or the clean-up below,
            // opens the other end.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
            writerLetGo = true;
            ::close(fd);
        });
    } else if (entry == u"oversized") {
        // The real list, and blanks that keep it a list: 2 MiB.
        write(listed + QByteArray(2 << 20, ' '));
    } else if (entry == u"garbage") {
        // As long as the real list, so that its size cannot be the reason for refusing it; the
        // content has to be.
        write(QByteArray(listed.size(), 'x'));
    }

    const QSet<QString> codes = CurrentNationalCurrencies(environment);
    if (writer.joinable()) {
        // Taken before the open() below, because that one lets the writer go as well and would set
        // the flag whatever the code under test did.
        const bool opened = writerLetGo;
        // Lets the writer go.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        writer.join();
        ::close(fd);
        // Comes after the join on purpose: a failing QVERIFY returns from the function, and
        // destroying a std::thread that is still joinable ends the whole program.
        QVERIFY(!opened);
    }
    // EUR is in the set only if the list was read, so where it was not, nothing built in may take
    // its place. XAU must be missing in both cases, although the list itself has it.
    QCOMPARE(codes.contains(u"EUR"_qs), read);
    QVERIFY(!codes.contains(u"XAU"_qs));
}

// A count of -1 in these rows stands for no count given, in which case the currency's own is used;
// the test turns it into an empty optional.
void TestRegionalText::currencyText_data()
{
    // clang-format off
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("us two decimals") << 19.9 << 2 << US << "$19.90";
    QTest::newRow("us default decimals") << 9.95 * 3 << -1 << US << "$29.85";
    // The product is 4.975, whose double lies slightly below the halfway point, so rounding the
    // binary value would give 4.97. Rounded to 15 digits first it is 4.97500000000000, and a half
    // then goes away from zero to 4.98.
    QTest::newRow("us decimal halfway") << 9.95 * 0.5 << 2 << US << "$4.98";
    QTest::newRow("us negative halfway") << -4.975 << 2 << US << "($4.98)";
    // The sign follows the rounded amount, not the given one: -0.004 is shown as 0.00 and so gets
    // no parentheses.
    QTest::newRow("us rounds to zero") << -0.004 << 2 << US << "$0.00";
    // A half at the last shown decimal goes away from zero, so 2.5 gives 3. RoundToInt32 goes to
    // the even neighbour and gives 2 for the same value.
    QTest::newRow("us no decimals") << 2.5 << 0 << US << "$3";
    QTest::newRow("de grouped") << 1234567.891 << 2 << Germany << "1.234.567,89\u00a0€";
    QTest::newRow("de rounds to zero") << -0.004 << 2 << Germany << "0,00\u00a0€";
    // Past the 15th significant digit the shown digits are 0, whatever the double holds there.
    QTest::newRow("us past 15 digits") << 7123456789012.3 * 9.95 << 2 << US << "$70,878,395,050,672.40";
    // The product is about 1228395050672839496. Its first 15 digits round to 122839505067284, and
    // four zeros fill the remaining places before the decimal point.
    QTest::newRow("us 18 digits") << 123456789012345678.0 * 9.95 << 2 << US
                                  << "$1,228,395,050,672,840,000.00";
    QTest::newRow("de 18 digits") << -123456789012345678.0 * 9.95 << 2 << Germany
                                  << "-1.228.395.050.672.840.000,00\u00a0€";
    QTest::newRow("us 15 digits halfway") << 1234567890123.45 << 1 << US << "$1,234,567,890,123.5";
    // Rounding carries through all the digits and adds one in front, so the group mark has to be
    // placed after rounding: 999.995 has none, 1,000.00 needs one.
    QTest::newRow("us rounds to a new digit") << 999.995 << 2 << US << "$1,000.00";
    // 15 digits of the largest double would round past it, to a text that reads as infinity.
    QTest::newRow("us largest") << std::numeric_limits<double>::max() << 2 << US
                                << "$179,769,313,486,231" + QString(",000").repeated(98) + ".00";
    // The length can be checked by counting: 15 digits and 98 groups of three zeros make 309
    // digits, as many as a number of 1.79e308 has before its decimal point.
    QTest::newRow("us largest negative") << -std::numeric_limits<double>::max() << 0 << US
                                         << "($179,769,313,486,231" + QString(",000").repeated(98) + ")";
    // clang-format on
}

void TestRegionalText::currencyText()
{
    QFETCH(double, amount);
    QFETCH(int, decimals);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    const std::optional<int> places = decimals < 0 ? std::nullopt : std::optional<int>(decimals);
    QCOMPARE(CurrencyText(amount, places, locale), expected);
}

void TestRegionalText::largestValuesReadBackFinite_data()
{
    QTest::addColumn<double>("value");
    const double largest = std::numeric_limits<double>::max();
    QTest::newRow("largest") << largest;
    QTest::newRow("below largest") << std::nextafter(largest, 0.0);
    // Lies by the 15-digit tie between 1.79769313486231e308 and 1.79769313486232e308. The upper
    // one is beyond the largest double, so a text rounded up to it would read back as infinity.
    QTest::newRow("near the 15-digit halfway") << 1.797693134862315e308;
    QTest::newRow("below the 15-digit halfway") << std::nextafter(1.797693134862315e308, 0.0);
    QTest::newRow("largest negative") << -largest;
    // The largest cost the fee rules can price: months times 9.95 just below the largest.
    QTest::newRow("largest cost") << 1.806726768705845e+307 * 9.95;
}

// A finite value shows as a finite text, in locales that write it each their own way.
void TestRegionalText::largestValuesReadBackFinite()
{
    QFETCH(double, value);
    // Guards the table: the last row is a product, and if it overflowed, the row would no longer
    // test a finite value.
    QVERIFY(std::isfinite(value));
    // The last two with the C library's data: groups of two, the sign after the symbol.
    for (const RegionalFormat &locale : {RegionalFormat(US), RegionalFormat(Germany),
                                         RegionalFormat(QLocale(QLocale::Arabic, QLocale::Egypt)),
                                         RegionalFormat(QLocale(QLocale::Hindi, QLocale::India)),
                                         FormatFromPosixName(QStringLiteral("anp_IN.UTF-8")),
                                         FormatFromPosixName(QStringLiteral("li_NL.UTF-8"))}) {
        for (const QString &text : {NumberText(value, locale), CurrencyText(value, 2, locale),
                                    CurrencyText(value, std::nullopt, locale)}) {
            const OptionalDouble read = ReadNumber(text, locale, locale);
            QVERIFY2(read && std::isfinite(*read), qPrintable(Describe(locale.locale(), text)));
            // Keeping 15 digits moves a value by less than one unit in the 15th digit, which is at
            // most 1e-14 of the value. This bound would reveal a text that stays finite by losing
            // more digits than that.
            QVERIFY2(std::fabs(*read - value) <= std::fabs(value) * 1e-14,
                     qPrintable(Describe(locale.locale(), text)));
        }
    }
}

// The count of decimals belongs to the currency: the yen has none and the Kuwaiti dinar has three,
// so a fixed 2 would be wrong for both.
void TestRegionalText::currencyDecimals()
{
    QCOMPARE(CurrencyDecimals(US), 2);
    QCOMPARE(CurrencyDecimals(QLocale(QLocale::Japanese, QLocale::Japan)), 0);
    QCOMPARE(CurrencyDecimals(QLocale(QLocale::Arabic, QLocale::Kuwait)), 3);
}

void TestRegionalText::currencyGroupSeparator_data()
{
    QTest::addColumn<RegionalFormat>("format");
    QTest::newRow("us") << RegionalFormat(US);
    QTest::newRow("de") << RegionalFormat(Germany);
    QTest::newRow("li_NL, the C library's") << FormatFromPosixName(QStringLiteral("li_NL.UTF-8"));
    QTest::newRow("csb_PL, the C library's") << FormatFromPosixName(QStringLiteral("csb_PL.UTF-8"));
}

// The mark is the one the amounts are grouped with.
void TestRegionalText::currencyGroupSeparator()
{
    QFETCH(RegionalFormat, format);
    const QString group = CurrencyGroupSeparator(format);
    QVERIFY(!group.isEmpty());
    const QString amount = CurrencyText(1234567, 0, format);
    // Looks for the whole run with the mark in both places, so a mark that merely occurs elsewhere
    // in the amount does not pass. The four locales group by three and use ASCII digits, which the
    // pattern relies on.
    QVERIFY2(amount.contains(QLatin1String("1") + group + QLatin1String("234") + group
                             + QLatin1String("567")),
             qPrintable(amount));
}

void TestRegionalText::roundToInt32_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("half to even zero") << 0.5 << true << 0;
    QTest::newRow("half to even two") << 1.5 << true << 2;
    QTest::newRow("half down to two") << 2.5 << true << 2;
    QTest::newRow("negative half") << -2.5 << true << -2;
    QTest::newRow("below half") << 2.4999 << true << 2;
    QTest::newRow("largest") << 2147483647.4 << true << 2147483647;
    // The half goes to the even neighbour 2147483648, one more than a qint32 holds, so there is no
    // value. Range is judged after rounding, which is why 2147483647.4 above still fits.
    QTest::newRow("past largest") << 2147483647.5 << false << 0;
    // The same tie at the other end does fit: the even neighbour of -2147483648.5 is -2147483648,
    // the smallest qint32. With -2147483648.6 the nearest whole number is one lower and out of
    // range.
    QTest::newRow("smallest") << -2147483648.5 << true << qint32(-2147483647 - 1);
    QTest::newRow("past smallest") << -2147483648.6 << false << 0;
    QTest::newRow("infinity") << Infinity << false << 0;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << 0;
}

void TestRegionalText::roundToInt32()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(qint32, expected);
    const std::optional<qint32> rounded = RoundToInt32(value);
    QCOMPARE(rounded.has_value(), fits);
    // In the rows that do not fit the expected 0 only fills the column. It is not compared, since
    // an empty optional must not be dereferenced.
    if (fits)
        QCOMPARE(*rounded, expected);
}

void TestRegionalText::localeFromEnvironment_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("currency");

    QTest::newRow("nothing set") << QStringList{} << "C" << "C";
    QTest::newRow("lang only") << QStringList{"LANG=de_DE.UTF-8"} << "de_Latn_DE" << "de_Latn_DE";
    QTest::newRow("monetary over lang")
        << QStringList{"LANG=en_US.UTF-8", "LC_MONETARY=de_DE.UTF-8"} << "en_Latn_US" << "de_Latn_DE";
    // LC_NUMERIC is set and LC_MONETARY is not, so numbers follow the first and money falls back
    // to LANG. The row above has it the other way round, and LC_ALL in the next one overrides
    // both.
    QTest::newRow("numeric over lang")
        << QStringList{"LANG=en_US.UTF-8", "LC_NUMERIC=fr_FR.UTF-8"} << "fr_Latn_FR" << "en_Latn_US";
    QTest::newRow("all over everything")
        << QStringList{"LANG=en_US.UTF-8", "LC_MONETARY=de_DE", "LC_ALL=ja_JP.UTF-8"} << "ja_Jpan_JP"
        << "ja_Jpan_JP";
    QTest::newRow("posix") << QStringList{"LANG=POSIX"} << "C" << "C";
    QTest::newRow("latin") << QStringList{"LANG=sr_RS@latin"} << "sr_Latn_RS" << "sr_Latn_RS";
    QTest::newRow("cyrillic") << QStringList{"LANG=uz_UZ.UTF-8@cyrillic"} << "uz_Cyrl_UZ"
                              << "uz_Cyrl_UZ";
    QTest::newRow("devanagari") << QStringList{"LC_ALL=ks_IN.UTF-8@devanagari"} << "ks_Deva_IN"
                                << "ks_Deva_IN";
    // A modifier that names no script is passed over, so the locale keeps its usual one.
    QTest::newRow("no script modifier") << QStringList{"LANG=de_DE.UTF-8@euro"} << "de_Latn_DE"
                                        << "de_Latn_DE";
    // Qt has no Belarusian in Latin script: the locale's own script, not another locale.
    QTest::newRow("script qt lacks") << QStringList{"LANG=be_BY.UTF-8@latin"} << "be_Cyrl_BY"
                                     << "be_Cyrl_BY";
    // clang-format on
}

void TestRegionalText::localeFromEnvironment()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, numbers);
    QFETCH(QString, currency);
    QProcessEnvironment environment;
    // The name is the part before the first '=' and the value is everything behind it, so a value
    // that contains another '=' would stay whole.
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    // name() drops the script; the C locale has none to name.
    auto name = [](const QLocale &locale) {
        if (locale.language() == QLocale::C)
            return QStringLiteral("C");
        return QStringLiteral("%1_%2_%3")
            .arg(QLocale::languageToCode(locale.language()), QLocale::scriptToCode(locale.script()),
                 QLocale::territoryToCode(locale.territory()));
    };
    QCOMPARE(name(FormatFromEnvironment("LC_NUMERIC", environment).locale()), numbers);
    QCOMPARE(name(FormatFromEnvironment("LC_MONETARY", environment).locale()), currency);
}

// What ReadNumber reads back of a shown text is the value shown: writing it again gives the same
// text, and it lies within the rounding of what was to be shown.
void TestRegionalText::roundTripInEveryLocale()
{
    // The large values have leading groups of every length: 1e15, 12345678901234567, 9.87e20.
    // clang-format off
    QList<double> values{0, -0.004, 0.004, 19.9, -19.9, 1234567.891, -1234567.891, 1e15,
                         12345678901234567.0, 9.87654321e20, 1.25e-12};
    // clang-format on
    for (int months = 1; months <= 6; ++months)
        values << 9.95 * months;

    // Takes all the locales that Qt has data for, whatever the language, script or territory, so a
    // new version of Qt brings its additions into this test.
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Failures are collected and not checked one by one, because the first failing QCOMPARE would
    // end the test and hide the other locales.
    QStringList failures;
    int passingLocales = 0;
    for (const QLocale &locale : locales) {
        const int before = failures.size();
        for (double value : values) {
            const QString number = NumberText(value, locale);
            const OptionalDouble readNumber = ReadNumber(number, locale, locale);
            if (!readNumber || NumberText(*readNumber, locale) != number
                || std::fabs(*readNumber - value) > std::fabs(value) * 1e-14)
                failures << Describe(locale, number);

            // The locale's own way to write a number, as a user may type or paste it.
            const QString own = locale.toString(value, 'g', 15);
            const OptionalDouble readOwn = ReadNumber(own, locale, locale);
            if (!readOwn || std::fabs(*readOwn - value) > std::fabs(value) * 1e-14)
                failures << Describe(locale, own);

            // The empty optional asks for the currency's own decimals and the 2 forces that count,
            // so currencies with none or three decimals are tried with a count that is not theirs.
            for (const std::optional<int> decimals :
                 {std::optional<int>(), std::optional<int>(2)}) {
                const int places = decimals.value_or(CurrencyDecimals(locale));
                const QString amount = CurrencyText(value, decimals, locale);
                const OptionalDouble readAmount = ReadNumber(amount, locale, locale);
                // Half of the last shown decimal is the most that rounding can move an amount:
                // 0.005 with two places, 0.5 with none.
                const double halfUnit = 0.5 * std::pow(10.0, -places);
                // Two errors add up: half a unit, with a little room for values exactly halfway,
                // and the loss beyond 15 digits. 12345678901234567 is shown as 12345678901234600
                // and is off by about 32; 1e-14 of the value allows about 123.
                if (!readAmount || CurrencyText(*readAmount, decimals, locale) != amount
                    || std::fabs(*readAmount - value)
                           > halfUnit * (1 + 1e-9) + std::fabs(value) * 1e-14)
                    failures << Describe(locale, amount);
            }
        }
        if (failures.size() == before)
            ++passingLocales;
    }
    qInfo("round trip: %d of %d locales pass", passingLocales, int(locales.size()));
    // Limits the printout to 4000 texts; the comparison below still counts all the failures.
    for (const QString &failure : failures.mid(0, 4000))
        qWarning("not read back: %s", qPrintable(failure));
    QCOMPARE(failures.size(), 0);
}

void TestRegionalText::qtHasLocale_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("qt");

    // A modifier matters only where it asks for something else: "@euro" and "@valencia" leave Qt's
    // locale usable, while a Latin script that Qt lacks for Belarusian does not.
    QTest::newRow("qt's locale") << "de_DE.UTF-8" << true;
    QTest::newRow("euro modifier") << "de_DE@euro" << true;
    QTest::newRow("dialect modifier") << "ca_ES.UTF-8@valencia" << true;
    QTest::newRow("script qt has") << "sr_RS@latin" << true;
    QTest::newRow("no territory") << "eo" << true;
    QTest::newRow("c") << "C.UTF-8" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("no such language") << "li_NL.UTF-8" << false;
    QTest::newRow("three-letter language qt lacks") << "csb_PL.UTF-8" << false;
    QTest::newRow("language in another territory") << "ar_IN.UTF-8" << false;
    QTest::newRow("territory qt lacks for it") << "aa_DJ" << false;
    QTest::newRow("script qt lacks") << "be_BY.UTF-8@latin" << false;
    QTest::newRow("tatar latin") << "tt_RU.UTF-8@iqtelif" << false;
    // Qt holds these languages with a stand-in of no language's own.
    QTest::newRow("stand-in aragonese") << "an_ES.UTF-8" << false;
    QTest::newRow("stand-in occitan latin-1") << "oc_FR" << false;
    QTest::newRow("stand-in silesian") << "szl_PL.UTF-8" << false;
    QTest::newRow("stand-in walloon euro modifier") << "wa_BE@euro" << false;
    QTest::newRow("stand-in chuvash") << "cv_RU.UTF-8" << false;
    // Qt's own data, though it is laid out as the stand-in is.
    QTest::newRow("own data like the stand-in") << "mn_MN.UTF-8" << true;
}

void TestRegionalText::qtHasLocale()
{
    QFETCH(QString, name);
    QFETCH(bool, qt);
    QCOMPARE(QtHasLocale(name), qt);
    // The C library's data stands in exactly where Qt lacks the locale.
    QCOMPARE(FormatFromPosixName(name).conventions() == nullptr, qt);
}

// The C library's layouts, as its LC_MONETARY gives them for the name (its own strfmon writes
// them with plain spaces).
void TestRegionalText::cLibraryCurrencyText_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("li symbol first") << "li_NL.UTF-8" << 9.95 * 6 << -1 << "€\u00a059,70";
    QTest::newRow("li sign after symbol") << "li_NL.UTF-8" << -1234.5 << 2 << "€\u00a0-1.234,50";
    QTest::newRow("li halfway") << "li_NL.UTF-8" << 9.95 * 0.5 << 2 << "€\u00a04,98";
    QTest::newRow("li rounds to zero") << "li_NL.UTF-8" << -0.004 << 2 << "€\u00a00,00";
    // The product is 70878395050672.385, which two decimals alone would show as ,39 or ,38. Its 15
    // digits end after the first decimal, 70878395050672.4, and a 0 fills the second.
    QTest::newRow("li past 15 digits") << "li_NL.UTF-8" << 7123456789012.3 * 9.95 << 2
                                       << "€\u00a070.878.395.050.672,40";
    QTest::newRow("csb symbol behind") << "csb_PL.UTF-8" << 9.95 * 6 << -1 << "59,70\u00a0zł";
    QTest::newRow("csb negative grouped") << "csb_PL.UTF-8" << -1234567.891 << 2
                                          << "-1\u202f234\u202f567,89\u00a0zł";
    // The last group has three digits and the ones before it two, so 1234567.89 becomes
    // 12,34,567.89. The cmn_TW row below repeats a group of four instead.
    QTest::newRow("ar_IN lakh grouping") << "ar_IN.UTF-8" << 1234567.891 << -1 << "₹12,34,567.89";
    // The currency has no decimals in this data and no count is given, so 59.7 is rounded to 60
    // and the decimal separator goes too.
    QTest::newRow("aa_ER no decimals") << "aa_ER.UTF-8" << 9.95 * 6 << -1 << "Nfk\u00a060";
    QTest::newRow("mai_NP own symbol") << "mai_NP.UTF-8" << 9.95 * 6 << -1 << "रू\u00a059.70";
    QTest::newRow("pap sign behind") << "pap_AW.UTF-8" << -9.95 * 6 << -1 << "ƒ\u00a059,70-";
    QTest::newRow("cmn groups of four") << "cmn_TW.UTF-8" << 12345678.9 << -1 << "NT$1234,5678.90";
    QTest::newRow("anp own digits") << "anp_IN.UTF-8" << 9.95 * 6 << -1 << "₹५९.७०";
    QTest::newRow("yi_US sign behind all") << "yi_US.UTF-8" << -9.95 * 6 << -1 << "$\u00a059.70-";
    // Data in the locale's own codeset: a no-break space in ISO 8859-1, the euro in 8859-15.
    QTest::newRow("aa_DJ latin-1") << "aa_DJ" << -1234567.891 << -1 << "-Fdj1\u00a0234\u00a0567.89";
    QTest::newRow("eu_FR latin-9") << "eu_FR@euro" << 9.95 * 6 << -1 << "59,70\u00a0€";
    // clang-format on
}

void TestRegionalText::cLibraryCurrencyText()
{
    QFETCH(QString, name);
    QFETCH(double, amount);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    const RegionalFormat format = FormatFromPosixName(name);
    QVERIFY(format.conventions());
    const std::optional<int> places = decimals < 0 ? std::nullopt : std::optional<int>(decimals);
    const QString text = CurrencyText(amount, places, format);
    QCOMPARE(text, expected);
    // What the window shows, it reads back.
    const OptionalDouble read = ReadNumber(text, format, format);
    QVERIFY2(read, qPrintable(Describe(format.locale(), text)));
    // Compares texts and not doubles, because the shown amount has lost digits: 4.975 is shown as
    // 4,98 and reads back as 4.98, which must then be shown as 4,98 again.
    QCOMPARE(CurrencyText(*read, places, format), text);
}

void TestRegionalText::cLibraryNumberText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("li decimal comma") << "li_NL.UTF-8" << 62.5 << "62,5";
    QTest::newRow("li no grouping") << "li_NL.UTF-8" << 1234567.0 << "1234567";
    // This locale writes money with a decimal point, as the amounts read in cLibraryReadNumber
    // show, but numbers with a comma. Taking the marks of money for numbers would give "62.5".
    QTest::newRow("crh numbers apart from money") << "crh_UA.UTF-8" << 62.5 << "62,5";
    QTest::newRow("anp own digits") << "anp_IN.UTF-8" << -62.5 << "-\u096c\u0968.\u096b";
    QTest::newRow("anp zero") << "anp_IN.UTF-8" << 0.0 << "\u0966";
    QTest::newRow("li exponent") << "li_NL.UTF-8" << 1.5e-7 << "1,5e-07";
    QTest::newRow("li tie to even") << "li_NL.UTF-8" << 100000000000000.5 << "100000000000000";
}

void TestRegionalText::cLibraryNumberText()
{
    QFETCH(QString, name);
    QFETCH(double, value);
    QFETCH(QString, expected);
    const RegionalFormat format = FormatFromPosixName(name);
    // Makes sure that the row tests the C library's data. If Qt came to have the locale, its own
    // data could give the same text and the row would pass without testing that.
    QVERIFY(format.conventions());
    QCOMPARE(NumberText(value, format), expected);
}

// What a user of a locale with the C library's data types.
void TestRegionalText::cLibraryReadNumber_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptionalDouble>("expected");

    const OptionalDouble fails;
    QTest::newRow("li grouped") << "li_NL.UTF-8" << "1.234,5" << OptionalDouble(1234.5);
    QTest::newRow("li plain") << "li_NL.UTF-8" << "59,70" << OptionalDouble(59.7);
    QTest::newRow("li typed space") << "li_NL.UTF-8" << "€ 59,70" << OptionalDouble(59.7);
    QTest::newRow("li no space") << "li_NL.UTF-8" << "€59,70" << OptionalDouble(59.7);
    QTest::newRow("li minus first") << "li_NL.UTF-8" << "-59,70" << OptionalDouble(-59.7);
    QTest::newRow("li iso code") << "li_NL.UTF-8" << "EUR 5" << OptionalDouble(5);
    // '.' is the group mark and needs three digits behind it, so this is refused, as "19.9" is in
    // German form.
    QTest::newRow("li point is no decimal") << "li_NL.UTF-8" << "19.9" << fails;
    QTest::newRow("li other money") << "li_NL.UTF-8" << "$5" << fails;
    QTest::newRow("csb typed space") << "csb_PL.UTF-8" << "1 234,5 zł" << OptionalDouble(1234.5);
    QTest::newRow("ar_IN lakh") << "ar_IN.UTF-8" << "₹12,34,567.89" << OptionalDouble(1234567.89);
    QTest::newRow("ar_IN western grouped amount") << "ar_IN.UTF-8" << "₹1,234,567" << fails;
    QTest::newRow("anp own digits") << "anp_IN.UTF-8" << "\u096b\u096f.\u096d" << OptionalDouble(59.7);
    // The native digits are what the locale writes, but ASCII ones are read as well, since a
    // keyboard may offer only those.
    QTest::newRow("anp ascii digits") << "anp_IN.UTF-8" << "59.7" << OptionalDouble(59.7);
    QTest::newRow("cmn groups of four") << "cmn_TW.UTF-8" << "1234,5678" << OptionalDouble(12345678);
    QTest::newRow("cmn groups of three") << "cmn_TW.UTF-8" << "1,234,567" << fails;
    QTest::newRow("pap sign behind") << "pap_AW.UTF-8" << "ƒ 59,70-" << OptionalDouble(-59.7);
    QTest::newRow("aa_ER whole amount") << "aa_ER.UTF-8" << "Nfk 60" << OptionalDouble(60);
    // Money with a decimal point, numbers with a decimal comma and '.' groups.
    QTest::newRow("crh amount") << "crh_UA.UTF-8" << "59.70 ₴" << OptionalDouble(59.7);
    // One format holds both sets of marks: "59.70 ₴" is read by those of money and "59,7" by those
    // of numbers, although the same format is passed for both arguments.
    QTest::newRow("crh number") << "crh_UA.UTF-8" << "59,7" << OptionalDouble(59.7);
    QTest::newRow("crh grouped number") << "crh_UA.UTF-8" << "1.234,5" << OptionalDouble(1234.5);
    // Where Qt's stand-in read "1,234" as 1234 and refused "12,5".
    QTest::newRow("oc decimal comma") << "oc_FR.utf8" << "12,5" << OptionalDouble(12.5);
    // With the comma as decimal separator, three digits behind it are simply three decimals, so
    // the value is 1.234.
    QTest::newRow("oc comma is no group") << "oc_FR.utf8" << "1,234" << OptionalDouble(1.234);
    QTest::newRow("wa grouped") << "wa_BE@euro" << "1.234,5" << OptionalDouble(1234.5);
    QTest::newRow("szl amount") << "szl_PL.UTF-8" << "1 234,50 zł" << OptionalDouble(1234.5);
    // clang-format on
}

void TestRegionalText::cLibraryReadNumber()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(OptionalDouble, expected);
    const RegionalFormat format = FormatFromPosixName(name);
    QVERIFY(format.conventions());
    QCOMPARE(ReadNumber(text, format, format), expected);
}

void TestRegionalText::formatFromEnvironment()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LC_MONETARY"), QStringLiteral("li_NL.UTF-8"));
    // LC_NUMERIC is not set, so numbers come from LANG in US form while money takes the Limburgish
    // format: one format with Qt's data and one with the C library's, used side by side.
    const RegionalFormat numbers = FormatFromEnvironment("LC_NUMERIC", environment);
    const RegionalFormat currency = FormatFromEnvironment("LC_MONETARY", environment);
    QVERIFY(!numbers.conventions());
    QVERIFY(currency.conventions());
    QCOMPARE(NumberText(62.5, numbers), "62.5");
    QCOMPARE(CurrencyText(59.7, std::nullopt, currency), "€\u00a059,70");
    // The US format refuses the text for its euro sign and its comma with two digits behind it,
    // and the currency format then reads it. This is the fallback across the two sources of data.
    QCOMPARE(ReadNumber(QStringLiteral("€ 59,70"), numbers, currency), OptionalDouble(59.7));
}

// Makes a main() without an application object, so nothing here may rely on one. The include below
// it is the meta-object code for the class, needed because Q_OBJECT is used in a source file and
// not in a header.
QTEST_APPLESS_MAIN(TestRegionalText)
#include "tst_regionaltext.moc"
