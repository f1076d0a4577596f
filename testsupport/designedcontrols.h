#pragma once

// The controls a window is designed with, as its tests hold the window to them. Each window test
// defines DesignedControls(), its own window's table.

#include <QList>
#include <QRect>
#include <QString>
#include <QTest>
#include <QtGlobal>

struct DesignedControl
{
    QString name, kind;
    QRect geometry; // pixels: twips / 15
    QString text = {};
    QString parent = QStringLiteral("Form1"); // the window, or the frame that holds the control
};

QList<DesignedControl> DesignedControls();

inline QRect DesignedGeometry(const QString &name)
{
    for (const DesignedControl &control : DesignedControls())
        if (control.name == name)
            return control.geometry;
    qFatal("no control %s", qPrintable(name));
}

inline int DesignedCount(const char *kind)
{
    int count = 0;
    for (const DesignedControl &control : DesignedControls())
        count += control.kind == QLatin1String(kind);
    return count;
}

// A row a designed control, with its name, kind, parent, geometry and text.
inline void AddDesignedControlRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    for (const DesignedControl &control : DesignedControls())
        QTest::newRow(qPrintable(control.name))
            << control.name << control.kind << control.parent << control.geometry << control.text;
}
