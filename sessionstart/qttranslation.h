#pragma once

#include <QLocale>
#include <QString>

// Qt's own texts (an entry's context menu, a message's buttons) in the user's language, from
// Qt's translations (Debian's qt6-translations-l10n) in `folder`; the programs' own texts stay
// as they are. Nothing is loaded where the user's first language is English, in which Qt's texts
// are written, or where no translation is installed. After QApplication, before the window.
// Whether a translation was installed.
bool InstallQtTranslation(const QLocale &locale, const QString &folder);
