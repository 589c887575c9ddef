#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace reception {

struct ProgramEnd {
    int exitCode = 0;
    QStringList errors; // the lines for stderr
};

// The run of a reception program that may not run twice at once: work runs
// while the program's run marker below the default root is held. Another
// holder: exit code 2 with busyMessage, and work does not run. A marker that
// cannot be made, or a DbError or DeploymentError out of work: exit code 1
// with its reason.
ProgramEnd run_marked(const QString& program, const QString& busyMessage, const std::function<void(ProgramEnd&)>& work);

} // namespace reception
