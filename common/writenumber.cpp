// Writing numbers and amounts as text in the regional format.
#include "regionaltext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// The locale's zero; the others follow it in Unicode.
char32_t ZeroDigit(const QLocale &locale)
{
    const std::u32string zero = locale.zeroDigit().toStdU32String();
    return zero.size() == 1 ? zero.front() : U'0';
}

// Numbers take the digits money takes in the same format: one script in both programs.
char32_t ZeroDigit(const RegionalFormat &format)
{
    if (const CLibraryConventions *conventions = format.conventions())
        return conventions->zeroDigit;
    return ZeroDigit(format.locale());
}

// An ASCII number ([-]digits[.digits][e±digits]) in the format's digits and decimal separator.
QString InFormat(std::string_view ascii, const RegionalFormat &format)
{
    const CLibraryConventions *conventions = format.conventions();
    const std::u32string decimal =
        (conventions ? conventions->numeric.decimal : format.locale().decimalPoint())
            .toStdU32String();
    const char32_t zero = ZeroDigit(format);
    std::u32string out;
    for (const char c : ascii) {
        if (c == '.')
            out += decimal;
        else if (c >= '0' && c <= '9')
            out.push_back(zero + char32_t(c - '0'));
        else
            out.push_back(char32_t(c));
    }
    return QString::fromStdU32String(out);
}

} // namespace

QString NumberText(qint32 value, const RegionalFormat &numbers)
{
    return InFormat(std::to_string(value), numbers);
}

QString NumberText(double value, const RegionalFormat &numbers)
{
    std::string text = "0"; // negative zero too
    if (value != 0) {
        // Correctly rounded, as CurrencyText's 15-digit step: an exact tie goes to the even digit.
        char buffer[40];
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
        text.assign(buffer, written.ptr);
        // The only 15-digit text of a finite value that reads back as infinity.
        if (text.ends_with("1.79769313486232e+308"))
            text.replace(text.size() - 21, 21, "1.79769313486231e+308");
    }
    return InFormat(text, numbers);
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

std::u32string InDigits(std::string_view ascii, char32_t zeroDigit)
{
    std::u32string out;
    for (const char c : ascii)
        out.push_back(zeroDigit + char32_t(c - '0'));
    return out;
}

// The whole digits with the group mark where the grouping puts one.
std::u32string Grouped(std::string_view whole, const CLibraryConventions::Marks &marks,
                       char32_t zeroDigit)
{
    std::vector<std::string_view> groups; // from the right
    size_t index = 0;
    while (!whole.empty()) {
        if (marks.grouping.empty() || (index >= marks.grouping.size() && marks.groupingEnds)) {
            groups.push_back(whole);
            break;
        }
        const size_t size = size_t(marks.grouping[std::min(index, marks.grouping.size() - 1)]);
        const size_t take = std::min(size, whole.size());
        groups.push_back(whole.substr(whole.size() - take));
        whole.remove_suffix(take);
        ++index;
    }
    const std::u32string group = marks.group.toStdU32String();
    std::u32string out;
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        if (!out.empty())
            out += group;
        out += InDigits(*g, zeroDigit);
    }
    return out;
}

