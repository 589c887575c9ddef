#include "shell/exit_backup.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/run_marker.h"
#include "shell/shared_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("バックアップ");

using exit_backup::SetFile;
using exit_backup::Step;

// Another PC is writing a set into the same folder.
struct BackupBusy {};

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// An encrypted copy through sqlcipher_export; the source is only read.
void exportCopy(const QString& source, const QString& target)
{
    const TreeFiles files = treeFiles();
    {
        Db empty = files.file(target, Db::Open::CreateIfMissing);
    }
    Db db = files.file(source);
    db.attach(target, QStringLiteral("bk"), files.key());
    db.execScript(QStringLiteral("SELECT sqlcipher_export('bk')"));
    db.detach(QStringLiteral("bk"));
}

// Work folders beside the day folders: ".<day>.new-XXXXXX" holds a set being
// written, ".<day>.old-XXXXXX" the set it replaces until that is removed.
const QRegularExpression kWorkFolder(QStringLiteral(R"(^\.(.+)\.(new|old)-[A-Za-z0-9]{6}$)"));

QString workFolder(const QFileInfo& day, const char* kind)
{
    return day.absolutePath() + QStringLiteral("/.") + day.fileName() + u'.' + QLatin1String(kind)
        + QStringLiteral("-XXXXXX");
}

bool renamePath(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Subfolders of a replaced set move into the day's folder; they are not
// part of the set.
void keepSubfolders(const QString& from, const QString& day)
{
    for (const QString& sub : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!QFileInfo::exists(day + u'/' + sub))
            renamePath(from + u'/' + sub, day + u'/' + sub);
}

// Leftovers of runs that were killed: a set being written goes; a replaced
// set goes back into place when the day's folder is missing (the kill came
// between the two renames), else it goes after its subfolders.
void sweep(const QString& parent)
{
    const QStringList names = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = kWorkFolder.match(name);
        if (!m.hasMatch())
            continue;
        const QString path = parent + u'/' + name;
        if (m.captured(2) == QLatin1String("old")) {
            const QString day = parent + u'/' + m.captured(1);
            if (!QFileInfo::exists(day) && renamePath(path, day))
                continue;
            keepSubfolders(path, day);
        }
        QDir(path).removeRecursively();
    }
}

// Held from the sweep to the last rename: with it in hand, every work folder
// in the parent is a leftover.
class ParentLock {
public:
    explicit ParentLock(const QString& parent)
    {
        const QString path = parent + QStringLiteral("/.backup.lock");
        if (!QFileInfo(parent).isDir())
            throw DbError(parent, QStringLiteral("the folder does not exist"));
        const RunMarker::Acquisition taken = marker_.acquire(path);
        if (taken.outcome == RunMarker::Outcome::Held)
            throw BackupBusy{};
        if (taken.outcome == RunMarker::Outcome::CannotMake)
            throw DbError(path, taken.reason);
    }

private:
    RunMarker marker_;
};

// A new set in a work folder beside the day's folder.
std::unique_ptr<QTemporaryDir> writeWorkSet(const QFileInfo& day, const std::vector<SetFile>& files)
{
    auto work = std::make_unique<QTemporaryDir>(workFolder(day, "new"));
    if (!work->isValid())
        throw DbError(day.absoluteFilePath(), QStringLiteral("cannot create a folder beside it"));
    for (const SetFile& f : files) {
        if (!QFileInfo::exists(f.source))
            throw DbError(f.source, QStringLiteral("missing"));
        exportCopy(f.source, work->path() + u'/' + f.name);
    }
    return work;
}

// Writes one file of the day's folder: the rest of the folder stays.
void writeFileOfFolder(const QString& folder, const SetFile& file)
{
    const QFileInfo day(folder);
    ParentLock lock(day.absolutePath());
    sweep(day.absolutePath());
    const auto work = writeWorkSet(day, {file});
    if (!day.isDir() && !QDir(day.absolutePath()).mkdir(day.fileName()))
        throw DbError(folder, QStringLiteral("cannot create the folder"));
    const QString to = folder + u'/' + file.name;
    // rename() replaces the old copy in one step.
    if (!renamePath(work->path() + u'/' + file.name, to))
        throw DbError(to, QStringLiteral("cannot move the new copy into place"));
}

