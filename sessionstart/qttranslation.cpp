#include "qttranslation.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTranslator>

bool InstallQtTranslation(const QLocale &locale, const QString &folder)
{
    const QStringList languages = locale.uiLanguages();
    if (languages.isEmpty() || languages.first() == u"C" || languages.first() == u"en"
        || languages.first().startsWith(u"en-"))
        return false;
    // Only Qt Base's texts are in these windows: its catalogue alone, not the whole of Qt's.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    // Qt's Arabic and Hebrew catalogues turn the layout right to left; the windows' own texts
    // are English, laid out left to right.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    return true;
}
