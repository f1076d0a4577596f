// The user's regional settings, from the environment as POSIX has them, with Qt's data or the C
// library's.
#include "regionalsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ScriptModifier
{
    QStringView modifier;
    QLocale::Script script;
};

// Tatar's "iqtelif" is its Latin alphabet.
constexpr ScriptModifier ScriptModifiers[] = {{u"latin", QLocale::LatinScript},
                                              {u"cyrillic", QLocale::CyrillicScript},
                                              {u"devanagari", QLocale::DevanagariScript},
                                              {u"iqtelif", QLocale::LatinScript}};

// "de_DE.UTF-8@euro" gives "de_DE"; the codeset does not change the format.
QString BaseName(const QString &name)
{
    return name.section(u'@', 0, 0).section(u'.', 0, 0);
}

bool IsCLocale(const QString &base)
{
    return base.isEmpty() || base == u"C" || base == u"POSIX";
}

const ScriptModifier *ScriptModifierOf(const QString &name)
{
    const QString modifier = name.section(u'@', 1);
    for (const ScriptModifier &entry : ScriptModifiers)
        if (modifier == entry.modifier)
            return &entry;
    return nullptr;
}

// nl_langinfo_l answers in the locale's own codeset, which need not be UTF-8 ("de_DE@euro" is
// ISO 8859-15); mbrtowc converts in the calling thread's locale, set for this thread alone.
QString Decode(const char *bytes, locale_t locale)
{
    const locale_t previous = uselocale(locale);
    std::u32string out;
    std::mbstate_t state{};
    for (size_t left = std::strlen(bytes); left > 0;) {
        wchar_t c;
        const size_t used = std::mbrtowc(&c, bytes, left, &state);
        if (used == 0 || used > left)
            break;
        out.push_back(char32_t(c));
        bytes += used;
        left -= used;
    }
    uselocale(previous);
    return QString::fromStdU32String(out);
}

int Value(nl_item item, locale_t locale)
{
    return *nl_langinfo_l(item, locale);
}

CLibraryConventions::Marks ReadMarks(nl_item decimal, nl_item group, nl_item grouping,
                                     locale_t locale)
{
    CLibraryConventions::Marks marks;
    marks.decimal = Decode(nl_langinfo_l(decimal, locale), locale);
    marks.group = Decode(nl_langinfo_l(group, locale), locale);
    // As struct lconv's grouping: sizes from the right, CHAR_MAX ends the grouping, the last
    // size repeats otherwise.
    for (const char *size = nl_langinfo_l(grouping, locale); *size; ++size) {
        if (*size == CHAR_MAX || *size <= 0) {
            marks.groupingEnds = true;
            break;
        }
        marks.grouping.push_back(*size);
    }
    if (marks.group.isEmpty())
        marks.grouping.clear();
    return marks;
}

CLibraryConventions::Layout ReadLayout(nl_item precedes, nl_item separation, nl_item position,
                                       locale_t locale)
{
    // CHAR_MAX is "not given"; the C library then puts the symbol first, unspaced, sign before.
    CLibraryConventions::Layout layout;
    if (const int value = Value(precedes, locale); value != CHAR_MAX)
        layout.symbolFirst = value != 0;
    if (const int value = Value(separation, locale); value >= 0 && value <= 2)
        layout.separation = value;
    if (const int value = Value(position, locale); value >= 0 && value <= 4)
        layout.signPosition = value;
    return layout;
}

} // namespace

bool QtHasLocale(const QString &name)
{
    const QString base = BaseName(name);
    if (IsCLocale(base))
        return true;
    const QLocale locale = LocaleFromPosixName(name);
    // Qt 6.4 holds some languages with CLDR's root data alone, a stand-in with nothing of the
    // language's own: not its name for itself, nor its marks ("€ 1,234.50" in Occitan, which
    // writes 1 234,50 €). Each of Qt's locales without that name has the stand-in's marks and
    // layout of money.
    if (locale.nativeLanguageName().isEmpty())
        return false;
    if (QLocale::codeToLanguage(base.section(u'_', 0, 0)) != locale.language())
        return false;
    const QString territory = base.section(u'_', 1, 1);
    if (!territory.isEmpty() && QLocale::codeToTerritory(territory) != locale.territory())
        return false;
    const ScriptModifier *script = ScriptModifierOf(name);
    return !script || locale.script() == script->script;
}

