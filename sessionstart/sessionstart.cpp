#include "sessionstart.h"

#include "desktoplook.h"
#include "gnomesettings.h"
#include "qttranslation.h"
#include "sessionplatform.h"
#include "windowicon.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <locale.h>
#include <cstdlib>
#include <malloc.h>
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

// Fontconfig's configuration, read while Qt connects to the display, so that Qt's own call finds
// it loaded; `configured` is set once it is. Where the window will be in Qt's own font, then the
// family that stands for it (`standIn`), while Qt reads every font into its database: Qt's own
// way to that family sorts all of them at the first text. Both shorten the way to the first
// content (bench/README.md, "Each device").
// In a C locale of the thread's own, as QCoreApplication sets the process's locale meanwhile and
// glibc's setlocale is unsafe beside a reader of the global one.
void ReadFontConfiguration(std::promise<void> &configured, std::string *standIn)
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t());
    if (!c) {
        configured.set_value();
        return;
    }
    uselocale(c);
    const bool read = FcInit();
    configured.set_value();
    if (read && standIn)
        *standIn = StandInForQtOwnFamily();
    uselocale(LC_GLOBAL_LOCALE);
    freelocale(c);
}

// How long after the window is shown the work that can wait begins: past the first frame's way
// to the screen (a few milliseconds), and sooner than anyone looks for the icon.
constexpr std::chrono::milliseconds AfterFirstFrame{200};

} // namespace

int RunProgram(int argc, char **argv, const ProgramNames &names,
               std::unique_ptr<QWidget> (*makeWindow)())
{
    // Whatever sets the environment comes before the threads, which read it.
    SessionChoice session = ChooseSessionPlatform(argc, argv);
    if (session.platform == SessionPlatform::NoDisplay)
        return 1;
    // Before QApplication, which takes -platformtheme out of the arguments.
    const bool kde = QtTakesKdeTheme(argc, argv, std::getenv("QT_QPA_PLATFORMTHEME"),
                                     std::getenv("XDG_CURRENT_DESKTOP"),
                                     std::getenv("KDE_SESSION_VERSION"));
    GnomeSettingsReading gnome(argc, argv);
    // Where neither a desktop nor a theme the user named gives a font, Qt gives its own.
    const bool qtOwnFont =
        !kde && !gnome.takesLook()
        && !ThemeIsNamed(argc, argv, std::getenv("QT_QPA_PLATFORMTHEME"));
    std::string standIn;
    std::promise<void> configured;
    std::future<void> fontsConfigured = configured.get_future();
    std::thread fonts(ReadFontConfiguration, std::ref(configured), qtOwnFont ? &standIn : nullptr);
    QApplication app(argc, argv);
    // Qt has its own connection to the X server now.
    session.xServer.reset();
    // Before any widget, which would otherwise be told of the change.
    InstallQtTranslation(QLocale::system(), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt's font database, which any question to it makes, is made once fontconfig has its
    // configuration and beside the stand-in's search (fontconfig is safe to use from two
    // threads); the thread is joined before the window's first text.
    fontsConfigured.wait();
    if (qtOwnFont)
        QFontDatabase::families();
    fonts.join();
    // A theme's font (kdeglobals, GTK's) in a size no desktop offers is no one's choice.
    if (!SizeIsOffered(QApplication::font()))
        QApplication::setFont(QtOwnFont());
    if (const QFont font = WithStandIn(QApplication::font(), standIn);
        !(font == QApplication::font()))
        QApplication::setFont(font);
    // The window fits its texts to the application's font as it is built.
    gnome.follow();
    QGuiApplication::setDesktopFileName(QString::fromLatin1(names.desktopFile));
    const std::unique_ptr<QWidget> window = makeWindow();
    window->show();
    // Reading the icon theme's index takes longer than drawing the whole window, and work done
    // as the frame goes to the X server holds it back. Then the memory the start used only for a
    // moment goes back to the system, where the allocator would otherwise keep it. Both figures:
    // bench/README.md, "Each device".
    const QString icon = QString::fromLatin1(names.icon);
    // The desktop's look is followed from then on too: listening costs a few round trips to
    // the bus.
    QTimer::singleShot(AfterFirstFrame, window.get(), [&window, &gnome, &app, icon, kde] {
        window->setWindowIcon(ProgramIcon(icon));
        if ((gnome.takesLook() || kde) && SessionBusAnswers()) {
            gnome.keepFollowing();
            if (kde)
                FollowKde(&app);
        }
        malloc_trim(0);
    });
    return app.exec();
}