bool tryWrite(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const DbError& e) {
        prompt().tell(QStringLiteral("%1 のバックアップを作成できませんでした。前回のバックアップはそのまま残しています。")
                          .arg(fileName(e.file())),
                      kTitle);
    } catch (const BackupBusy&) {
        prompt().tell(QStringLiteral("別の端末がバックアップ中のため、バックアップを作成できませんでした。"
                                     "前回のバックアップはそのまま残しています。"),
                      kTitle);
    }
    return false;
}

// VACUUM rewrites the live file in place; a file in use is left as it is.
void compactInPlace(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    try {
        Db db = treeFiles().file(path);
        db.execScript(QStringLiteral("VACUUM"));
    } catch (const DbError&) {
        prompt().tell(QStringLiteral("%1 は使用中のため最適化しませんでした。").arg(fileName(path)), kTitle);
    }
}

} // namespace

namespace exit_backup {

void writeDaySet(const QString& folder, const std::vector<SetFile>& files, const std::function<void(Step)>& reached)
{
    const auto at = [&](Step step) {
        if (reached)
            reached(step);
    };
    const QFileInfo day(folder);
    ParentLock lock(day.absolutePath());
    sweep(day.absolutePath());
    const auto work = writeWorkSet(day, files);
    at(Step::SetWritten);

    // The day's folder changes by renames only: it always holds one whole set.
    std::optional<QString> aside;
    if (day.exists()) {
        QTemporaryDir place(workFolder(day, "old")); // an empty folder that the rename replaces
        if (!place.isValid())
            throw DbError(folder, QStringLiteral("cannot create a folder beside it"));
        place.setAutoRemove(false);
        if (!renamePath(folder, place.path())) {
            QDir().rmdir(place.path());
            throw DbError(folder, QStringLiteral("cannot move the previous set aside"));
        }
        aside = place.path();
        at(Step::OldSetAside);
    }
    if (!renamePath(work->path(), folder)) {
        if (aside)
            renamePath(*aside, folder);
        throw DbError(folder, QStringLiteral("cannot move the new set into place"));
    }
    work->setAutoRemove(false);
    at(Step::NewSetInPlace);
    if (aside) {
        keepSubfolders(*aside, folder);
        QDir(*aside).removeRecursively();
    }
}

} // namespace exit_backup

int backup_weekday_number(const QDate& day)
{
    return day.dayOfWeek() % 7 + 1; // Qt counts Monday 1 .. Sunday 7
}

void run_exit_backup(const QDate& today)
{
    const SharedState& s = shared();
    // Both sets lie under the default root, whatever the configured roots.
    const QString home = tree::defaultRoot();
    const QString weekday = QString::number(backup_weekday_number(today));

    if ((s.server_mode == 0 || s.server_mode == 1)
        && prompt().ask(QStringLiteral("バックアップしますか？"), kTitle)) {
        const std::vector<SetFile> set = {
            {tree::syudataDb(s.server_root), QStringLiteral("syudata.mdb")},
            {tree::comsysDb(s.server_root), QStringLiteral("comsys.mdb")},
            {tree::allsystemDb(s.server_root), QStringLiteral("allsystem.mdb")},
            {tree::losysDb(s.server_root), QStringLiteral("losys.mdb")},
        };
        const QString folder = tree::under(home, QStringLiteral("comdata/data/bk/") + weekday);
        // Compact only what has just been backed up.
        if (tryWrite([&] { exit_backup::writeDaySet(folder, set); })) {
            for (size_t i = 0; i < 3; ++i)
                compactInPlace(set[i].source);
        }
    }

    const QString local = tree::programDir(home) + QStringLiteral("/data/bk/") + weekday;
    tryWrite([&] { writeFileOfFolder(local, {tree::losysDb(home), QStringLiteral("losys.mdb")}); });
}

void バックアップ処理()
{
    run_exit_backup(QDate::currentDate());
}
