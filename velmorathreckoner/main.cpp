#include "form1.h"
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

// Work the first frame would otherwise wait for, begun before the application object on threads
// of their own and joined when main() returns, so that nothing is torn down under them.
class WarmUp
{
public:
    WarmUp()
    {
        // One malloc arena for the process: what the threads allocate and free lands where the
        // window reuses it, not in arenas of their own that would stay resident beside it.
        mallopt(M_ARENA_MAX, 1);
        // Fontconfig reads its configuration while Qt connects to the display; Qt's own call
        // then finds it loaded. The thread reads numbers in a C locale of its own, as the main
        // thread sets the process's locale meanwhile (QCoreApplication calls setlocale).
        fonts = std::thread([] {
            const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t());
            if (!c)
                return;
            uselocale(c);
            FcInit();
            uselocale(LC_GLOBAL_LOCALE);
            freelocale(c);
        });
        // The X11 platform's libraries, mapped for Qt to find in place; harmless where Qt takes
        // another platform, which only leaves them unused.
        platform = std::thread([] {
            dlopen("libQt6XcbQpa.so.6", RTLD_NOW | RTLD_LOCAL);
            dlopen("libXcursor.so.1", RTLD_NOW | RTLD_LOCAL);
            dlopen(QT_PLUGINS_DIR "/platforminputcontexts/libcomposeplatforminputcontextplugin.so",
                   RTLD_NOW | RTLD_LOCAL);
        });
    }
    ~WarmUp()
    {
        fonts.join();
        platform.join();
    }
    WarmUp(const WarmUp &) = delete;
    WarmUp &operator=(const WarmUp &) = delete;

private:
    std::thread fonts, platform;
};

// How long after the window is shown the work that can wait begins: past the first frame's way
// to the screen (a few milliseconds), and sooner than anyone looks for the icon.
constexpr std::chrono::milliseconds AfterFirstFrame{200};

} // namespace

int main(int argc, char *argv[])
{
    ChooseSessionPlatform(argc, argv);
    WarmUp warmUp;
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmorath.Reckoner"));
    Form1 window;
    window.show();
    // Reading the icon theme's index takes longer than drawing the whole window, and work done
    // as the frame goes to the X server holds it back. Then the memory the start used only for a
    // moment goes back to the system, where the allocator would otherwise keep it.
    QTimer::singleShot(AfterFirstFrame, &window, [&window] {
        window.setWindowIcon(ProgramIcon());
        malloc_trim(0);
    });
    return app.exec();
}
