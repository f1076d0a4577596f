#pragma once

// The keyboard checks both windows share: Return and the keypad's Enter press the focused button.

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <initializer_list>

// One row for each button with Return and one with the keypad's Enter; the columns are button,
// key and modifiers.
inline void AddReturnKeyRows(std::initializer_list<const char *> buttons)
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const char *button : buttons) {
        QTest::addRow("%s Return", button)
            << button << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::addRow("%s keypad Enter", button)
            << button << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
}

// The key on the focused button clicks it once, as Space does, and leaves the focus where it is;
// no button of the window becomes its default, focused or not.
inline void CheckKeyPresses(QWidget &window, QPushButton *pressed, int key,
                            Qt::KeyboardModifiers modifiers)
{
    pressed->setFocus();
    int clicks = 0;
    QObject::connect(pressed, &QPushButton::clicked, [&clicks] { ++clicks; });
    QTest::keyClick(pressed, Qt::Key(key), modifiers);
    QCOMPARE(clicks, 1);
    QCOMPARE(QApplication::focusWidget(), pressed);
    for (const QPushButton *button : window.findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
}
