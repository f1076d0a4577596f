#pragma once

// What an amount must show, worked out apart from the library: the double's exact value from
// its bits, in schoolbook decimal arithmetic, rounded to 15 significant digits (halves to even,
// as a correctly rounded %.15g) and then to the shown places, halves away from zero. It uses no
// to_chars, printf, Qt or code of the library under test, so a fault there cannot hide here.

#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace DecimalReference {

// The shown amount times 10^places as a whole number (at least places + 1 digits, no other
// leading zero), and whether it shows as negative.
struct Shown
{
    std::string digits;
    bool negative = false;
    bool operator==(const Shown &) const = default;
};

namespace Detail {

// Decimal digits, least significant first.
using Digits = std::vector<std::uint8_t>;

inline void MultiplyBy(Digits &n, std::uint64_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint8_t &d : n) {
        const std::uint64_t v = d * factor + carry;
        d = std::uint8_t(v % 10);
        carry = v / 10;
    }
    for (; carry; carry /= 10)
        n.push_back(std::uint8_t(carry % 10));
}

inline void MultiplyByPower(Digits &n, std::uint64_t base, int exponent)
{
    // Chunks small enough that a digit times the factor plus the carry fits in 64 bits.
    const int chunk = base == 2 ? 28 : 12;
    for (; exponent > 0; exponent -= chunk) {
        std::uint64_t factor = 1;
        for (int i = 0; i < std::min(exponent, chunk); ++i)
            factor *= base;
        MultiplyBy(n, factor);
    }
}

// Most significant first, without leading zeros ("" for zero).
inline std::string Text(const Digits &n)
{
    std::string s;
    for (auto it = n.rbegin(); it != n.rend(); ++it)
        if (!s.empty() || *it)
            s.push_back(char('0' + *it));
    return s;
}

// Adds one unit in the last place of a digit text.
inline std::string Incremented(std::string s)
{
    int i = int(s.size()) - 1;
    for (; i >= 0 && s[i] == '9'; --i)
        s[i] = '0';
    if (i < 0)
        s.insert(s.begin(), '1');
    else
        ++s[i];
    return s;
}

} // namespace Detail

// |value| exactly, as digits and a power of ten: |value| = digits x 10^exponent.
inline std::pair<std::string, int> ExactDecimal(double value)
{
    using namespace Detail;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = int((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    int binaryExponent = biased == 0 ? -1074 : biased - 1075;
    if (biased != 0)
        mantissa |= std::uint64_t(1) << 52;

    Digits n;
    for (std::uint64_t m = mantissa; m; m /= 10)
        n.push_back(std::uint8_t(m % 10));
    if (binaryExponent >= 0) {
        MultiplyByPower(n, 2, binaryExponent);
        return {Text(n), 0};
    }
    // m / 2^k = m x 5^k / 10^k
    MultiplyByPower(n, 5, -binaryExponent);
    return {Text(n), binaryExponent};
}

// A finite amount as it must show with `places` decimals.
inline Shown ShownAmount(double amount, int places)
{
    using Detail::Incremented;
    auto [digits, exponent] = ExactDecimal(amount);

    // 15 significant digits, an exact half to the even neighbour.
    if (digits.size() > 15) {
        const std::string rest = digits.substr(15);
        std::string kept = digits.substr(0, 15);
        exponent += int(rest.size());
        const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
        const bool up =
            rest[0] > '5' || (rest[0] == '5' && !half) || (half && (kept.back() - '0') % 2);
        digits = up ? Incremented(kept) : kept;
    }
    // The 15-digit form of the largest doubles lies past them; they show the one just below.
    if (exponent + int(digits.size()) == 309 && digits.substr(0, 15) == "179769313486232")
        digits.replace(0, 15, "179769313486231");

    // Then to the shown places, halves away from zero.
    std::string whole;
    const int shift = exponent + places;
    if (shift >= 0) {
        whole = digits + std::string(size_t(shift), '0');
    } else if (-shift <= int(digits.size())) {
        const size_t keep = digits.size() - size_t(-shift);
        whole = digits.substr(0, keep);
        if (digits[keep] >= '5')
            whole = Incremented(whole.empty() ? std::string("0") : whole);
    }
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    Shown shown;
    shown.negative = std::signbit(amount) && !whole.empty();
    if (int(whole.size()) < places + 1)
        whole.insert(0, size_t(places + 1 - int(whole.size())), '0');
    shown.digits = whole;
    return shown;
}

// What a written amount shows: its digits in order, in any script, and whether it carries a
// minus or parentheses. Currency symbols hold no digits in any locale Qt 6.4 knows.
inline Shown ShownInText(const QString &text, const QString &localeMinus)
{
    Shown shown;
    for (const char32_t c : text.toStdU32String()) {
        if (QChar::isDigit(c))
            shown.digits.push_back(char('0' + QChar::digitValue(c)));
        else if (c == U'(' || c == U'-' || c == U'\u2212')
            shown.negative = true;
    }
    if (!localeMinus.isEmpty() && text.contains(localeMinus))
        shown.negative = true;
    return shown;
}

} // namespace DecimalReference
