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
    QStringLiteral("この社員のこの月の出勤データは、画面に読み込んだ後に他のＰＣで登録されました。\n"
                   "入力した内容は登録していません。社員を選択し直すと登録済みの内容が表示されますので、"
                   "入力し直してから登録してください。");

const QString kQueuedBeforeText =
    QStringLiteral("この社員のこの月には、前に登録したデータがまだ取り込まれずに残っています。\n"
                   "取り込みを始めました。入力した内容は登録していません。取り込まれた後に社員を選択し直すと"
                   "登録済みの内容が表示されますので、入力し直してから登録してください。");

const QString kNotImportedText =
    QStringLiteral("登録したデータは受信待ちのまま残り、まだ出勤データに取り込まれていません。\n"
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
// in the queue or the period stored is not the one loaded. Throws DbError
// with nothing written.
SaveResult writeUnlessOverwriting(const std::vector<QueueRecord>& records, const TreeFiles& files, Db& syudata,
                                  const std::function<QDateTime()>& clock, const SaveTarget& target)
{
    Db queue = files.reception(1);
    if (queued_for(queue, target.employee, target.period))
        return SaveResult::QueuedBefore;
    if (stored_fingerprint(syudata, target.employee, target.period) != target.loaded)
        return SaveResult::StoredMeanwhile;
    write_records(queue, records, clock);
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
        // Reopening the month right after the save shows what was saved.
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
                        const std::function<QDateTime()>& clock, SaveTarget& target)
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
    std::optional<Db> syudata; // open until the fingerprint after the import
    try {
        syudata.emplace(files.syudata());
        written = writeUnlessOverwriting(records, files, *syudata, clock, target);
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
        // save that queued them has yet to start its own. Either way this
        // start brings them in.
        if (startManager(files, parts) == ManagerRun::NotStarted)
            tellNotStarted();
        prompt().tell(kQueuedBeforeText, kRefusedTitle, Prompt::Icon::Warning);
        return written;
    }
    switch (startManager(files, parts)) {
    case ManagerRun::Imported:
        break;
    case ManagerRun::NotStarted:
        tellNotStarted();
        return SaveResult::ManagerNotStarted;
    case ManagerRun::Failed:
    case ManagerRun::StillRunning:
        prompt().tell(kNotImportedText, QStringLiteral("取り込み未完了"), Prompt::Icon::Warning);
        return SaveResult::NotImported;
    }
    try {
        target.loaded = stored_fingerprint(*syudata, target.employee, target.period);
    } catch (const DbError&) {
        // The next save finds the fingerprint changed and is refused.
        target.loaded = {};
    }
    return SaveResult::Saved;
}

} // namespace attendance
