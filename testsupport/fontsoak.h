#pragma once

// A window left open while the desktop's font is switched a hundred times, each time laid out and
// drawn anew: it keeps the user's text and focus, grows in proportion, and memory stays flat.

#include "residentmemory.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>

// `window` is shown and exposed, `entry` one of its entries holding the user's text. Restoring the
// font is the caller's part. Fails the running test function through QVERIFY and QCOMPARE.
inline void SwitchFontsAHundredTimes(QWidget &window, QLineEdit &entry)
{
    const QFont before = QApplication::font();
    entry.setFocus();
    const QString typed = entry.text();
    constexpr int Switches = 100, WarmUp = 10;
    // Each of them fits the offscreen screen grown; 8 points keeps the designed size.
    const qreal sizes[] = {9, 10, 11, 8};
    const QSize designed = window.size();
    qint64 warm = 0;
    for (int i = 0; i < Switches + WarmUp; ++i) {
        if (i == WarmUp)
            warm = ResidentKiB();
        QFont font = before;
        font.setPointSizeF(sizes[i % std::size(sizes)]);
        QApplication::setFont(font);
        QVERIFY(QTest::qWaitFor([&] { return window.font() == font; }));
        const qreal scale = std::max<qreal>(1, font.pointSizeF() / 9);
        QVERIFY(std::abs(window.width() - designed.width() * scale) <= 1);
        window.grab(); // drawn in each
    }
    QCOMPARE(entry.text(), typed);
    QCOMPARE(window.focusWidget(), &entry);
    const qint64 end = ResidentKiB();
    qInfo("resident memory after warm-up %lld KiB, after %d switches %lld KiB", warm, Switches,
          end);
    constexpr qint64 MostGrowthKiB = 1024;
    if (MemoryMeasurable)
        QVERIFY2(end - warm < MostGrowthKiB, "memory grew by a MiB or more");
}
