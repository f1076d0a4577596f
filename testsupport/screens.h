#pragma once

// A window moved from one screen to another, as a window manager moves it, on the offscreen
// platform's two screens of the test's own (TWO_SCREENS in testsupport/CMakeLists.txt): the first
// at a density of 1, the second at 2 and with less room.

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

inline QScreen *ScreenAt(int index)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return index < screens.size() ? screens[index] : nullptr;
}

// Whether the shown `window` is on `screen` once the platform has said so.
inline bool PutOn(QWidget &window, QScreen *screen)
{
    window.windowHandle()->setScreen(screen);
    window.move(screen->availableGeometry().topLeft());
    return QTest::qWaitFor([&] { return window.screen() == screen; })
           && QTest::qWaitForWindowExposed(&window);
}
