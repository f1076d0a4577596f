// Reading numbers and amounts from text: ReadNumber in the regional format, ReadLeadingNumber
// the same in every locale.
#include "regionaltext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Texts are compared as code points: some locales write digits outside UTF-16's single units.
using Text32 = std::u32string;
using View32 = std::u32string_view;

// The marks that set the direction of what follows: between digits they show two runs in the
// other order ("١٢٣\u200f٤٥٦" shows as ٤٥٦١٢٣), so they are read only where locales put them,
// around a number, its sign and its symbol.
bool IsDirectionMark(char32_t c)
{
    return c == U'\u061c' || c == U'\u200e' || c == U'\u200f' || (c >= U'\u202a' && c <= U'\u202e')
           || (c >= U'\u2066' && c <= U'\u2069');
}

// Brings typed and written texts to one form: format marks other than direction marks dropped,
// every kind of space made a plain blank, the typographic apostrophe and minus made ASCII. Users
// type the plain forms where a locale writes the typographic ones.
Text32 Fold(const QString &text)
{
    Text32 out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Format:
            if (IsDirectionMark(c))
                break;
            continue;
        case QChar::Separator_Space:
            out.push_back(U' ');
            continue;
        default:
            break;
        }
        if (c == U'\u2019' || c == U'\u2018')
            c = U'\'';
        else if (c == U'\u2212')
            c = U'-';
        out.push_back(c);
    }
    return out;
}

// A sign, symbol or mark of the locale as the reader looks for it: folded, without the direction
// marks a locale puts at its ends ("؜-"), which a typed text need not hold.
Text32 Token(const QString &text)
{
    Text32 token = Fold(text);
    std::erase_if(token, IsDirectionMark);
    return token;
}

bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || IsDirectionMark(c);
}

