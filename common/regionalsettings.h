#pragma once

#include <QLocale>
#include <QProcessEnvironment>
#include <QString>

#include <QSet>

#include <memory>
#include <vector>

// Where the regional settings come from. The user names a POSIX locale ("de_DE.UTF-8"); where
// Qt has that locale's language and territory (and its script, for @latin, @cyrillic,
// @devanagari and @iqtelif), numbers and money are written and read with Qt's data for it.
// Where Qt has no such language, only the language in another territory, not the script the
// name asks for, or only a generic stand-in for the language, Qt's nearest match would show
// another country's money, none at all, or another language's marks; there the C library's data
// for the exact name is used instead: LC_NUMERIC for numbers, LC_MONETARY for money, and the
// output digits of its LC_CTYPE. It is read with newlocale and nl_langinfo_l, which change no
// process-wide state. A name the C library has no data for keeps Qt's match.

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

// Whether Qt has the named locale itself: its language and territory, the script of a script
// modifier, and data of the language's own, not the generic stand-in Qt holds for languages it
// only knows by their code. "C", "POSIX" and "" count as Qt's.
bool QtHasLocale(const QString &name);

// The C library's currency for a locale Qt has, where it names another one than Qt's locale and
// that one is a current national currency (in the ISO 4217 list of the system's iso-codes, not
// an X code); empty otherwise.
std::shared_ptr<const SystemCurrency> SystemCurrencyFor(const QString &name, const QLocale &locale);

// Whether the ISO 4217 code names a current national currency, by the list of the system's
// iso-codes (CurrentNationalCurrencies of the process's environment, read once).
bool IsCurrentNationalCurrency(const QString &isoCode);

// The codes of iso-codes' ISO 4217 list, iso-codes/json/iso_4217.json in the first folder of the
// environment's XDG_DATA_DIRS that holds it (/usr/local/share and /usr/share where unset); the
// X codes of metals, funds and tests left out. Empty where there is no such list: where that
// entry is no regular file, is larger than the list can be, or is not the list. Reading it never
// waits.
QSet<QString> CurrentNationalCurrencies(const QProcessEnvironment &environment);

// The C library's conventions for the name, made readable (KeepReadable); empty where it has no
// data for it.
std::shared_ptr<const CLibraryConventions> CLibraryConventionsFor(const QString &name);

// Every text is written so that ReadNumber reads it back as the number it shows, whatever the
// data. Where a part of the conventions would make texts that cannot be read back, a form that
// can stands in for it: the ISO code (or, failing that, "\u00a4") for a currency symbol that holds
// a digit, a sign or a parenthesis or is made only of what numbers are written with; "." for a
// decimal mark that is empty or holds a digit or sign; no grouping for a group mark that does, or
// that is the decimal mark; the plain signs for signs that hold digits or a negative sign that is
// only blanks.
void KeepReadable(CLibraryConventions &conventions);

// Whether a currency symbol can be written beside amounts in the Qt locale's layout and read
// back, by the rule of KeepReadable.
bool ReadableSymbol(const QString &symbol, const QLocale &locale);

// Qt's locale named by a POSIX locale name such as "de_DE.UTF-8" or "sr_RS@latin"; "C", "POSIX"
// and "" give the C locale. The modifiers @latin, @cyrillic, @devanagari and @iqtelif (Latin)
// choose that script where Qt has the locale in it; other modifiers change nothing.
QLocale LocaleFromPosixName(const QString &name);