// The amount laid out as the C library's strfmon lays it out from struct lconv: the symbol
// before or behind, the sign in one of five places, a space between symbol, sign and value as
// sep_by_space says. Two things differ: a positive amount takes no parentheses and no sign that
// reads as a minus, so that it never reads back negative; and a blank strfmon leaves at either
// end beside an empty sign is dropped. The space is a no-break one so that an amount never
// breaks across lines.
QString CLibraryCurrencyText(double amount, int places, const CLibraryConventions &conventions)
{
    std::u32string value;
    bool negative = false;
    if (std::isfinite(amount)) {
        const ShownAmount shown = RoundForDisplay(amount, places);
        const std::string_view digits = shown.digits;
        value = Grouped(digits.substr(0, digits.size() - places), conventions.monetary,
                        conventions.zeroDigit);
        if (places > 0)
            value += conventions.monetary.decimal.toStdU32String()
                     + InDigits(digits.substr(digits.size() - places), conventions.zeroDigit);
        negative = shown.negative;
    } else {
        value = std::isnan(amount) ? U"NaN" : U"\u221e";
        negative = amount < 0;
    }

    // strfmon writes '-' where the locale gives no negative sign.
    const std::u32string minus =
        conventions.negativeSign.isEmpty() ? U"-" : conventions.negativeSign.toStdU32String();
    std::u32string sign = minus;
    if (!negative) {
        sign = conventions.positiveSign.toStdU32String();
        if (sign == minus || sign == U"-" || sign == U"\u2212")
            sign.clear();
    }
    const std::u32string symbol =
        (conventions.currencySymbol.isEmpty() ? conventions.isoCode : conventions.currencySymbol)
            .toStdU32String();
    const char32_t space = U'\u00a0';

    const CLibraryConventions::Layout &layout =
        negative ? conventions.negative : conventions.positive;
    const bool symbolFirst = layout.symbolFirst;
    const int position = layout.signPosition;
    int separation = layout.separation;
    // Where sign and symbol do not stand side by side, there is no space between them to put.
    if (separation == 2
        && (position == 0 || (position == 1 && !symbolFirst) || (position == 2 && symbolFirst)))
        separation = 0;
    const bool parenthesised = position == 0 && negative;

    std::u32string out;
    if (parenthesised)
        out += U'(';
    if (symbolFirst) {
        if (position == 1 || position == 3) {
            out += sign;
            if (separation == 2)
                out += space;
        }
        out += symbol;
        if (position == 4) {
            if (separation == 2)
                out += space;
            out += sign;
        }
        if (separation == 1)
            out += space;
    } else if (position == 1) {
        out += sign;
    }
    out += value;
    if (!symbolFirst) {
        if (position == 3) {
            if (separation == 1)
                out += space;
            out += sign;
        }
        if ((position == 3 && separation == 2) || (position != 3 && separation == 1))
            out += space;
        out += symbol;
        if (position == 4) {
            if (separation == 2)
                out += space;
            out += sign;
        }
    }
    if (position == 2) {
        if (separation == 2)
            out += space;
        out += sign;
    }
    if (parenthesised)
        out += U')';

    const size_t first = out.find_first_not_of(space);
    if (first == std::u32string::npos)
        return QString();
    return QString::fromStdU32String(out.substr(first, out.find_last_not_of(space) - first + 1));
}

} // namespace

QString CurrencyGroupSeparator(const RegionalFormat &format)
{
    if (const CLibraryConventions *conventions = format.conventions())
        return conventions->monetary.group;
    return format.locale().groupSeparator();
}

int CurrencyDecimals(const RegionalFormat &format)
{
    if (const CLibraryConventions *conventions = format.conventions())
        return conventions->decimals;
    if (const SystemCurrency *system = format.systemCurrency())
        return system->decimals;
    const QLocale &currency = format.locale();
    // The count is not public; read it off an amount the locale writes. A plain symbol keeps
    // a currency symbol that holds the decimal separator ("kr.") out of the way.
    const std::u32string text =
        currency.toCurrencyString(1.0, QStringLiteral("X")).toStdU32String();
    const std::u32string decimal = currency.decimalPoint().toStdU32String();
    const size_t at = text.rfind(decimal);
    if (decimal.empty() || at == std::u32string::npos)
        return 0;
    const char32_t zero = ZeroDigit(currency);
    int count = 0;
    for (size_t i = at + decimal.size(); i < text.size() && text[i] >= zero && text[i] <= zero + 9;
         ++i)
        ++count;
    return count;
}

QString CurrencyText(double amount, std::optional<int> decimals, const RegionalFormat &format)
{
    const int places = decimals ? *decimals : CurrencyDecimals(format);
    if (const CLibraryConventions *conventions = format.conventions())
        return CLibraryCurrencyText(amount, places, *conventions);
    const QLocale &currency = format.locale();
    if (!std::isfinite(amount))
        return currency.toCurrencyString(amount, QString(), places);
    const ShownAmount shown = RoundForDisplay(amount, places);

    // The locale writes an amount with as many whole digits and the same sign: its grouping,
    // digits, symbol and negative form. Its digits are then replaced by the shown ones.
    // 1.5 x 10^n keeps its digit count when written, where 10^n may come out as 99...9.
    const int wholeDigits = int(shown.digits.size()) - places;
    const std::string patternText =
        (shown.negative ? "-1.5e" : "1.5e") + std::to_string(wholeDigits - 1);
    double pattern = 0;
    std::from_chars(patternText.data(), patternText.data() + patternText.size(), pattern);

    // Qt's layout, with the system's currency where that replaces Qt's.
    const SystemCurrency *system = format.systemCurrency();
    QString symbol = system ? system->symbol : currency.currencySymbol(QLocale::CurrencySymbol);
    if (symbol.isEmpty())
        symbol = system ? system->isoCode : currency.currencySymbol(QLocale::CurrencyIsoCode);
    const QString standIn = QString::fromUcs4(&SymbolStandIn, 1);
    const std::u32string text =
        currency.toCurrencyString(pattern, standIn, places).toStdU32String();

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