// Blanks and direction marks around a number, its sign and its symbol.
View32 Trimmed(View32 s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool TakePrefix(View32 &s, View32 token)
{
    if (token.empty() || !s.starts_with(token))
        return false;
    s.remove_prefix(token.size());
    return true;
}

bool TakeSuffix(View32 &s, View32 token)
{
    if (token.empty() || !s.ends_with(token))
        return false;
    s.remove_suffix(token.size());
    return true;
}

// What a reader needs to know of a locale, in folded form.
struct Format
{
    explicit Format(const RegionalFormat &format, bool withCurrency)
    {
        if (const CLibraryConventions *conventions = format.conventions())
            FromCLibrary(*conventions, withCurrency);
        else
            FromQt(format.locale(), withCurrency);
        if (const SystemCurrency *system = format.systemCurrency(); system && withCurrency) {
            symbol = Token(system->symbol);
            isoCode = Token(system->isoCode);
        }
        // Where the locale's decimal separator is on no keyboard key (Arabic's U+066B), the
        // keyboard's '.' and the system's own locale data give '.'.
        if (decimal != U"." && decimal != U"," && group != U".")
            keyboardDecimal.push_back(U'.');
        // A symbol may begin with the ISO code ("MOP$" and "MOP"): try the longer first.
        if (isoCode.size() > symbol.size())
            std::swap(isoCode, symbol);
    }

    void FromQt(const QLocale &locale, bool withCurrency)
    {
        decimal = Token(locale.decimalPoint());
        group = Token(locale.groupSeparator());
        exponent = Token(locale.exponential());
        minus = Token(locale.negativeSign());
        plus = Token(locale.positiveSign());
        if (withCurrency) {
            symbol = Token(locale.currencySymbol(QLocale::CurrencySymbol));
            isoCode = Token(locale.currencySymbol(QLocale::CurrencyIsoCode));
        }
        // Group sizes are not public; read them off grouped numbers the locale writes, written as
        // amounts are. Locales that want a least number of digits in a group merge a short
        // leading one into the next ("1234 567"), so its longest form needs a probe for each
        // length the leading group can have.
        int primaryGroup = 0, secondaryGroup = 0;
        for (const double probe : {1e18, 1e19, 1e20}) {
            const Text32 grouped = Token(locale.toString(probe, 'f', 0));
            std::vector<int> runs{0};
            for (size_t i = 0; i < grouped.size();) {
                if (!group.empty() && View32(grouped).substr(i).starts_with(group)) {
                    runs.push_back(0);
                    i += group.size();
                } else {
                    ++runs.back();
                    ++i;
                }
            }
            if (runs.size() >= 2) {
                primaryGroup = runs.back();
                secondaryGroup = runs.size() >= 3 ? runs[runs.size() - 2] : primaryGroup;
                leadingGroup = std::max({leadingGroup, secondaryGroup, runs.front()});
            }
        }
        if (primaryGroup > 0)
            groups = {primaryGroup, secondaryGroup};
    }

    void FromCLibrary(const CLibraryConventions &conventions, bool withCurrency)
    {
        const CLibraryConventions::Marks &marks =
            withCurrency ? conventions.monetary : conventions.numeric;
        decimal = Token(marks.decimal);
        group = Token(marks.group);
        exponent.assign(1, U'e');
        minus = Token(conventions.negativeSign);
        plus = Token(conventions.positiveSign);
        if (withCurrency) {
            symbol = Token(conventions.currencySymbol);
            isoCode = Token(conventions.isoCode);
        }
        groups = marks.grouping;
        groupingEnds = marks.groupingEnds;
    }

    // Whether digit runs split by group marks (leftmost first) are grouped as the locale groups.
    bool GroupedAsWritten(const std::vector<int> &runs) const
    {
        if (groups.empty())
            return false;
        // From the decimal leftwards: each group its size, the last size repeating unless the
        // grouping ends there.
        const size_t inner = runs.size() - 1;
        for (size_t k = 0; k < inner; ++k) {
            if (k >= groups.size() && groupingEnds)
                return false;
            if (runs[inner - k] != groups[std::min(k, groups.size() - 1)])
                return false;
        }
        // The leftmost group is as long as the grouping says there, or longer where Qt's
        // locale merges a short one into it, or any length past the grouping's end.
        if (groupingEnds && inner >= groups.size())
            return runs.front() >= 1;
        const int longest = std::max(leadingGroup, groups[std::min(inner, groups.size() - 1)]);
        return runs.front() >= 1 && runs.front() <= longest;
    }

    bool TakeSign(View32 &s, bool atFront, bool &negative) const
    {
        auto take = [&](View32 token) {
            return atFront ? TakePrefix(s, token) : TakeSuffix(s, token);
        };
        if (take(minus) || take(U"-")) {
            negative = true;
            return true;
        }
        return take(plus) || take(U"+");
    }

    Text32 decimal, group, exponent, minus, plus;
    Text32 keyboardDecimal; // read as the decimal separator too; empty for none
    Text32 symbol, isoCode; // the longer first
    std::vector<int> groups; // sizes from the decimal leftwards, the last repeating; empty: none
    bool groupingEnds = false; // no groups left of the sizes given
    int leadingGroup = 0; // the longest leftmost group where Qt's locale merges short ones
};

// from_chars reports a number beyond a double's range as an error; readers want the IEEE result,
// infinity or zero with the number's sign. `ascii` is [-]digits[.digits][e[-]digits].
double DecimalToDouble(std::string_view ascii)
{
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error == std::errc() && end == ascii.data() + ascii.size())
        return value;

    const bool negative = ascii.starts_with('-');
    if (negative)
        ascii.remove_prefix(1);
    const size_t e = ascii.find_first_of("eE");
    const std::string_view mantissa = ascii.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = ascii.substr(e + 1);
        const bool negativeExponent = digits.starts_with('-');
        if (negativeExponent || digits.starts_with('+'))
            digits.remove_prefix(1);
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 100'000'000LL);
        if (negativeExponent)
            exponent = -exponent;
    }
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_not_of("0.");
    double result = 0;
    if (first != std::string_view::npos) {
        // The power of ten of the first significant digit, plus one.
        const long long magnitude =
            first < point ? (long long)(point - first) : -(long long)(first - point - 1);
        if (magnitude + exponent > 0)
            result = std::numeric_limits<double>::infinity();
    }
    return negative ? -result : result;
}

// The decimal digits of one script, whichever the first digit of a number is in.
class Digits
{
public:
    int ValueOf(char32_t c)
    {
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            return -1;
        const int value = QChar::digitValue(c);
        if (zero == 0)
            zero = c - char32_t(value);
        return c - char32_t(value) == zero ? value : -1;
    }

private:
    char32_t zero = 0;
};

// Where a number's sign stood.
enum class Sign { None, Before, Behind };

