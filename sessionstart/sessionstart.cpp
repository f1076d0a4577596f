#include "sessionstart.h"

#include "gnomesettings.h"
#include "sessionplatform.h"
#include "windowicon.h"

#include <QApplication>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>
#include <locale.h>
#include <malloc.h>
#include <chrono>
#include <thread>

namespace {

// Fontconfig's configuration, read while Qt connects to the display; Qt's own call then finds it
// loaded. The first content came at 0.963 (0.950 to 1.012) times the time of a build without
// it on two cores for the boost program, 0.945 (0.922 to 0.999) for the fee program (bench/run
// 40, seed 2502: median and 95% interval of the rounds).
// In a C locale of the thread's own, as QCoreApplication sets the process's locale meanwhile and
// glibc's setlocale is unsafe beside a reader of the global one.
void ReadFontConfiguration()
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t());
    if (!c)
        return;
    uselocale(c);
    FcInit();
    uselocale(LC_GLOBAL_LOCALE);
    freelocale(c);
}

// The X11 platform's libraries, mapped for Qt to find in place; where Qt takes another platform
// they are only left unused. The first content came at 0.943 (0.863 to 0.980) times the time of
// a build without it on 15 cores for the boost program, 0.957 (0.928 to 0.984) for the fee
// program (bench/run 40, seed 2601: median and 95% interval of the rounds).
void MapPlatformLibraries()
{
    dlopen("libQt6XcbQpa.so.6", RTLD_NOW | RTLD_LOCAL);
    dlopen("libXcursor.so.1", RTLD_NOW | RTLD_LOCAL);
    dlopen(QT_PLUGINS_DIR "/platforminputcontexts/libcomposeplatforminputcontextplugin.so",
           RTLD_NOW | RTLD_LOCAL);
}

// How long after the window is shown the work that can wait begins: past the first frame's way
// to the screen (a few milliseconds), and sooner than anyone looks for the icon.
constexpr std::chrono::milliseconds AfterFirstFrame{200};

} // namespace

int RunProgram(int argc, char **argv, const ProgramNames &names,
               std::unique_ptr<QWidget> (*makeWindow)())
{
    // Whatever sets the environment comes before the threads, which read it.
    ChooseSessionPlatform(argc, argv);
    // One malloc arena: what the threads allocate and free lands where the window reuses it, not
    // in arenas of their own that would stay resident beside it: 0.04 to 0.08 MiB less private
    // memory on two cores and on 15 (bench/run 40, seeds 2502, 2501).
    mallopt(M_ARENA_MAX, 1);
    GnomeSettingsReading gnome(argc, argv);
    std::thread fonts(ReadFontConfiguration);
    std::thread platform(MapPlatformLibraries);
    QApplication app(argc, argv);
    // Joined before the window's first text: from here on only this thread uses fontconfig.
    fonts.join();
    platform.join();
    // The window fits its texts to the application's font as it is built.
    gnome.follow();
    QGuiApplication::setDesktopFileName(QString::fromLatin1(names.desktopFile));
    const std::unique_ptr<QWidget> window = makeWindow();
    window->show();
    // Reading the icon theme's index takes longer than drawing the whole window, and work done
    // as the frame goes to the X server holds it back: the first content came at 0.819 to 0.838
    // times the time of a build that sets the icon before show(), on two cores. Then the memory
    // the start used only for a moment goes back to the system, where the allocator would
    // otherwise keep it: 0.56 to 0.66 MiB less private memory (bench/run 40, seed 1802: mean and
    // 95% interval of the rounds).
    const QString icon = QString::fromLatin1(names.icon);
    QTimer::singleShot(AfterFirstFrame, window.get(), [&window, icon] {
        window->setWindowIcon(ProgramIcon(icon));
        malloc_trim(0);
    });
    return app.exec();
}
