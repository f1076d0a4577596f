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
    const CLibraryConventions *conventions = numbers.conventions();
    if (!conventions) {
        QString out = QString::fromLatin1(text);
        out.replace(u'.', numbers.locale().decimalPoint());
        return out;
    }
    const std::u32string decimal = conventions->numeric.decimal.toStdU32String();
    std::u32string out;
    for (const char c : text) {
        if (c == '.')
            out += decimal;
        else if (c >= '0' && c <= '9')
            out.push_back(conventions->zeroDigit + char32_t(c - '0'));
        else
            out.push_back(char32_t(c));
    }
    return QString::fromStdU32String(out);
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

// The amount laid out as struct lconv describes: the symbol before or behind, the sign in one
// of five places, a space between symbol, sign and value as sep_by_space says. The space is a
// no-break one so that an amount never breaks across lines.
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

    const CLibraryConventions::Layout &layout =
        negative ? conventions.negative : conventions.positive;
    const std::u32string sign =
        (negative ? conventions.negativeSign : conventions.positiveSign).toStdU32String();
    const std::u32string symbol =
        (conventions.currencySymbol.isEmpty() ? conventions.isoCode : conventions.currencySymbol)
            .toStdU32String();
    const std::u32string space = U"\u00a0";

    // The symbol and the value, and the sign where it stands next to the symbol.
    std::u32string out;
    auto join = [&](const std::u32string &first, const std::u32string &second, bool spaced) {
        if (first.empty() || second.empty())
            return first + second;
        return first + (spaced ? space : std::u32string()) + second;
    };
    const int separation = layout.separation;
    switch (layout.signPosition) {
    case 0: // parentheses around value and symbol
        out = U"("
              + (layout.symbolFirst ? join(symbol, value, separation == 1)
                                    : join(value, symbol, separation == 1))
              + U")";
        break;
    case 1: // sign before value and symbol
    case 2: // sign behind value and symbol
        if (layout.symbolFirst) {
            if (layout.signPosition == 1) // sign and symbol adjacent
                out = join(join(sign, symbol, separation == 2), value, separation == 1);
            else
                out = join(join(symbol, value, separation == 1), sign, separation == 2);
        } else {
            if (layout.signPosition == 1)
                out = join(join(sign, value, separation == 2), symbol, separation == 1);
            else // sign and symbol adjacent
                out = join(join(value, symbol, separation == 1), sign, separation == 2);
        }
        break;
    case 3: // sign right before the symbol
    case 4: // sign right after the symbol
    {
        const std::u32string marked = layout.signPosition == 3
                                          ? join(sign, symbol, separation == 2)
                                          : join(symbol, sign, separation == 2);
        out = layout.symbolFirst ? join(marked, value, separation == 1)
                                 : join(value, marked, separation == 1);
        break;
    }
    }
    return QString::fromStdU32String(out);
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

    QString symbol = currency.currencySymbol(QLocale::CurrencySymbol);
    if (symbol.isEmpty())
        symbol = currency.currencySymbol(QLocale::CurrencyIsoCode);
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
