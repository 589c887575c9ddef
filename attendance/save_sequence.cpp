#include "attendance/save_sequence.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "shell/lock_client.h"
#include "shell/window_wait.h"

#include <QCoreApplication>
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
    parts.start = [](const QString& program, const QProcessEnvironment& env) {
        return process::startDetached(program, {}, env);
    };
    return parts;
}

SaveResult save_records(const std::vector<QueueRecord>& records, const TreeFiles& files, bool standAlone,
                        const SaveParts& parts, const std::function<QDateTime()>& clock)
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
    if (standAlone && !parts.waitEnded(kManager)) {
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
    if (!standAlone)
        return SaveResult::Saved;
    const QString program = tree::under(tree::sharedExeDir(files.serverRoot()), kManager);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_WQ_ROOT"), files.serverRoot());
    if (!parts.start(program, env)) {
        prompt().tell(QStringLiteral("受信プログラム corsalix を起動できませんでした。\n"
                                     "登録したデータは受信待ちのまま残り、corsalix の次の起動で取り込まれます。"),
                      QStringLiteral("起動エラー"), Prompt::Icon::Warning);
        return SaveResult::ManagerNotStarted;
    }
    return SaveResult::Saved;
}

} // namespace attendance