// Digits, group separators where the locale puts them, a decimal separator and an exponent.
std::optional<double> ReadBody(View32 s, const Format &format, bool negative, Sign sign)
{
    std::string ascii = negative ? "-" : "";
    std::vector<int> runs{0};
    bool anyDigit = false;

    size_t i = 0;
    Digits digits;
    auto digitAt = [&](size_t at) { return at < s.size() ? digits.ValueOf(s[at]) : -1; };
    auto tokenAt = [&](size_t at, View32 token) {
        return !token.empty() && s.substr(at).starts_with(token);
    };

    for (; i < s.size(); ++i) {
        const int d = digitAt(i);
        if (d >= 0) {
            ascii.push_back(char('0' + d));
            ++runs.back();
            anyDigit = true;
        } else if (tokenAt(i, format.group) && digitAt(i + format.group.size()) >= 0) {
            runs.push_back(0);
            i += format.group.size() - 1;
        } else {
            break;
        }
    }
    // "19.9" in a locale that groups with '.' is a typing slip, never 199; so is "0.500", where
    // the mark was meant as a decimal point: no grouped number starts with a zero.
    if (runs.size() > 1 && (!format.GroupedAsWritten(runs) || ascii[negative ? 1 : 0] == '0'))
        return std::nullopt;

    const View32 decimal = tokenAt(i, format.decimal)           ? format.decimal
                           : tokenAt(i, format.keyboardDecimal) ? format.keyboardDecimal
                                                                : View32();
    if (!decimal.empty()) {
        i += decimal.size();
        ascii.push_back('.');
        for (int d; (d = digitAt(i)) >= 0; ++i) {
            ascii.push_back(char('0' + d));
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;

    if (i < s.size()) {
        View32 rest = s.substr(i);
        // "1E1-" could be either sign's: a number in exponent form takes its sign in front.
        if (sign == Sign::Behind
            || !(TakePrefix(rest, U"e") || TakePrefix(rest, U"E")
                 || TakePrefix(rest, format.exponent)))
            return std::nullopt;
        // Locales put direction marks around the exponent's sign ("\u200e+\u200e").
        auto skipMarks = [&] {
            while (!rest.empty() && IsDirectionMark(rest.front()))
                rest.remove_prefix(1);
        };
        skipMarks();
        bool negativeExponent = false;
        format.TakeSign(rest, true, negativeExponent);
        skipMarks();
        if (rest.empty())
            return std::nullopt;
        ascii += negativeExponent ? "e-" : "e";
        for (char32_t c : rest) {
            const int d = digits.ValueOf(c);
            if (d < 0)
                return std::nullopt;
            ascii.push_back(char('0' + d));
        }
    }
    return DecimalToDouble(ascii);
}

// Peels a sign, parentheses and (for an amount) the currency from both ends, then reads the rest.
std::optional<double> ReadIn(const Text32 &text, const RegionalFormat &locale, bool asCurrency)
{
    const Format format(locale, asCurrency);
    View32 s = Trimmed(text);
    bool parenthesised = false;
    if (s.size() >= 2 && s.front() == U'(' && s.back() == U')') {
        parenthesised = true;
        s = Trimmed(s.substr(1, s.size() - 2));
    }

    bool negative = false, currencySeen = !asCurrency;
    Sign sign = Sign::None;
    for (;;) {
        if (sign == Sign::None && format.TakeSign(s, true, negative))
            sign = Sign::Before;
        else if (sign == Sign::None && format.TakeSign(s, false, negative))
            sign = Sign::Behind;
        else if (!currencySeen
                 && (TakePrefix(s, format.symbol) || TakeSuffix(s, format.symbol)
                     || TakePrefix(s, format.isoCode) || TakeSuffix(s, format.isoCode)))
            currencySeen = true;
        else
            break;
        s = Trimmed(s);
    }
    if (parenthesised) {
        if (sign != Sign::None)
            return std::nullopt;
        negative = true;
    }
    return ReadBody(s, format, negative, sign);
}

} // namespace

std::optional<double> ReadNumber(const QString &text, const RegionalFormat &numbers,
                                 const RegionalFormat &currency)
{
    const Text32 folded = Fold(text);
    if (auto value = ReadIn(folded, numbers, false))
        return value;
    return ReadIn(folded, currency, true);
}

namespace {

bool HoldsDigit(const Text32 &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char32_t c) { return QChar::category(c) == QChar::Number_DecimalDigit; });
}

// A mark the reader can tell from the digits and signs beside it.
bool ReadableMark(const Text32 &mark)
{
    return !mark.empty() && !HoldsDigit(mark) && mark.find_first_of(U"+-") == Text32::npos;
}

