#include "shell/exit_backup.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "shell/shared_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("バックアップ");

struct SetFile {
    QString source; // live database
    QString name;   // its name in the set
};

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

// Writes the set into a temporary folder next to the day's folder and moves
// it in only when every file is complete, so a failure keeps the previous
// set. With onlyThese, files of the day's folder outside the set go.
void writeSet(const QString& folder, const std::vector<SetFile>& files, bool onlyThese)
{
    const QFileInfo day(folder);
    QTemporaryDir work(day.absolutePath() + QStringLiteral("/.") + day.fileName() + QStringLiteral(".new-XXXXXX"));
    if (!work.isValid())
        throw DbError(folder, QStringLiteral("cannot create a folder beside it"));
    for (const SetFile& f : files) {
        if (!QFileInfo::exists(f.source))
            throw DbError(f.source, QStringLiteral("missing"));
        exportCopy(f.source, work.path() + u'/' + f.name);
    }

    if (!day.isDir() && !QDir(day.absolutePath()).mkdir(day.fileName()))
        throw DbError(folder, QStringLiteral("cannot create the folder"));
    QStringList names;
    for (const SetFile& f : files) {
        names << f.name;
        const QString to = folder + u'/' + f.name;
        // rename() replaces the old copy in one step.
        if (std::rename(QFile::encodeName(work.path() + u'/' + f.name).constData(), QFile::encodeName(to).constData())
            != 0)
            throw DbError(to, QStringLiteral("cannot move the new copy into place"));
    }
    if (onlyThese) {
        const QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& n : present)
            if (!names.contains(n))
                QFile::remove(folder + u'/' + n);
    }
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

bool tryWriteSet(const QString& folder, const std::vector<SetFile>& files, bool onlyThese)
{
    try {
        writeSet(folder, files, onlyThese);
        return true;
    } catch (const DbError& e) {
        prompt().tell(QStringLiteral("%1 のバックアップを作成できませんでした。前回のバックアップはそのまま残しています。")
                          .arg(fileName(e.file())),
                      kTitle);
        return false;
    }
}

} // namespace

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
        if (tryWriteSet(folder, set, true)) {
            for (size_t i = 0; i < 3; ++i)
                compactInPlace(set[i].source);
        }
    }

    const QString local = tree::programDir(home) + QStringLiteral("/data/bk/") + weekday;
    tryWriteSet(local, {{tree::losysDb(home), QStringLiteral("losys.mdb")}}, false);
}

void バックアップ処理()
{
    run_exit_backup(QDate::currentDate());
}
