#pragma once

#include "tests/support/waits.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// A run of a program to its end: its exit code (-1 when it did not end by
// itself) and what it printed.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

inline QString installer()
{
    return qEnvironmentVariable("WQ_BIN_DIR") + QStringLiteral("/wq-install");
}

// In a process group of its own, so that a hang ends what the program
// started too (unshare's shell and the installer under it).
inline Run run(const QString& program, const QStringList& args)
{
    const QString name = QFileInfo(program).fileName();
    QProcess p;
    test_waits::startInOwnGroup(p, program, args);
    Run r;
    if (!test_waits::started(p, name) || !test_waits::finished(p, name + QStringLiteral(" to end"))
        || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline Run runInstaller(const QStringList& args)
{
    return run(installer(), args);
}

// The installer's line of a run that ended well.
inline const char* const kInstalledLine = "installation tree: ";
