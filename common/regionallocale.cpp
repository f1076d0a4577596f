// The user's regional settings, from the environment as POSIX has them.
#include "regionaltext.h"

QLocale LocaleFromEnvironment(const char *category, const QProcessEnvironment &environment)
{
    for (const QString &variable : {QStringLiteral("LC_ALL"), QString::fromLatin1(category),
                                   QStringLiteral("LANG")}) {
        const QString value = environment.value(variable);
        if (!value.isEmpty())
            return LocaleFromPosixName(value);
    }
    return QLocale::c();
}

QLocale LocaleFromPosixName(const QString &name)
{
    // "de_DE.UTF-8@euro": the codeset and most modifiers do not change the format; a few
    // modifiers name a script ("sr_RS@latin", "uz_UZ@cyrillic", "ks_IN@devanagari").
    const QString base = name.section(u'@', 0, 0).section(u'.', 0, 0);
    if (base.isEmpty() || base == u"C" || base == u"POSIX")
        return QLocale::c();
    const QLocale plain(base);
    static constexpr struct
    {
        QStringView modifier;
        QLocale::Script script;
    } scripts[] = {{u"latin", QLocale::LatinScript},
                   {u"cyrillic", QLocale::CyrillicScript},
                   {u"devanagari", QLocale::DevanagariScript}};
    const QString modifier = name.section(u'@', 1);
    for (const auto &[named, script] : scripts) {
        if (modifier != named)
            continue;
        // Qt falls back to another locale where it has none in that script.
        const QLocale scripted(plain.language(), script, plain.territory());
        if (scripted.language() == plain.language() && scripted.script() == script
            && scripted.territory() == plain.territory())
            return scripted;
    }
    return plain;
}

const QLocale &UserNumberLocale()
{
    static const QLocale locale = LocaleFromEnvironment("LC_NUMERIC", QProcessEnvironment::systemEnvironment());
    return locale;
}

const QLocale &UserCurrencyLocale()
{
    static const QLocale locale = LocaleFromEnvironment("LC_MONETARY", QProcessEnvironment::systemEnvironment());
    return locale;
}
