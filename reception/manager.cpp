/*
 * Drives one manager run for a channel. Run::go takes the corsalix run marker, waiting through
 * pollUntil if another manager holds it. It reads the queue's highest rowid as a watermark and the
 * program paths registered in allsystem, then runs each existing program with the channel and logs
 * its stderr. It starts plunbera with that watermark only when no program failed and the tree's
 * own import ran. Each step is logged through ログ書込, and label_ gathers the progress text returned
 * in ManagerEnd.
 */
#include "reception/manager.h"

#include "platform/cp932.h"
#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/run_marker.h"
#include "platform/tree_files.h"
#include "platform/value.h"
#include "reception/channel.h"
#include "tables/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <thread>

namespace reception {

namespace {

void toStderr(const QString& line)
{
    std::fprintf(stderr, "corsalix: %s\n", line.toLocal8Bit().constData());
}

// Looks whether done() holds once per pause, for at most limit.
bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit, std::chrono::milliseconds pause)
{
    using Clock = std::chrono::steady_clock;
    // done() is tried before any sleep, so a condition already true returns at once; the limit is
    // checked only after a false look, so limit 20000 ms with pause 1000 ms gives about 21 looks.
    const auto begin = Clock::now();
    while (!done()) {
        if (Clock::now() - begin > limit)
            return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

// Whether two paths name one file: a registered path may reach the tree
// through another link or spelling than the root.
bool sameFile(const QString& a, const QString& b)
{
    // canonicalFilePath is empty when a does not exist, so then only the cleaned spellings are
    // compared; if a exists but b does not, b's canonical path is empty and the result is false.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    if (canonical.isEmpty())
        return QDir::cleanPath(a) == QDir::cleanPath(b);
    return canonical == QFileInfo(b).canonicalFilePath();
}

class Run {
public:
    // arguments.value(0) yields an empty string when there are no arguments, so
    // channelFromArgument gets a value even then.
    Run(const QStringList& arguments, const ManagerLimits& limits)
        : root_(tree::defaultRoot())
        , channel_(channelFromArgument(arguments.value(0)))
        , limits_(limits)
    {
    }

    ManagerEnd go();

private:
    void log(const QString& message)
    {
        // Only the first failed write goes to stderr, naming the log file; later failures stay
        // silent for this Run.
        if (!ログ書込(root_, message) && !logFailed_) {
            logFailed_ = true;
            toStderr(QStringLiteral("cannot write ") + tree::receptionLog(root_));
        }
    }
    QString bracketed() const { return u'[' + channel_.text + u']'; }
    // Takes the manager's run marker, waiting for another manager's run;
    // a marker that cannot be made ends the wait at once.
    RunMarker::Acquisition takeMarker(RunMarker& marker);
    // The reason of a run that keeps the queue, on stderr and in the log.
    void tell(const QString& reason)
    {
        toStderr(reason);
        log(QStringLiteral("corsalix: ") + reason);
    }
    // Ends the run keeping the queue.
    ManagerEnd keepQueue(const QString& reason)
    {
        tell(reason);
        // The abort mark follows the reason; finish then logs the end mark and sets exit code 1.
        log(QStringLiteral("■■受信削除中止") + bracketed());
        return finish(1);
    }
    // Runs one program with the channel; true when it ended with 0.
    bool runProgram(const QString& path, const QString& name, const QStringList& args,
                    std::chrono::milliseconds limit, bool logStart);
    ManagerEnd finish(int exitCode)
    {
        // label_ holds only what go's program loop appended, so it is empty when the run ends
        // before that loop.
        log(QStringLiteral("▲▲▲管理終了") + bracketed());
        return ManagerEnd{exitCode, label_};
    }

    QString root_;
    Channel channel_;
    ManagerLimits limits_;
    QString label_;
    bool logFailed_ = false;
};

// Start and end marks are logged only with logStart, so the cleaner adds none; its stderr lines
// and the failure mark with end.describe() are logged either way.
bool Run::runProgram(const QString& path, const QString& name, const QStringList& args,
                     std::chrono::milliseconds limit, bool logStart)
{
    if (logStart)
        log(QStringLiteral("■■受信PR起動") + path + bracketed());
    const process::Ending end = process::runAndWait(
        path, args, static_cast<int>(limit.count()), QProcessEnvironment::systemEnvironment(), [&](pid_t) {
            if (logStart)
                log(QStringLiteral("■■受信PR終了") + path);
        });
    // Empty lines are dropped and carriage returns removed, so CRLF output gives one clean log
    // line per line.
    const QStringList lines = QString::fromUtf8(end.stderrText).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines)
        log(name + QStringLiteral(": ") + QString(line).remove(u'\r'));
    if (end.succeeded())
        return true;
    log(QStringLiteral("■■受信PR異常") + path + u'[' + end.describe() + u']');
    return false;
}

RunMarker::Acquisition Run::takeMarker(RunMarker& marker)
{
    const QString path = tree::runMarker(root_, QStringLiteral("corsalix"));
    // Only a Held first result leads to the duplicate mark and the wait; the last acquisition is
    // returned, still Held when the other manager outlasts limits_.otherManager.
    RunMarker::Acquisition taken = marker.acquire(path);
    if (taken.outcome != RunMarker::Outcome::Held)
        return taken;
    log(QStringLiteral("▼▼▼管理重複") + bracketed());
    pollUntil(
        [&] {
            taken = marker.acquire(path);
            return taken.outcome != RunMarker::Outcome::Held;
        },
        limits_.otherManager, limits_.pause);
    return taken;
}

ManagerEnd Run::go()
{
    RunMarker marker;
    const RunMarker::Acquisition taken = takeMarker(marker);
    if (taken.outcome == RunMarker::Outcome::Held) {
        toStderr(QStringLiteral("another manager is still running"));
        // Ends with 2 and an empty label, without the end mark that finish logs.
        return ManagerEnd{2, QString()};
    }
    if (taken.outcome == RunMarker::Outcome::CannotMake) {
        // Nothing ran: the queue stays.
        tell(taken.reason);
        return ManagerEnd{1, QString()};
    }
    log(QStringLiteral("☆☆") + channel_.asRead + QStringLiteral("☆☆"));
    log(QStringLiteral("☆☆") + channel_.text + QStringLiteral("☆☆"));
    log(QStringLiteral("▼▼▼管理起動") + bracketed());

    // The highest record number queued now, as its digits: the cleaner
    // deletes up to it, so records queued from here on are deleted by a
    // later run, whether this run imported them or not.
    QString watermark;
    QStringList paths;
    try {
        const TreeFiles files = TreeFiles::atDefaultRoot();
        {
            // The watermark is read inside the same transaction as neverReuseQueueNumbers, as text
            // digits; an empty jyusin gives "0".
            Db queue = files.reception(channel_.number);
            Tx tx(queue);
            schema::neverReuseQueueNumbers(queue);
            watermark = queue.scalar(QStringLiteral(R"(SELECT CAST(ifnull(max(rowid),0) AS TEXT) FROM "jyusin")")).toText();
            tx.commit();
        }
        Db registry = files.allsystem();
        // Entries keep rowid order and are kept even when blank, so each still adds its part to
        // the label.
        Stmt rows(registry, QStringLiteral(R"(SELECT "受信ファイルpafi" FROM "allsystem" ORDER BY rowid)"));
        while (rows.next())
            paths << trimBlanks(rows.value(0).toText());
    } catch (const DbError& e) {
        // Failing here comes before any program runs, so the queue is kept with exit code 1.
        return keepQueue(e.file() + QStringLiteral(": ") + e.message());
    } catch (const DeploymentError& e) {
        return keepQueue(e.message());
    }

    const QString ownImport = tree::receptionImport(root_);
    bool failed = false;
    bool ownImportDone = false;
    for (const QString& path : paths) {
        const QString name = path.isEmpty() ? QString() : tree::programNameFromStoredPath(path);
        bool started = false;
        if (!path.isEmpty()) {
            // A missing file is logged but does not set failed; it holds back the cleaner only
            // when it is the tree's own import.
            if (QFileInfo(path).isFile()) {
                started = true;
                const bool ok = runProgram(path, name, {channel_.text}, limits_.program, true);
                failed = failed || !ok;
                // Only a successful run of the file that is the tree's own import lets the queue
                // be cleaned.
                ownImportDone = ownImportDone || (ok && sameFile(path, ownImport));
            } else {
                log(QStringLiteral("■■受信PR異常") + path + QStringLiteral("[no such file]"));
            }
        }
        // Each entry adds 【name, then ■name】 and the bracketed channel; a named program not
        // started here is waited for, up to limits_.program, between the two halves, and the
        // wait's result is ignored.
        label_ += QStringLiteral("【") + name;
        if (!name.isEmpty() && !started)
            app_kidou(root_, name, limits_);
        label_ += QStringLiteral("■") + name + QStringLiteral("】") + bracketed();
    }
    label_ += QStringLiteral("■DEL") + bracketed();

    // The queue goes only once this system's import has taken it in.
    if (failed)
        return keepQueue(QStringLiteral("a reception program failed; the queue is kept"));
    if (!ownImportDone)
        return keepQueue(QStringLiteral("the import ") + ownImport + QStringLiteral(" did not run; the queue is kept"));
    log(QStringLiteral("■■受信削除処理") + bracketed());
    const QString cleaner = tree::sharedExeDir(root_) + QStringLiteral("/plunbera");
    if (!runProgram(cleaner, QStringLiteral("plunbera"), {channel_.text, watermark}, limits_.cleaner, false)) {
        // A cleaner failure ends with 1 through finish alone, so unlike keepQueue no reason line
        // or abort mark is logged.
        toStderr(QStringLiteral("the cleaner failed; the queue is kept"));
        return finish(1);
    }
    return finish(0);
}

} // namespace

bool ログ書込(const QString& serverRoot, const QString& message)
{
    // The file is opened in append mode on each call, and the 14-digit stamp sits directly before
    // the message with no separator.
    QFile file(tree::receptionLog(serverRoot));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + message;
    const QByteArray bytes = to_cp932(line) + "\r\n";
    return file.write(bytes) == bytes.size() && file.flush();
}

bool app_kidou(const QString& serverRoot, const QString& name, const ManagerLimits& limits)
{
    const QString marker = tree::runMarker(serverRoot, name);
    // True at once when the marker is already free.
    return pollUntil([&] { return !RunMarker::isHeld(marker); }, limits.program, limits.pause);
}

ManagerEnd 処理(const QStringList& arguments, const ManagerLimits& limits)
{
    return Run(arguments, limits).go();
}

} // namespace reception
