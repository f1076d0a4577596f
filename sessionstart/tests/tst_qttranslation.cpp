// Qt's own texts in the user's language: the real start run with the user's LANG, LC_MESSAGES and
// LANGUAGE ("probe" as the first argument makes this program the start itself, with a window
// that reports an entry's context menu and a message's button, and ends), and the start's
// reading where Qt's translations are not installed.
#include "nowarnings.h"
#include "qttranslation.h"
#include "sessionruns.h"
#include "sessionstart.h"

#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// What the user reads of Qt's own texts: an entry's context menu, its entries joined by "|", then
// the OK button of a message and the direction of the layout.
QString QtTexts()
{
    QLineEdit entry;
    const std::unique_ptr<QMenu> menu(entry.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    QMessageBox message(QMessageBox::Warning, QStringLiteral("title"), QString(), QMessageBox::Ok);
    return texts.join(u'|') + u'\n' + message.button(QMessageBox::Ok)->text() + u'\n'
           + QLatin1String(QGuiApplication::layoutDirection() == Qt::LeftToRight ? "ltr" : "rtl");
}

class Probe : public QWidget
{
protected:
    void showEvent(QShowEvent *) override
    {
        std::printf("%s\n", QtTexts().toUtf8().constData());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

} // namespace

class QtTranslationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char *language : {"de", "ja", "ar"})
            QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                   + QStringLiteral("/qtbase_%1.qm").arg(QLatin1String(language))),
                     "Qt's translations are not installed (Debian's qt6-translations-l10n)");
    }
    void init() { FailOnAnyWarning(); }
    void followsTheUsersLanguage_data();
    void followsTheUsersLanguage();
    void englishWithoutTranslations_data();
    void englishWithoutTranslations();
};

void QtTranslationTest::followsTheUsersLanguage_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("undo"); // the context menu's first entry, without its shortcut
    QTest::addColumn<QString>("ok");
    const QString german = QStringLiteral("&Rückgängig"), japanese = QStringLiteral("元に戻す(&U)");
    const QString english = QStringLiteral("&Undo");
    QTest::newRow("LANG=de_DE.UTF-8") << QStringList{"LANG=de_DE.UTF-8"} << german << "OK";
    QTest::newRow("LANG=ja_JP.UTF-8") << QStringList{"LANG=ja_JP.UTF-8"} << japanese << "OK";
    QTest::newRow("LC_MESSAGES=de_DE.UTF-8 over LANG=en_US.UTF-8")
        << QStringList{"LANG=en_US.UTF-8", "LC_MESSAGES=de_DE.UTF-8"} << german << "OK";
    QTest::newRow("LANGUAGE=ja over LANG=de_DE.UTF-8")
        << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=ja"} << japanese << "OK";
    QTest::newRow("LANGUAGE=en:de over LANG=de_DE.UTF-8")
        << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=en:de"} << english << "OK";
    // Qt's Arabic catalogue asks for a right-to-left layout; the windows keep theirs.
    QTest::newRow("LANG=ar_EG.UTF-8") << QStringList{"LANG=ar_EG.UTF-8"} << "&تراجع"
                                      << "حسنًا";
    QTest::newRow("LANG=en_US.UTF-8") << QStringList{"LANG=en_US.UTF-8"} << english << "OK";
    QTest::newRow("LANG=C.UTF-8") << QStringList{"LANG=C.UTF-8"} << english << "OK";
}

void QtTranslationTest::followsTheUsersLanguage()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, undo);
    QFETCH(QString, ok);
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        variables.remove(QString::fromLatin1(name));
    for (const QString &variable : environment)
        variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QProcess probe;
    probe.setProcessEnvironment(variables);
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("probe")});
    QVERIFY(probe.waitForFinished(20000));
    QCOMPARE(probe.exitCode(), 0);
    const QStringList got = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(u'\n');
    QCOMPARE(got.size(), 3);
    QCOMPARE(got[0].section(u'|', 0, 0).section(u'\t', 0, 0), undo);
    QCOMPARE(got[1], ok);
    QCOMPARE(got[2], QStringLiteral("ltr"));
}

void QtTranslationTest::englishWithoutTranslations_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("installed"); // Qt's translations there, else an empty folder
    QTest::newRow("German, no translations installed")
        << QLocale(QLocale::German, QLocale::Germany) << false;
    QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates) << true;
    QTest::newRow("English (UK)") << QLocale(QLocale::English, QLocale::UnitedKingdom) << true;
    QTest::newRow("C") << QLocale::c() << true;
}

// Where the user's first language is English, or Qt's translations are not installed, nothing
// is loaded and Qt's texts stay English.
void QtTranslationTest::englishWithoutTranslations()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, installed);
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString folder =
        installed ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : empty.path();
    QVERIFY(!InstallQtTranslation(locale, folder));
    QCOMPARE(QtTexts().section(u'\t', 0, 0), QStringLiteral("&Undo"));
}

int main(int argc, char *argv[])
{
    if (argc > 1 && std::string_view(argv[1]) == "probe")
        return RunProbe<Probe>(argv[0]);
    QApplication app(argc, argv);
    QtTranslationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qttranslation.moc"
