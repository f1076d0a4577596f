// Qt's own font where no desktop gives one: the start sets the application's font in the family
// Qt would draw "Sans Serif" in. Each row is a fontconfig set-up and a language of the test's
// own; "start" as the first argument makes this program the real start, with a window that draws
// the windows' texts in the application's font; "qt" draws them in Qt's own font as Qt alone
// finds it. Both say the family they drew in and leave their picture at DRAWN.
#include "nowarnings.h"
#include "sessionruns.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <string_view>

namespace {

// Texts of both windows, and a figure of each kind they show.
const QString Sample = QStringLiteral(
    "Add 50 HP  EXP NEEDED FOR HP  Select how many months you will buy.\n"
    "Character's Names  ($9.95 per month)  Total Fee: $19.90  0123456789 -1,234.50");

// Says the family `font` is drawn in and leaves the sample drawn in it at DRAWN.
void Report(const QFont &font)
{
    QImage image(900, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, Sample);
    }
    image.save(qEnvironmentVariable("DRAWN"), "PNG");
    std::printf("%s\t%s\n", font.families().join(u',').toUtf8().constData(),
                QFontInfo(font).family().toUtf8().constData());
    std::fflush(stdout);
}

class Probe : public QWidget
{
protected:
    void showEvent(QShowEvent *) override
    {
        Report(QApplication::font());
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

struct Drawn
{
    QString requested, family; // the font's families, and the one Qt drew in
    QImage picture;
};

} // namespace

class OwnFontTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnAnyWarning(); }
    void drawnAsQtDrawsIt_data();
    void drawnAsQtDrawsIt();

private:
    // This program in `mode` under the row's fonts and language.
    std::optional<Drawn> run(const char *mode, const QString &fontConfig, const QString &language);

    QTemporaryDir folder;
};

void OwnFontTest::drawnAsQtDrawsIt_data()
{
    QTest::addColumn<QString>("fontConfig"); // FONTCONFIG_FILE, or none: the machine's
    QTest::addColumn<QString>("language");
    // The family the start sets: Qt's own where none stands in; any that Qt draws in where null.
    QTest::addColumn<QString>("requested");

    const QString dirs = QStringLiteral("<dir>/usr/share/fonts/truetype/dejavu</dir>"
                                        "<dir>/usr/share/fonts/opentype/cantarell</dir>"
                                        "<dir>/usr/share/fonts/opentype/ipafont-gothic</dir>");
    const auto config = [&](const char *name, const QString &aliases) {
        const QString path = folder.filePath(QLatin1String(name) + QStringLiteral(".conf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write((QStringLiteral("<?xml version=\"1.0\"?><fontconfig>") + dirs
                    + QStringLiteral("<cachedir>") + folder.filePath(QStringLiteral("cache"))
                    + QStringLiteral("</cachedir>") + aliases + QStringLiteral("</fontconfig>"))
                       .toUtf8());
        return path;
    };
    const QString desktopFonts = QStringLiteral(PROGRAMS_DIR "/desktopfonts.conf");

    QTest::newRow("the machine's fonts") << QString() << "en_US.UTF-8" << QString();
    const QString none = QStringLiteral("Sans Serif");
    QTest::newRow("the tests' desktop fonts")
        << desktopFonts << "en_US.UTF-8" << QStringLiteral("DejaVu Sans");
    QTest::newRow("the tests' desktop fonts, in Japanese")
        << desktopFonts << "ja_JP.UTF-8" << QStringLiteral("DejaVu Sans");
    // The generic family's fonts in the order the configuration prefers them.
    QTest::newRow("sans-serif preferred as Cantarell")
        << config("cantarell",
                  QStringLiteral("<alias><family>Sans Serif</family>"
                                 "<default><family>sans-serif</family></default></alias>"
                                 "<alias><family>sans-serif</family>"
                                 "<prefer><family>Cantarell</family><family>DejaVu Sans</family>"
                                 "</prefer></alias>"))
        << "en_US.UTF-8" << QStringLiteral("Cantarell");
    // The language above the families the configuration prefers only weakly: the match is the
    // Japanese font, which fontconfig names in Japanese first. The start leaves that to Qt.
    QTest::newRow("Japanese, the font named in Japanese")
        << config("japanese",
                  QStringLiteral("<alias><family>Sans Serif</family>"
                                 "<prefer><family>DejaVu Sans</family><family>IPAGothic</family>"
                                 "</prefer></alias>"))
        << "ja_JP.UTF-8" << none;
    // No family it prefers is installed: only Qt's sorting of every font can tell.
    QTest::newRow("no preferred family installed")
        << config("none",
                  QStringLiteral("<alias><family>Sans Serif</family>"
                                 "<prefer><family>No Such Sans</family></prefer></alias>"))
        << "en_US.UTF-8" << none;
}

// Whatever the start sets, the window draws every text as Qt draws it in its own font.
void OwnFontTest::drawnAsQtDrawsIt()
{
    QFETCH(QString, fontConfig);
    QFETCH(QString, language);
    QFETCH(QString, requested);
    QVERIFY(folder.isValid());
    if (!fontConfig.isNull())
        QVERIFY2(!fontConfig.isEmpty() && QFile::exists(fontConfig), qPrintable(fontConfig));

    const std::optional<Drawn> qt = run("qt", fontConfig, language);
    const std::optional<Drawn> start = run("start", fontConfig, language);
    QVERIFY(qt && start);
    QCOMPARE(qt->requested, QStringLiteral("Sans Serif"));
    if (requested.isNull())
        QVERIFY2(start->requested == qt->family || start->requested == qt->requested,
                 qPrintable(start->requested));
    else
        QCOMPARE(start->requested, requested);
    QCOMPARE(start->family, qt->family);
    QVERIFY(start->picture.size() == qt->picture.size() && !qt->picture.isNull());
    QVERIFY2(start->picture == qt->picture, "the sample is drawn otherwise than Qt draws it");
}

std::optional<Drawn> OwnFontTest::run(const char *mode, const QString &fontConfig,
                                      const QString &language)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "FC_LANG",
                             "FONTCONFIG_FILE", "FONTCONFIG_PATH", "XDG_CURRENT_DESKTOP",
                             "QT_QPA_PLATFORMTHEME", "KDE_SESSION_VERSION"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), language);
    if (!fontConfig.isEmpty())
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
    const QString picture = folder.filePath(QLatin1String(mode) + QStringLiteral(".png"));
    QFile::remove(picture);
    environment.insert(QStringLiteral("DRAWN"), picture);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {QLatin1String(mode)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s ended with %d: %s", mode, process.exitCode(),
                 process.readAllStandardError().constData());
        return std::nullopt;
    }
    const QStringList said = QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(u'\t');
    if (said.size() != 2)
        return std::nullopt;
    return Drawn{said[0], said[1], QImage(picture)};
}

int main(int argc, char *argv[])
{
    if (argc > 1 && std::string_view(argv[1]) == "start")
        return RunProbe<Probe>(argv[0]);
    if (argc > 1 && std::string_view(argv[1]) == "qt") {
        QApplication app(argc, argv);
        Report(QFont(QStringLiteral("Sans Serif"), 9));
        return 0;
    }
    QApplication app(argc, argv);
    OwnFontTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ownfont.moc"
