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

#include <optional>

namespace attendance {

namespace {

const QString kManager = QStringLiteral("corsalix");

const QString kRefusedTitle = QStringLiteral("登録できません");

const QString kStoredMeanwhileText =
    QStringLiteral("この社員のこの月の出勤データは、画面に読み込んだ後に変更されています。\n"
                   "入力した内容は登録していません。社員を選択し直すと登録済みの内容が表示されますので、"
                   "入力し直してから登録してください。");

const QString kQueuedBeforeLead =
    QStringLiteral("この社員のこの月には、前に登録したデータがまだ取り込まれずに残っています。\n");

// What a save refused for waiting records says, by how the manager it
// started for them ended.
QString queuedBeforeText(ManagerRun run)
{
    switch (run) {
    case ManagerRun::Imported:
        return kQueuedBeforeLead
            + QStringLiteral("それを取り込みました。入力した内容は登録していません。社員を選択し直すと"
                             "取り込まれた内容が表示されますので、入力し直してから登録してください。");
    case ManagerRun::StillRunning:
        return kQueuedBeforeLead
            + QStringLiteral("取り込みを始めましたが、まだ実行中です。前のデータは取り込みが終わると自動的に"
                             "登録されます。入力した内容は登録していません。しばらくしてから社員を選択し直すと"
                             "取り込まれた内容が表示されますので、入力し直してから登録してください。");
    case ManagerRun::NotStarted:
        return kQueuedBeforeLead
            + QStringLiteral("受信プログラム corsalix を起動できず、取り込めませんでした。前のデータは受信待ちのまま"
                             "残っています。入力した内容は登録していません。サーバーで corsalix を起動できるように"
                             "直してから、社員を選択し直して登録してください。");
    case ManagerRun::Failed:
        break;
    }
    // It may have stored the earlier days before a later program of its run
    // failed: whether they are in shows once the employee is chosen again.
    return kQueuedBeforeLead
        + QStringLiteral("取り込みを始めましたが、正常に終わりませんでした。入力した内容は登録していません。"
                         "社員を選択し直すと登録済みの内容が表示されます。前のデータが表示されないときは、"
                         "サーバーで corsalix を実行するか、取り込みの不具合を直してから登録してください。");
}

const QString kNotImportedText =
    QStringLiteral("登録したデータの取り込みが、待ち時間のうちに正常に終わりませんでした。\n"
                   "社員を選択し直すと、登録済みの内容が表示されます。まだ取り込まれていないデータは、"
                   "いずれかのＰＣで次に登録したとき、またはサーバーで corsalix を実行したときに取り込まれます。");

// Starts corsalix of the server root on that root with this PC's
// deployment file.
ManagerRun startManager(const TreeFiles& files, const SaveParts& parts)
{
    const QString program = tree::under(tree::sharedExeDir(files.serverRoot()), kManager);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_WQ_ROOT"), files.serverRoot());
    env.insert(QStringLiteral("VELMORA_WQ_CONFIG"), QFileInfo(deploymentFilePath()).absoluteFilePath());
    return parts.start(program, env);
}

void tellNotStarted()
{
    prompt().tell(QStringLiteral("受信プログラム corsalix を起動できませんでした。\n"
                                 "登録したデータは受信待ちのまま残り、corsalix の次の起動で取り込まれます。"),
                  QStringLiteral("起動エラー"), Prompt::Icon::Warning);
}

// Writes the records, unless an earlier save of the target's period waits
// in the queue or the period stored is not the one loaded. The check and the
// write are one step: the queue's write lock is taken before the check and
// given back with the records, so a save that comes meanwhile waits for it
// and then finds these records queued, or once imported, the period
// changed. Throws DbError with nothing written.
//
// The step rests on one rule: only the import writes attendance rows, and it
// commits them before the manager has the cleaner delete their records from
// the queue. So a save holding the queue's lock finds an earlier save's
// records either still queued or stored. The stored period is read only
// under that lock: read before it, an import could commit and the cleaner
// empty the queue in between, and this save would go in over them.
SaveResult writeUnlessOverwriting(const std::vector<QueueRecord>& records, const TreeFiles& files,
                                  const std::function<QDateTime()>& clock, const SaveTarget& target)
{
    Db queue = files.reception(1);
    Db syudata = files.syudata();
    Tx step(queue);
    if (queued_for(queue, target.employee, target.period))
        return SaveResult::QueuedBefore;
    if (stored_fingerprint(syudata, target.employee, target.period) != target.loaded)
        return SaveResult::StoredMeanwhile;
    append_records(queue, records, clock);
    step.commit();
    return SaveResult::Saved;
}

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
        const pid_t child = process::startChild(program, {}, env, nullptr);
        if (child == 0)
            return ManagerRun::NotStarted;
        // The screen shows the month as saved only after an import that
        // ended with 0 within the wait; a later end is not waited for.
        std::optional<process::Ending> end;
        waitUntil([&] { return (end = process::endingOf(child)).has_value(); }, wait, std::chrono::milliseconds(20),
                  QEventLoop::ExcludeUserInputEvents);
        if (!end) {
            process::leaveRunning(child);
            return ManagerRun::StillRunning;
        }
        return end->succeeded() ? ManagerRun::Imported : ManagerRun::Failed;
    };
    return parts;
}

SaveResult save_records(const std::vector<QueueRecord>& records, const TreeFiles& files, const SaveParts& parts,
                        const std::function<QDateTime()>& clock, const SaveTarget& target)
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
    SaveResult written = SaveResult::WriteFailed;
    try {
        written = writeUnlessOverwriting(records, files, clock, target);
    } catch (const DbError& e) {
        release();
        tellFailure(QStringLiteral("出勤データを登録できませんでした。"), e);
        return SaveResult::WriteFailed;
    }
    release();
    if (written == SaveResult::StoredMeanwhile) {
        prompt().tell(kStoredMeanwhileText, kRefusedTitle, Prompt::Icon::Warning);
        return written;
    }
    if (written == SaveResult::QueuedBefore) {
        // Records wait and no manager runs: an earlier import failed, or the
        // save that queued them has yet to start its own. This start is
        // for them; the box says how far it came within the wait.
        prompt().tell(queuedBeforeText(startManager(files, parts)), kRefusedTitle, Prompt::Icon::Warning);
        return written;
    }
    switch (startManager(files, parts)) {
    case ManagerRun::Imported:
        return SaveResult::Saved;
    case ManagerRun::NotStarted:
        tellNotStarted();
        return SaveResult::ManagerNotStarted;
    case ManagerRun::Failed:
    case ManagerRun::StillRunning:
        break;
    }
    prompt().tell(kNotImportedText, QStringLiteral("取り込み未完了"), Prompt::Icon::Warning);
    return SaveResult::NotImported;
}

} // namespace attendance
