#pragma once

// sway's view of a process's window: its node in sway's tree (`swaymsg -t get_tree`), where it
// stands and how large it is.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <vector>

// The node of the process's window, asked through the control socket `socket` (SWAYSOCK's where
// empty); empty while sway shows no window of it.
inline QJsonObject SwayWindowOf(qint64 pid, const QString &socket = {})
{
    QStringList arguments = {QStringLiteral("-r"), QStringLiteral("-t"),
                             QStringLiteral("get_tree")};
    if (!socket.isEmpty())
        arguments = QStringList{QStringLiteral("-s"), socket} + arguments;
    QProcess message;
    message.start(QStringLiteral("swaymsg"), arguments);
    if (!message.waitForFinished(10000))
        return {};
    std::vector<QJsonObject> pending = {
        QJsonDocument::fromJson(message.readAllStandardOutput()).object()};
    while (!pending.empty()) {
        const QJsonObject node = pending.back();
        pending.pop_back();
        if (node.value(QStringLiteral("pid")).toInteger() == pid)
            return node;
        for (const char *children : {"nodes", "floating_nodes"})
            for (const QJsonValue child : node.value(QString::fromLatin1(children)).toArray())
                pending.push_back(child.toObject());
    }
    return {};
}
