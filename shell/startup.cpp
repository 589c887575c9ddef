#include "shell/startup.h"

#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "shell/shared_state.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include <sys/vfs.h>

namespace {

const QString kAppTitle = QStringLiteral("ridavi");

// Mounts whose files live on another machine (statfs f_type).
bool onNetworkFileSystem(const QString& path)
{
    QFileInfo fi(path);
    // An unmounted share point may not exist: ask its nearest folder.
    while (!fi.exists() && !fi.isRoot() && fi.absolutePath() != fi.absoluteFilePath())
        fi = QFileInfo(fi.absolutePath());
    struct statfs st {};
    if (::statfs(QFile::encodeName(fi.absoluteFilePath()).constData(), &st) != 0)
        return false;
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x0187:     // autofs
    case 0x01021997: // 9p
    case 0x5346414F: // AFS
    case 0x65735546: // FUSE (sshfs and the like)
        return true;
    default:
        return false;
    }
}

class MountedShare : public ShareConnection {
public:
    bool connect(const QString& root, const QString&, const QString&) override
    {
        return QFileInfo(QDir(root).filePath(QStringLiteral("comdata"))).isDir();
    }
};

ShareConnection* g_share = nullptr;

} // namespace

StartupFailure::StartupFailure(const QString& file, const QString& message)
    : std::runtime_error((file + QStringLiteral(": ") + message).toStdString())
    , file_(file)
    , message_(message)
{
}

ShareConnection& shareConnection()
{
    static MountedShare system;
    return g_share ? *g_share : system;
}

void setShareConnection(ShareConnection* c)
{
    g_share = c;
}

bool is_network_root(const QString& root)
{
    if (root.contains(QStringLiteral("\\\\")) || root.startsWith(QStringLiteral("//")))
        return true;
    return onNetworkFileSystem(root);
}

bool connect_server_share(const QString& root, QString user, QString password)
{
    while (!shareConnection().connect(root, user, password)) {
        if (prompt().okCancel(QStringLiteral("メインＰＣを起動してください。"), kAppTitle))
            return false;
        user = prompt().input(QStringLiteral("windowsアカウントを入力してください"), kAppTitle).value_or(QString());
        password = prompt().inputMasked(QStringLiteral("Windowsパスワードトを入力してください"), kAppTitle)
                       .value_or(QString());
    }
    return true;
}

void load_era_arrays(Db& comsys)
{
    if (!comsys.hasTable(QStringLiteral("waseihen")))
        throw StartupFailure(comsys.path(), QStringLiteral("和暦の表（waseihen）がありません。"));
    SharedState& s = shared();
    for (int i = 0; i < 6; ++i) {
        s.era_start[i] = Value();
        s.era_end[i] = Value();
        s.era_name[i] = Value();
        s.era_offset[i] = Value();
    }
    Stmt rows(comsys, QStringLiteral(R"(SELECT "元号名","開始日","終了日","差年" FROM "waseihen" ORDER BY rowid DESC LIMIT 6)"));
    for (int i = 0; i < 6 && rows.next(); ++i) {
        s.era_name[i] = Value(rows.value(0).toText());
        s.era_start[i] = Value(rows.value(1).toNumber());
        s.era_end[i] = Value(rows.value(2).toNumber());
        s.era_offset[i] = Value(rows.value(3).toNumber());
    }
}

QString reception_import_path()
{
    return tree::programExeDir(tree::defaultRoot()) + QStringLiteral("/dravinet");
}

bool 初期セットアップ()
{
    const SharedState& s = shared();
    const QString importPath = reception_import_path();
    Db db(tree::allsystemDb(s.server_root), deployment().databasePassword);
    Tx tx(db);
    struct Row {
        Value rowid;
        QString code, revision, path;
    };
    std::optional<Row> own;
    {
        Stmt rows(db, QStringLiteral(R"(SELECT rowid,"製品番号","バージョン","受信ファイルpafi" FROM "allsystem" ORDER BY rowid)"));
        const QString letter = s.edition_code.left(1);
        while (!own && rows.next())
            if (rows.value(1).toText().left(1) == letter)
                own = Row{rows.value(0), rows.value(1).toText(), rows.value(2).toText(), rows.value(3).toText()};
    }
    if (!own) {
        db.exec(QStringLiteral(R"(INSERT INTO "allsystem" ("製品番号","バージョン","受信ファイルpafi","個別dataファイル") VALUES (?,?,?,?))"),
                {s.edition_code, s.edition_revision, importPath, QStringLiteral("syudata.mdb")});
        tx.commit();
        return true;
    }
    // Each field only when it differs; 個別dataファイル stays as it is.
    const struct {
        const char* field;
        QString stored;
        QString wanted;
    } fields[] = {
        {"受信ファイルpafi", own->path, importPath},
        {"製品番号", own->code, s.edition_version.left(4)},
        {"バージョン", own->revision, s.edition_version.mid(5, 2)},
    };
    for (const auto& f : fields)
        if (f.stored != f.wanted)
            db.exec(QStringLiteral(R"(UPDATE "allsystem" SET %1=? WHERE rowid=?)").arg(quoteIdent(QString::fromUtf8(f.field))),
                    {f.wanted, own->rowid});
    tx.commit();
    return false;
}
