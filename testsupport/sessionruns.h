#pragma once

// What the tests of the start in a session share: the start run inside the test program with a
// probe window that reports what it got, a command run to its end, and GNOME's keys set as
// gsettings sets them.

#include "sessionstart.h"

#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <memory>

// The real start, as the fee program, with a `Probe` for its window: what a test program runs
// when its first argument is "probe".
template <typename Probe>
int RunProbe(char *program)
{
    char *argv[] = {program, nullptr};
    return RunProgram(1, argv, {.icon = "rostertally", .desktopFile = "org.velmorath.RosterTally"},
                      []() -> std::unique_ptr<QWidget> { return std::make_unique<Probe>(); });
}

// Whether `program` ran and ended with success.
inline bool Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// GNOME's keys the tests set, each back at its default before a case.
inline const QStringList GnomeKeys{
    QStringLiteral("org.gnome.desktop.interface font-name"),
    QStringLiteral("org.gnome.desktop.interface color-scheme"),
    QStringLiteral("org.gnome.desktop.interface gtk-theme"),
    QStringLiteral("org.gnome.desktop.a11y.interface high-contrast"),
};

// GnomeKeys reset, then each of `settings` ("SCHEMA KEY VALUE") set, with gsettings.
inline bool SetGnomeKeys(const QStringList &settings)
{
    for (const QString &key : GnomeKeys) {
        if (!Run(QStringLiteral("gsettings"),
                 QStringList{QStringLiteral("reset")} + key.split(u' ')))
            return false;
    }
    for (const QString &setting : settings) {
        const QStringList words = setting.split(u' ');
        if (!Run(QStringLiteral("gsettings"),
                 {QStringLiteral("set"), words[0], words[1], words.mid(2).join(u' ')}))
            return false;
    }
    return true;
}
