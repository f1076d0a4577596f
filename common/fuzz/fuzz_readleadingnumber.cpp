// ReadLeadingNumber over any text: it never fails and never gives NaN, and on a plain ASCII
// decimal ([-]digits[.digits][e[-]digits]) it agrees with ReadNumber.
#include "regionaltext.h"

#include <cmath>
#include <cstdlib>

namespace {

// Walks one index through the text, where only the first run of digits is required: "-12.5e-3"
// passes, while "+5" and " 5" do not.
bool PlainDecimal(const QString &text)
{
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype start = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        // An empty run is a failure, which refuses ".5", "5." and "1e".
        return i > start;
    };
    if (i < text.size() && text[i] == u'-')
        ++i;
    if (!digits())
        return false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && text[i] == u'-')
            ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const double value = ReadLeadingNumber(text);
    if (std::isnan(value))
        abort();
    // Other texts may differ: for "12abc" ReadLeadingNumber stops at the letters and gives 12,
    // while ReadNumber gives nothing.
    if (PlainDecimal(text)) {
        const std::optional<double> read = ReadNumber(text, QLocale::c(), QLocale::c());
        // The comparison can be exact because both readers finish in DecimalToDouble; "1e999" is
        // infinity from both, which compares equal.
        if (!read || *read != value)
            abort();
    }
    return 0;
}
