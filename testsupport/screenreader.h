#pragma once

// What a screen reader is told of a window, as its accessible objects say it.

#include <QAccessible>
#include <QWidget>

// The text of the window's notification, which a screen reader speaks as the result of a button
// (see windowkit/accessibility.h); empty where none has been given.
inline QString Notified(QWidget &window)
{
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(&window);
    for (int i = 0; frame && i < frame->childCount(); ++i)
        if (QAccessibleInterface *child = frame->child(i);
            child && child->role() == QAccessible::Notification)
            return child->text(QAccessible::Name);
    return {};
}

// The objects that label the control for a screen reader, by their object names.
inline QStringList LabelledBy(QWidget *control)
{
    QStringList names;
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(control);
    for (const auto &[label, relation] : spoken->relations(QAccessible::Label))
        names << label->object()->objectName();
    return names;
}