// Whether a currency symbol stands apart from the amount beside it, among the marks and signs
// of its format: it holds no digit, sign or parenthesis, and more than what numbers are written
// with (marks, blanks, an exponent's letter). Then an amount never reads as a plain number, and
// no part of the symbol is read as part of the amount ("1" before "19.90", "e5" after it).
bool ReadableSymbol(const Text32 &symbol, const std::vector<Text32> &marks,
                    const std::vector<Text32> &signs)
{
    if (symbol.empty() || HoldsDigit(symbol) || symbol.find_first_of(U"+-()") != Text32::npos)
        return false;
    for (const Text32 &sign : signs)
        if (!sign.empty() && symbol.find(sign) != Text32::npos)
            return false;
    return std::any_of(symbol.begin(), symbol.end(), [&](char32_t c) {
        if (c == U' ' || c == U'.' || c == U',' || c == U'e' || c == U'E')
            return false;
        return std::none_of(marks.begin(), marks.end(),
                            [c](const Text32 &mark) { return mark.find(c) != Text32::npos; });
    });
}

} // namespace

void KeepReadable(CLibraryConventions &conventions)
{
    std::vector<Text32> marks;
    for (CLibraryConventions::Marks *category : {&conventions.numeric, &conventions.monetary}) {
        if (!ReadableMark(Token(category->decimal)))
            category->decimal = QStringLiteral(".");
        // A group mark equal to the decimal one would take every decimal for a group.
        const Text32 group = Token(category->group);
        if (!ReadableMark(group) || group == Token(category->decimal)) {
            category->group.clear();
            category->grouping.clear();
        }
        marks.push_back(Token(category->decimal));
        marks.push_back(Token(category->group));
    }
    // A sign with a digit would take the digit for itself; a negative sign that is only blanks
    // or marks would read as none. Where the sign is empty, amounts take '-' and nothing.
    if (const Text32 minus = Token(conventions.negativeSign); minus.empty() || HoldsDigit(minus))
        conventions.negativeSign.clear();
    if (HoldsDigit(Token(conventions.positiveSign)))
        conventions.positiveSign.clear();

    const std::vector<Text32> signs{Token(conventions.negativeSign),
                                    Token(conventions.positiveSign)};
    if (!ReadableSymbol(Token(conventions.currencySymbol), marks, signs)) {
        // The ISO code, and where even that cannot stand, the sign of no particular currency.
        conventions.currencySymbol = ReadableSymbol(Token(conventions.isoCode), marks, signs)
                                         ? conventions.isoCode
                                         : QStringLiteral("\u00a4");
    }
}

bool ReadableSymbol(const QString &symbol, const QLocale &locale)
{
    return ReadableSymbol(
        Token(symbol),
        {Token(locale.decimalPoint()), Token(locale.groupSeparator()), Token(locale.exponential())},
        {Token(locale.negativeSign()), Token(locale.positiveSign())});
}

double ReadLeadingNumber(const QString &text)
{
    // Any script's decimal digits count as digits: a window may write its amounts in them.
    std::string s;
    for (const char32_t c : text.toUcs4()) {
        if (c == U' ' || c == U'\t' || c == U'\n')
            continue;
        if (c > 0x7f) {
            if (QChar::category(c) != QChar::Number_DecimalDigit)
                break;
            s.push_back(char('0' + QChar::digitValue(c)));
        } else {
            s.push_back(char(c));
        }
    }

    if (s.size() >= 2 && s[0] == '&'
        && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        double value = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            int d = -1;
            if (std::isdigit((unsigned char)s[i]))
                d = s[i] - '0';
            else if (std::isxdigit((unsigned char)s[i]))
                d = std::tolower((unsigned char)s[i]) - 'a' + 10;
            if (d < 0 || d >= base)
                break;
            value = value * base + d;
        }
        return value;
    }

    auto digitsFrom = [&](size_t i) {
        while (i < s.size() && std::isdigit((unsigned char)s[i]))
            ++i;
        return i;
    };
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    const size_t intEnd = digitsFrom(i);
    size_t end = intEnd;
    if (end < s.size() && s[end] == '.')
        end = digitsFrom(end + 1);
    if (end - i == 0 || (end - i == 1 && s[i] == '.'))
        return 0;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t e = end + 1;
        if (e < s.size() && (s[e] == '-' || s[e] == '+'))
            ++e;
        if (const size_t expEnd = digitsFrom(e); expEnd > e)
            end = expEnd;
    }

    std::string number = s.substr(s[0] == '+' ? 1 : 0, end - (s[0] == '+' ? 1 : 0));
    // from_chars wants a digit before and after the point.
    const size_t point = number.find('.');
    if (point != std::string::npos) {
        if (point == 0 || number[point - 1] == '-')
            number.insert(point, "0");
        const size_t after = number.find('.') + 1;
        if (after == number.size() || !std::isdigit((unsigned char)number[after]))
            number.insert(after, "0");
    }
    return DecimalToDouble(number);
}
