#include "platform/process.h"

#include <QProcess>

namespace process {

bool startDetached(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
}

std::optional<int> runAndWait(const QString& program, const QStringList& args, int timeoutMs,
                              const QProcessEnvironment& env)
{
    auto* p = new QProcess;
    p->setProgram(program);
    p->setArguments(args);
    p->setProcessEnvironment(env);
    p->setStandardInputFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted()) {
        delete p;
        return std::nullopt;
    }
    if (!p->waitForFinished(timeoutMs)) {
        // Still running: let it go on and forget it.
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return std::nullopt;
    }
    const std::optional<int> code = p->exitStatus() == QProcess::NormalExit ? std::optional<int>(p->exitCode())
                                                                            : std::nullopt;
    delete p;
    return code;
}

} // namespace process
