// Writing numbers and amounts as text in the regional format.
#include "regionaltext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

QString NumberText(qint32 value)
{
    return QString::number(value);
}

QString NumberText(double value, const QLocale &numbers)
{
    if (value == 0)
        return QStringLiteral("0"); // negative zero too
    QString text = QString::number(value, 'g', 15);
    // The only 15-digit text of a finite value that reads back as infinity.
    if (text.endsWith(u"1.79769313486232e+308"))
        text.replace(QStringLiteral("1.79769313486232e+308"), QStringLiteral("1.79769313486231e+308"));
    text.replace(u'.', numbers.decimalPoint());
    return text;
}

namespace {

// 15 significant digits of the largest double round up past it; the digit below is shown there
// so that a finite value always shows as a finite text.
constexpr std::string_view LargestDigits = "179769313486232";
constexpr std::string_view LargestShownDigits = "179769313486231";
constexpr int LargestExponent = 308;

// An amount as shown: `digits` is the amount times 10^places as a whole number, at least
// places + 1 digits long.
struct ShownAmount
{
    std::string digits;
    bool negative = false;
};

// The amount rounded to `places` decimals as a person rounds its decimal form: taken at 15
// significant digits (what NumberText shows), then halves away from zero. Rounding the binary
// value instead would show 9.95 * 0.5 = 4.97499999... as 4.97. The result stays decimal: a
// double again would bring back binary noise past the 15th digit.
ShownAmount RoundForDisplay(double amount, int places)
{
    ShownAmount shown;
    if (amount != 0) {
        char buffer[40];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(amount),
                                           std::chars_format::scientific, 14);
        const std::string_view text(buffer, written.ptr - buffer); // d.ddddddddddddddde±x
        std::string digits = std::string(1, text[0]) + std::string(text.substr(2, 14));
        // to_chars writes no terminating NUL: the exponent is read within the text written.
        int exponent = 0;
        const std::string_view exponentText = text.substr(text.find('e') + 1);
        std::from_chars(exponentText.data() + (exponentText.front() == '+'),
                        exponentText.data() + exponentText.size(), exponent);
        if (exponent == LargestExponent && digits == LargestDigits)
            digits = LargestShownDigits;

        const int keep = exponent + 1 + places; // digits that stand before the rounding point
        if (keep >= int(digits.size())) {
            shown.digits = digits + std::string(keep - digits.size(), '0');
        } else if (keep >= 0) {
            shown.digits = digits.substr(0, keep);
            if (digits[keep] >= '5') {
                int i = int(shown.digits.size()) - 1;
                for (; i >= 0 && shown.digits[i] == '9'; --i)
                    shown.digits[i] = '0';
                if (i < 0)
                    shown.digits.insert(shown.digits.begin(), '1');
                else
                    ++shown.digits[i];
            }
        }
    }
    shown.digits.erase(0, std::min(shown.digits.find_first_not_of('0'), shown.digits.size()));
    shown.negative = amount < 0 && !shown.digits.empty(); // no "-0.00" and no "($0.00)"
    if (int(shown.digits.size()) < places + 1)
        shown.digits.insert(0, places + 1 - shown.digits.size(), '0');
    return shown;
}

// Stands for the currency symbol while the digits are put in, in case a symbol holds digits.
constexpr char32_t SymbolStandIn = U'\uE000';

// The locale's zero; the others follow it in Unicode.
char32_t ZeroDigit(const QLocale &locale)
{
    const std::u32string zero = locale.zeroDigit().toStdU32String();
    return zero.size() == 1 ? zero.front() : U'0';
}

} // namespace

int CurrencyDecimals(const QLocale &currency)
{
    // The count is not public; read it off an amount the locale writes. A plain symbol keeps
    // a currency symbol that holds the decimal separator ("kr.") out of the way.
    const std::u32string text = currency.toCurrencyString(1.0, QStringLiteral("X")).toStdU32String();
    const std::u32string decimal = currency.decimalPoint().toStdU32String();
    const size_t at = text.rfind(decimal);
    if (decimal.empty() || at == std::u32string::npos)
        return 0;
    const char32_t zero = ZeroDigit(currency);
    int count = 0;
    for (size_t i = at + decimal.size(); i < text.size() && text[i] >= zero && text[i] <= zero + 9; ++i)
        ++count;
    return count;
}

QString CurrencyText(double amount, std::optional<int> decimals, const QLocale &currency)
{
    const int places = decimals ? *decimals : CurrencyDecimals(currency);
    if (!std::isfinite(amount))
        return currency.toCurrencyString(amount, QString(), places);
    const ShownAmount shown = RoundForDisplay(amount, places);

    // The locale writes an amount with as many whole digits and the same sign: its grouping,
    // digits, symbol and negative form. Its digits are then replaced by the shown ones.
    // 1.5 x 10^n keeps its digit count when written, where 10^n may come out as 99...9.
    const int wholeDigits = int(shown.digits.size()) - places;
    const std::string patternText = (shown.negative ? "-1.5e" : "1.5e") + std::to_string(wholeDigits - 1);
    double pattern = 0;
    std::from_chars(patternText.data(), patternText.data() + patternText.size(), pattern);

    QString symbol = currency.currencySymbol(QLocale::CurrencySymbol);
    if (symbol.isEmpty())
        symbol = currency.currencySymbol(QLocale::CurrencyIsoCode);
    const QString standIn = QString::fromUcs4(&SymbolStandIn, 1);
    const std::u32string text = currency.toCurrencyString(pattern, standIn, places).toStdU32String();

    const char32_t zeroDigit = ZeroDigit(currency);
    size_t next = 0;
    std::u32string out;
    for (const char32_t c : text) {
        if (c >= zeroDigit && c <= zeroDigit + 9 && next < shown.digits.size())
            out.push_back(zeroDigit + char32_t(shown.digits[next++] - '0'));
        else if (c == SymbolStandIn)
            out += symbol.toStdU32String();
        else
            out.push_back(c);
    }
    return QString::fromStdU32String(out);
}