std::shared_ptr<const CLibraryConventions> CLibraryConventionsFor(const QString &name)
{
    const QByteArray bytes = name.toLocal8Bit();
    const locale_t locale = newlocale(LC_CTYPE_MASK | LC_NUMERIC_MASK | LC_MONETARY_MASK,
                                      bytes.constData(), locale_t(0));
    if (locale == locale_t(0))
        return {};

    auto conventions = std::make_shared<CLibraryConventions>();
    conventions->numeric = ReadMarks(RADIXCHAR, THOUSEP, GROUPING, locale);
    conventions->monetary = ReadMarks(MON_DECIMAL_POINT, MON_THOUSANDS_SEP, MON_GROUPING, locale);
    conventions->currencySymbol = Decode(nl_langinfo_l(CURRENCY_SYMBOL, locale), locale);
    // "EUR ": the code with the space an international amount puts after it.
    conventions->isoCode = Decode(nl_langinfo_l(INT_CURR_SYMBOL, locale), locale).trimmed();
    conventions->positiveSign = Decode(nl_langinfo_l(POSITIVE_SIGN, locale), locale);
    conventions->negativeSign = Decode(nl_langinfo_l(NEGATIVE_SIGN, locale), locale);
    // CHAR_MAX is "not given": two places, as most currencies have.
    if (const int decimals = Value(FRAC_DIGITS, locale); decimals >= 0 && decimals != CHAR_MAX)
        conventions->decimals = decimals;
    conventions->positive = ReadLayout(P_CS_PRECEDES, P_SEP_BY_SPACE, P_SIGN_POSN, locale);
    conventions->negative = ReadLayout(N_CS_PRECEDES, N_SEP_BY_SPACE, N_SIGN_POSN, locale);

    // The digits are taken only where they run on from the zero, as every Unicode digit set does.
    auto digit = [&](int d) {
        return Decode(nl_langinfo_l(nl_item(_NL_CTYPE_OUTDIGIT0_MB + d), locale), locale)
            .toStdU32String();
    };
    const std::u32string zero = digit(0);
    bool consecutive = zero.size() == 1;
    for (int d = 1; consecutive && d <= 9; ++d)
        consecutive = digit(d) == std::u32string(1, zero.front() + char32_t(d));
    if (consecutive)
        conventions->zeroDigit = zero.front();
    freelocale(locale);
    KeepReadable(*conventions);
    return conventions;
}

