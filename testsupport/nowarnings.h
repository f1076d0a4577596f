#pragma once

// Any Qt warning fails the running test function; call it from each test class's init(), as
// Qt 6.4 forgets the pattern when a test function ends. A warning a test provokes on purpose is
// declared with QTest::ignoreMessage, which Qt Test checks first.

#include <QRegularExpression>
#include <QTest>

inline void FailOnAnyWarning()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(
        "^(?!"
        // The offscreen platform has no window manager to pass size hints, raising and the like to.
        "This plugin does not support "
        // Qt 6.4 hands the space between two Devanagari words to a font without that script.
        "|\\s*OpenType support missing for .*, script "
        ")")));
}
