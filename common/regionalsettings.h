#pragma once

#include <QLocale>
#include <QProcessEnvironment>
#include <QString>

#include <memory>
#include <vector>

// Where the regional settings come from. The user names a POSIX locale ("de_DE.UTF-8"); where
// Qt has that locale's language and territory (and its script, for @latin, @cyrillic,
// @devanagari and @iqtelif), numbers and money are written and read with Qt's data for it.
// Where Qt has no such language, only the language in another territory, or not the script the
// name asks for, Qt's nearest match would show another country's money or none at all; there the
// C library's data for the exact name is used instead: LC_NUMERIC for numbers, LC_MONETARY for
// money, and the output digits of its LC_CTYPE. It is read with newlocale and nl_langinfo_l,
// which change no process-wide state. A name the C library has no data for keeps Qt's match.

// A category's conventions as the C library has them for one locale name, in Unicode.
struct CLibraryConventions
{
    struct Marks
    {
        QString decimal;
        QString group;
        // Group sizes from the decimal leftwards; the last repeats unless `groupingEnds`, in
        // which case the digits left of it stay ungrouped. Empty: no grouping.
        std::vector<int> grouping;
        bool groupingEnds = false;
    };
    // Where the currency symbol stands and how the sign is written, for one sign of amount; the
    // values are those of struct lconv's p_cs_precedes, p_sep_by_space and p_sign_posn.
    struct Layout
    {
        bool symbolFirst = true;
        int separation = 0;
        int signPosition = 1;
    };

    Marks numeric;
    Marks monetary;
    QString currencySymbol;
    QString isoCode;
    QString positiveSign;
    QString negativeSign;
    int decimals = 2;
    Layout positive;
    Layout negative;
    // The locale's digits follow this zero in Unicode.
    char32_t zeroDigit = U'0';
};

// A currency as the C library names it for a locale.
struct SystemCurrency
{
    QString isoCode;
    QString symbol;
    int decimals = 2;
};

// The format numbers and money are written and read in: a Qt locale, and where it stands in
// for a locale Qt lacks, the C library's conventions for that one. Where Qt has the locale but
// the C library names another currency for it, one that is current (the euro where Qt 6.4 still
// has the kuna), that currency takes the place of Qt's, laid out as Qt lays out money. Made from
// a QLocale, it is Qt's data as it is.
class RegionalFormat
{
public:
    RegionalFormat(const QLocale &locale = QLocale::c()) : qt(locale) {}

    // Qt's locale, or its nearest match where the C library's conventions are used.
    const QLocale &locale() const { return qt; }
    // The C library's conventions where they take the place of Qt's data; null otherwise.
    const CLibraryConventions *conventions() const { return clib.get(); }
    // The C library's currency where it takes the place of Qt's; null otherwise.
    const SystemCurrency *systemCurrency() const { return currency.get(); }

private:
    friend RegionalFormat FormatFromPosixName(const QString &name);
    QLocale qt;
    std::shared_ptr<const CLibraryConventions> clib;
    std::shared_ptr<const SystemCurrency> currency;
};

// The user's regional settings as POSIX has them: LC_ALL over LC_NUMERIC (or LC_MONETARY) over
// LANG. Read once, on first use.
const RegionalFormat &UserNumberLocale();
const RegionalFormat &UserCurrencyLocale();

// The format an environment names for a category ("LC_NUMERIC", "LC_MONETARY").
RegionalFormat FormatFromEnvironment(const char *category, const QProcessEnvironment &environment);

// The format of a POSIX locale name, Qt's or the C library's as described above.
RegionalFormat FormatFromPosixName(const QString &name);

// Whether Qt has the named locale itself: its language and territory, and the script of a script
// modifier. "C", "POSIX" and "" count as Qt's.
bool QtHasLocale(const QString &name);

// The C library's currency for a locale Qt has, where it names another one than Qt's locale and
// that one is a current national currency (in the ISO 4217 list of the system's iso-codes, not
// an X code); empty otherwise.
std::shared_ptr<const SystemCurrency> SystemCurrencyFor(const QString &name, const QLocale &locale);

// Whether the ISO 4217 code names a current national currency.
bool IsCurrentNationalCurrency(const QString &isoCode);

// The C library's conventions for the name; empty where it has no data for it.
std::shared_ptr<const CLibraryConventions> CLibraryConventionsFor(const QString &name);

// Qt's locale named by a POSIX locale name such as "de_DE.UTF-8" or "sr_RS@latin"; "C", "POSIX"
// and "" give the C locale. The modifiers @latin, @cyrillic, @devanagari and @iqtelif (Latin)
// choose that script where Qt has the locale in it; other modifiers change nothing.
QLocale LocaleFromPosixName(const QString &name);