namespace {

// ISO 4217's numeric codes have three digits, so the list can never name more than 1000
// currencies; iso-codes 4.15 writes none of its 181 in more than 150 bytes.
constexpr qint64 LargestCurrencyList = 1000 * 256;

// The file's bytes where it is a regular file of at most `limit` bytes; empty otherwise. Nothing
// else is opened (a FIFO would wait for a writer, a device may act on being opened), the size is
// checked again on what was opened, and a file that grows past that size while it is read counts
// as none.
std::optional<QByteArray> ReadRegularFile(const QString &path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    auto fits = [limit](const struct stat &status) {
        return S_ISREG(status.st_mode) && status.st_size <= limit;
    };
    struct stat status;
    if (::stat(name.constData(), &status) != 0 || !fits(status))
        return std::nullopt;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &status) == 0 && fits(status)) {
        // One byte past the size, to tell a file that grew since.
        QByteArray read(status.st_size + 1, Qt::Uninitialized);
        qint64 total = 0;
        while (total < read.size()) {
            const ssize_t got = ::read(fd, read.data() + total, size_t(read.size() - total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            total += got;
        }
        if (total <= status.st_size) {
            read.truncate(total);
            bytes = std::move(read);
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace

QSet<QString> CurrentNationalCurrencies(const QProcessEnvironment &environment)
{
    QString folders = environment.value(QStringLiteral("XDG_DATA_DIRS"));
    if (folders.isEmpty())
        folders = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &folder : folders.split(u':', Qt::SkipEmptyParts)) {
        // Relative folders are not to be used.
        if (!folder.startsWith(u'/'))
            continue;
        const QString path = folder + QStringLiteral("/iso-codes/json/iso_4217.json");
        if (!QFileInfo::exists(path))
            continue;
        // The first folder that holds the list decides, as data in XDG_DATA_DIRS is found.
        QSet<QString> codes;
        const std::optional<QByteArray> bytes = ReadRegularFile(path, LargestCurrencyList);
        if (!bytes)
            return codes;
        // Withdrawn currencies (BYR, VEF) are not in the list. X codes are metals, funds and
        // test codes, no country's money.
        const QJsonArray list = QJsonDocument::fromJson(*bytes)[u"4217"].toArray();
        for (const QJsonValue &entry : list)
            if (const QString code = entry[u"alpha_3"].toString();
                code.size() == 3 && !code.startsWith(u'X'))
                codes.insert(code);
        return codes;
    }
    return {};
}

bool IsCurrentNationalCurrency(const QString &isoCode)
{
    static const QSet<QString> current =
        CurrentNationalCurrencies(QProcessEnvironment::systemEnvironment());
    return current.contains(isoCode);
}

std::shared_ptr<const SystemCurrency> SystemCurrencyFor(const QString &name, const QLocale &qt)
{
    if (IsCLocale(BaseName(name)))
        return {};
    const QByteArray bytes = name.toLocal8Bit();
    const locale_t locale =
        newlocale(LC_CTYPE_MASK | LC_MONETARY_MASK, bytes.constData(), locale_t(0));
    if (locale == locale_t(0))
        return {};
    std::shared_ptr<SystemCurrency> currency;
    // "EUR ": the code with the space an international amount puts after it. ISO 4217 codes are
    // ASCII in every codeset, read without converting: a conversion would load the converter of
    // a codeset such as EUC-JP at every start. The list is read only where the two differ,
    // which few locales do.
    const QString isoCode = QString::fromLatin1(nl_langinfo_l(INT_CURR_SYMBOL, locale)).trimmed();
    if (isoCode != qt.currencySymbol(QLocale::CurrencyIsoCode)
        && IsCurrentNationalCurrency(isoCode)) {
        currency = std::make_shared<SystemCurrency>();
        currency->isoCode = isoCode;
        currency->symbol = Decode(nl_langinfo_l(CURRENCY_SYMBOL, locale), locale);
        // A symbol that would not read back as itself beside Qt's marks and signs.
        if (!ReadableSymbol(currency->symbol, qt))
            currency->symbol = isoCode;
        if (const int decimals = Value(FRAC_DIGITS, locale); decimals >= 0 && decimals != CHAR_MAX)
            currency->decimals = decimals;
    }
    freelocale(locale);
    return currency;
}

RegionalFormat FormatFromPosixName(const QString &name)
{
    RegionalFormat format(LocaleFromPosixName(name));
    if (!QtHasLocale(name))
        format.clib = CLibraryConventionsFor(name);
    else
        format.currency = SystemCurrencyFor(name, format.locale());
    return format;
}

namespace {

QString NameFromEnvironment(const char *category, const QProcessEnvironment &environment)
{
    for (const QString &variable :
         {QStringLiteral("LC_ALL"), QString::fromLatin1(category), QStringLiteral("LANG")}) {
        const QString value = environment.value(variable);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

} // namespace

RegionalFormat FormatFromEnvironment(const char *category, const QProcessEnvironment &environment)
{
    return FormatFromPosixName(NameFromEnvironment(category, environment));
}

QLocale LocaleFromPosixName(const QString &name)
{
    // "de_DE.UTF-8@euro": the codeset and most modifiers do not change the format; a few
    // modifiers name a script ("sr_RS@latin", "uz_UZ@cyrillic", "ks_IN@devanagari").
    const QString base = BaseName(name);
    if (IsCLocale(base))
        return QLocale::c();
    const QLocale plain(base);
    if (const ScriptModifier *script = ScriptModifierOf(name)) {
        // Qt falls back to another locale where it has none in that script.
        const QLocale scripted(plain.language(), script->script, plain.territory());
        if (scripted.language() == plain.language() && scripted.script() == script->script
            && scripted.territory() == plain.territory())
            return scripted;
    }
    return plain;
}

const RegionalFormat &UserNumberLocale()
{
    static const RegionalFormat format =
        FormatFromEnvironment("LC_NUMERIC", QProcessEnvironment::systemEnvironment());
    return format;
}

const RegionalFormat &UserCurrencyLocale()
{
    static const RegionalFormat format =
        FormatFromEnvironment("LC_MONETARY", QProcessEnvironment::systemEnvironment());
    return format;
}
