#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// Programs are started from an argument vector, never through a shell.
namespace process {

// Starts a program that lives on by itself; false when it cannot start.
bool startDetached(const QString& program, const QStringList& args = {},
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// Starts a program and waits up to timeoutMs for it to end. The exit code,
// or nothing when it could not start or was still running (then it is left
// running).
std::optional<int> runAndWait(const QString& program, const QStringList& args, int timeoutMs,
                              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

} // namespace process
