#include "attendance/save_sequence.h"

#include "platform/deployment.h"
#include "platform/event_wait.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "shell/lock_client.h"
#include "shell/window_wait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

namespace attendance {

namespace {

const QString kManager = QStringLiteral("corsalix");

} // namespace

SaveParts server_save_parts(const SaveOptions& options)
{
    SaveParts parts;
    const auto lockLimit = options.lockLimit;
    parts.lock = [lockLimit] { return acquire_server_lock(lockLimit); };
    parts.unlock = [lockLimit] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        release_server_lock(lockLimit);
    };
    parts.waitEnded = [wait = options.corsalixWait](const QString& program) {
        return wait_window_closed(program, wait) != 1;
    };
    parts.start = [wait = options.corsalixWait](const QString& program, const QProcessEnvironment& env) {
        qint64 pid = 0;
        if (!process::startDetached(program, {}, env, &pid))
            return false;
        // Reopening the month right after the save shows what was saved.
        waitUntil([pid] { return process::hasEnded(pid); }, wait, std::chrono::milliseconds(20),
                  QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    return parts;
}

SaveResult save_records(const std::vector<QueueRecord>& records, const TreeFiles& files, const SaveParts& parts,
                        const std::function<QDateTime()>& clock)
{
    if (!parts.lock())
        return SaveResult::NoLock;
    bool locked = true;
    auto release = [&] {
        if (!locked)
            return;
        locked = false;
        parts.unlock();
    };
    const auto releaseOnExit = qScopeGuard(release);
    // The lock goes back before a box waits for the user: other PCs save
    // meanwhile.
    if (!parts.waitEnded(kManager)) {
        release();
        prompt().tell(QStringLiteral("もう一度、ボタンを押してください"), QStringLiteral("プログラム使用中"),
                      Prompt::Icon::Information);
        return SaveResult::ManagerBusy;
    }
    try {
        Db queue = files.reception(1);
        write_records(queue, records, clock);
    } catch (const DbError& e) {
        release();
        tellFailure(QStringLiteral("出勤データを登録できませんでした。"), e);
        return SaveResult::WriteFailed;
    }
    release();
    const QString program = tree::under(tree::sharedExeDir(files.serverRoot()), kManager);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_WQ_ROOT"), files.serverRoot());
    env.insert(QStringLiteral("VELMORA_WQ_CONFIG"), QFileInfo(deploymentFilePath()).absoluteFilePath());
    if (!parts.start(program, env)) {
        prompt().tell(QStringLiteral("受信プログラム corsalix を起動できませんでした。\n"
                                     "登録したデータは受信待ちのまま残り、corsalix の次の起動で取り込まれます。"),
                      QStringLiteral("起動エラー"), Prompt::Icon::Warning);
        return SaveResult::ManagerNotStarted;
    }
    return SaveResult::Saved;
}

} // namespace attendance
