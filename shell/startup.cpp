#include "shell/startup.h"

#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "shell/reception_files.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"

#include <QFile>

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

const QString kDataVersion = QStringLiteral("2006041301");

// SQLite's message for a key that does not open the file.
const char* const kNotADatabase = "file is encrypted or is not a database";

// The top folder of a tree file: comdata or the program folder.
QString topFolderOf(const QString& file)
{
    const QStringList parts = QDir::cleanPath(file).split(u'/');
    for (int i = parts.size() - 2; i >= 0; --i)
        if (parts[i] == QLatin1String("comdata") || parts[i] == QLatin1String(tree::kProgramFolder))
            return parts[i];
    return QString();
}

// The root that holds a tree file; empty for a file outside a tree.
QString treeRootOf(const QString& file)
{
    const QString top = topFolderOf(file);
    if (top.isEmpty())
        return QString();
    const QString clean = QDir::cleanPath(file);
    return clean.left(clean.lastIndexOf(u'/' + top + u'/'));
}

int wholeNumber(const QString& text)
{
    return static_cast<int>(Value(text).toInteger());
}

// A server root other than this PC's own tree: another PC's, there only
// while that PC is up and its share is mounted here.
bool serverRootElsewhere(const QString& serverRoot)
{
    return QDir::cleanPath(serverRoot) != QDir::cleanPath(tree::defaultRoot());
}

} // namespace

QString startup_failure_text(const DbError& e)
{
    if (!QFileInfo::exists(e.file())) {
        const QString root = treeRootOf(e.file());
        const QString top = topFolderOf(e.file());
        if (!root.isEmpty() && !QFileInfo(root + u'/' + top).isDir()) {
            // The installer lays out this PC's tree: comdata elsewhere is the
            // server root's, another PC's.
            if (top == QLatin1String("comdata") && serverRootElsewhere(root))
                return QStringLiteral("サーバーＰＣのツリーがありません（%1）。\nメインＰＣを起動してください。")
                    .arg(QDir::toNativeSeparators(root));
            return QStringLiteral("インストールツリーがありません（%1）。\n"
                                  "wq-install を実行すると、ツリーが作成されます。")
                .arg(QDir::toNativeSeparators(root));
        }
        return QStringLiteral("ファイルが見つかりません。");
    }
    if (e.message().endsWith(QLatin1String(kNotADatabase)))
        return QStringLiteral("設定ファイル %1 の database_password では、このファイルを開けません。\n"
                              "パスワードが違うか、ファイルが壊れています。")
            .arg(deploymentFilePath());
    return QStringLiteral("ファイルを開けないか、読み書きできません（%1）。").arg(e.message());
}

QString startup_failure_text(const DeploymentError& e)
{
    const QString file = e.path().isEmpty() ? QStringLiteral("設定ファイル") : QStringLiteral("設定ファイル ") + e.path();
    switch (e.kind()) {
    case DeploymentError::Kind::Missing:
        return QStringLiteral("%1 がありません。\nwq-install を実行すると作成されます。").arg(file);
    case DeploymentError::Kind::Exposed:
        return QStringLiteral("%1 はほかのユーザーも読めるため、起動できません。\n"
                              "所有者だけが読めるようにしてください（chmod 600 %2）。")
            .arg(file, e.path());
    case DeploymentError::Kind::Unreadable:
        return QStringLiteral("%1 を読めません。").arg(file);
    case DeploymentError::Kind::NoPassword:
        return QStringLiteral("%1 に database_password がありません。").arg(file);
    case DeploymentError::Kind::Other:
        break;
    }
    return QStringLiteral("%1 を使えません。\n%2").arg(file, e.message());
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
    // An account can help only a root on the network; a plain folder is
    // looked at again as it is.
    const bool asksAccount = is_network_root(root);
    while (!shareConnection().connect(root, user, password)) {
        if (prompt().okCancel(QStringLiteral("メインＰＣを起動してください。"), kAppTitle))
            return false;
        if (!asksAccount)
            continue;
        user = prompt().input(QStringLiteral("windowsアカウントを入力してください"), kAppTitle).value_or(QString());
        password = prompt().inputMasked(QStringLiteral("Windowsパスワードトを入力してください"), kAppTitle)
                       .value_or(QString());
    }
    return true;
}

