#pragma once

#include "regionalsettings.h"

#include <QString>

#include <optional>

// Conversions between numbers and the texts a window shows, in the user's regional format.
// Failures come back as an empty optional: ReadNumber's is "not a number", RoundToInt32's is
// "overflow". Each follows the format it is given, Qt's data or the C library's
// (regionalsettings.h).

// Reads the whole text as one number: either as a number of `numbers` or as an amount of
// `currency` (its symbol or ISO code before or behind, a sign or parentheses for negatives).
// Reads back every text NumberText and CurrencyText write. The decimal digits of any script are
// digits in every locale, one script within a number ("१२३" is 123, "1२3" is no number). Too
// large a number gives infinity.
// Where the locale's decimal separator is neither '.' nor ',' (Arabic's U+066B), '.' is read as
// one too, unless the locale groups with it.
std::optional<double> ReadNumber(const QString &text,
                                 const RegionalFormat &numbers = UserNumberLocale(),
                                 const RegionalFormat &currency = UserCurrencyLocale());

// Reads the number at the start of the text and never fails (no number gives 0). Blanks, tabs
// and line feeds are skipped wherever they stand, the decimal digits of any script are digits
// ("١٢" is 12), "." is the decimal point in every locale, and &H / &O start a hexadecimal /
// octal whole number. The same in every locale.
double ReadLeadingNumber(const QString &text);

// Plain digits with an ASCII minus, in the digits CurrencyText writes for the format.
QString NumberText(qint32 value, const RegionalFormat &numbers = UserNumberLocale());

// At most 15 significant digits, correctly rounded (an exact tie to the even digit, as
// CurrencyText's 15-digit form), no trailing zeros, the regional decimal separator, no grouping;
// an exponent form (1e+15) for very large and very small values. The digits are those
// CurrencyText writes for the format, the locale's own ("٦٢٫٥" in Egypt): Qt's where Qt's data is
// used, the C library's where its data is. A finite value always gives a finite text: the
// largest doubles show as 1.79769313486231e+308.
QString NumberText(double value, const RegionalFormat &numbers = UserNumberLocale());

// The amount in the regional currency format, with `decimals` places or the currency's own.
// The digits shown are those of the amount's 15-digit decimal form (0 past the 15th), rounded
// to the places; one that lies exactly halfway rounds away from zero (4.975 shows 4.98), and one
// that rounds to zero shows without a minus. A finite amount always gives a finite text.
QString CurrencyText(double amount, std::optional<int> decimals = std::nullopt,
                     const RegionalFormat &currency = UserCurrencyLocale());

// How many decimals the locale's currency shows by default.
int CurrencyDecimals(const RegionalFormat &currency = UserCurrencyLocale());

// The mark that groups the digits of an amount in the regional currency format.
QString CurrencyGroupSeparator(const RegionalFormat &currency = UserCurrencyLocale());

// Rounds to the nearest integer, halves to the even neighbour; empty outside the 32-bit range.
std::optional<qint32> RoundToInt32(double value);
