// ReadNumber over any text in any locale the platform knows, and in locales Qt lacks that take
// the C library's data. The first two bytes choose the locale, the rest is the text in UTF-8.
// Whatever ReadNumber reads, NumberText writes a text that reads back to the same value, and
// CurrencyText an amount that reads back too and shows the digits and sign of the decimal
// reference.
#include "decimalreference.h"
#include "regionaltext.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Qt's locales first, so that a seed's first two bytes keep naming the same one.
QList<RegionalFormat> Formats()
{
    QList<RegionalFormat> formats;
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        formats << locale;
    // Symbols before and behind, signs behind and after the symbol, groups of two and four,
    // no decimals, native digits, numbers and money with different marks; last, two where Qt
    // has only a stand-in.
    for (const char *name :
         {"li_NL.UTF-8", "csb_PL.UTF-8", "yi_US.UTF-8", "pap_AW.UTF-8", "ar_IN.UTF-8",
          "cmn_TW.UTF-8", "aa_ER.UTF-8", "anp_IN.UTF-8", "crh_UA.UTF-8", "aa_DJ", "oc_FR.utf8",
          "wa_BE@euro"}) {
        const RegionalFormat format = FormatFromPosixName(QString::fromLatin1(name));
        if (format.conventions())
            formats << format;
    }
    return formats;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<RegionalFormat> formats = Formats();
    if (size < 2)
        return 0;
    const RegionalFormat &locale = formats[(data[0] << 8 | data[1]) % formats.size()];
    const QString minus =
        locale.conventions() ? locale.conventions()->negativeSign : locale.locale().negativeSign();
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));

    const std::optional<double> value = ReadNumber(text, locale, locale);
    if (!value || !std::isfinite(*value))
        return 0;
    if (std::isnan(*value))
        abort();

    const QString written = NumberText(*value, locale);
    const std::optional<double> again = ReadNumber(written, locale, locale);
    // NumberText keeps 15 significant digits; below the normal range a double has fewer.
    const double tolerance =
        std::fabs(*value) * 1e-14 + 2 * std::numeric_limits<double>::denorm_min();
    if (!again || NumberText(*again, locale) != written || std::fabs(*again - *value) > tolerance)
        abort();

    const QString amount = CurrencyText(*value, 2, locale);
    const std::optional<double> read = ReadNumber(amount, locale, locale);
    if (!read || CurrencyText(*read, 2, locale) != amount
        || std::fabs(*read - *value) > 0.0051 + std::fabs(*value) * 1e-14)
        abort();
    for (int places : {0, 2, 3}) {
        if (DecimalReference::ShownInText(CurrencyText(*value, places, locale), minus)
            != DecimalReference::ShownAmount(*value, places))
            abort();
    }
    return 0;
}