void load_era_arrays(Db& comsys)
{
    if (!comsys.hasTable(QStringLiteral("waseihen")))
        throw DbError(comsys.path(), QStringLiteral("no table waseihen"));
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

QString reception_import_path(const QString& serverRoot)
{
    return tree::receptionImport(serverRoot);
}

bool 初期セットアップ()
{
    const QString code = QString::fromLatin1(kEditionCode);
    const QString revision = QString::fromLatin1(kEditionRevision);
    const QString importPath = reception_import_path(shared().server_root);
    Db db = treeFiles().allsystem();
    Tx tx(db);
    struct Row {
        Value rowid;
        QString code, revision, path;
    };
    std::optional<Row> own;
    {
        Stmt rows(db, QStringLiteral(R"(SELECT rowid,"製品番号","バージョン","受信ファイルpafi" FROM "allsystem" ORDER BY rowid)"));
        const QString letter = code.left(1);
        while (!own && rows.next())
            if (rows.value(1).toText().left(1) == letter)
                own = Row{rows.value(0), rows.value(1).toText(), rows.value(2).toText(), rows.value(3).toText()};
    }
    if (!own) {
        db.exec(QStringLiteral(R"(INSERT INTO "allsystem" ("製品番号","バージョン","受信ファイルpafi","個別dataファイル") VALUES (?,?,?,?))"),
                {code, revision, importPath, QStringLiteral("syudata.mdb")});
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
        {"製品番号", own->code, code},
        {"バージョン", own->revision, revision},
    };
    for (const auto& f : fields)
        if (f.stored != f.wanted)
            db.exec(QStringLiteral(R"(UPDATE "allsystem" SET %1=? WHERE rowid=?)").arg(quoteIdent(QString::fromUtf8(f.field))),
                    {f.wanted, own->rowid});
    tx.commit();
    return false;
}

bool 起動時データー設定取得(const std::function<void()>& settingsRead)
{
    SharedState& s = shared();
    // losys.mdb, opened once; the first read fills the empty roots, so it
    // lies below the default root.
    const QString serverSetting = read_setting(settings_keys::kServerRoot, 1);
    const QString localSetting = read_setting(settings_keys::kLocalRoot, 2);
    s.server_root = tree::rootFromSetting(serverSetting);
    s.local_root = tree::rootFromSetting(localSetting);
    // What start-up opened ahead lies below the default root: a server root
    // elsewhere needs none of the rest.
    const bool elsewhere = serverRootElsewhere(s.server_root);
    if (elsewhere)
        TreeFiles::stopOpeningAhead();
    // An empty root setting means the default root from now on; it is stored
    // as the marker, never as this run's path, which a copy would carry.
    const QString marker = QString::fromLatin1(tree::kDefaultRootSetting);
    if (serverSetting.isEmpty())
        write_setting(settings_keys::kServerRoot, marker, 2);
    if (localSetting.isEmpty())
        write_setting(settings_keys::kLocalRoot, marker, 2);
    s.server_mode = wholeNumber(read_setting(settings_keys::kUsage, 2));
    // The account serves only the share connection below.
    const QString user = read_setting(settings_keys::kShareUser, 2).trimmed();
    const QString password = read_setting(settings_keys::kSharePassword, 2).trimmed();
    s.net_info_flag = wholeNumber(read_setting(settings_keys::kNetInfo, 3));

    // Another PC's tree, or one on the network, is there only while it is
    // reachable: no comdata below it means the main PC is not up yet.
    if ((elsewhere || is_network_root(s.server_root)) && !connect_server_share(s.server_root, user, password))
        return false;

    // comsys.mdb, opened once for kihon and the era table.
    s.era_display = wholeNumber(read_setting(settings_keys::kEraDisplay, 1));
    s.server_name = read_setting(settings_keys::kLockServer, 2).trimmed();
    s.forward_days = Value(leadingNumber(read_setting(settings_keys::kForwardDays, 2)));
    try {
        load_era_arrays(settings_db());
    } catch (...) {
        read_setting(settings_keys::kMonthStart, 3); // closes comsys.mdb
        throw;
    }
    s.month_start_day = wholeNumber(read_setting(settings_keys::kMonthStart, 3));
    if (s.month_start_day < 1 || s.month_start_day > 31)
        s.month_start_day = 1;

    if (settingsRead)
        settingsRead();

    // The information window fetches the news anew.
    QFile::remove(tree::newsFile(tree::defaultRoot()));
    return true;
}

void db追加_テーブル()
{
    SharedState& s = shared();
    s.data_version = kDataVersion;
    // syudata.mdb, opened once: the closing access writes or reads again.
    const QString stored = read_setting(settings_keys::kDataVersion, 1);
    if (leadingNumber(s.data_version) == leadingNumber(stored))
        read_setting(settings_keys::kDataVersion, 3);
    else
        write_setting(settings_keys::kDataVersion, s.data_version, 3);
}

void open_startup_files_ahead()
{
    const TreeFiles files = TreeFiles::atDefaultRoot();
    const QString root = files.serverRoot();
    files.openAhead({tree::losysDb(root), tree::comsysDb(root), tree::allsystemDb(root), tree::syudataDb(root)});
}

StartupNext run_startup(Value& syokai_flg, const std::function<void()>& settingsRead)
{
    open_startup_files_ahead();
    struct DropLeftovers {
        ~DropLeftovers() { TreeFiles::dropOpenedAhead(); }
    } dropLeftovers;
    if (!起動時データー設定取得(settingsRead))
        return StartupNext::Stop;
    if (初期セットアップ())
        syokai_flg = Value(1);
    db追加_テーブル();
    if (shared().server_mode != 2)
        create_reception_files();
    return syokai_flg.toNumber() == 1 ? StartupNext::FirstStart : StartupNext::Main;
}
