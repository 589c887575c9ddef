#pragma once

#include "platform/value.h"

#include <QString>

#include <functional>

class Db;
class DbError;
class DeploymentError;

// What follows the start-up.
enum class StartupNext {
    Main,       // the main window
    FirstStart, // the first-start setup (a new row in the suite registry)
    Stop,       // the user gave up connecting the server root
};

// The whole start-up without its window, in order: settings and roots, the
// share connection, era arrays, registry row, data version, reception
// databases. settingsRead runs once the settings are read (the window shows
// its picture then). syokai_flg becomes 1 when the registry row was added.
// Each database file is opened once. Throws DbError naming the file.
StartupNext run_startup(Value& syokai_flg, const std::function<void()>& settingsRead = {});

// Starts opening, in the background, the files start-up reads when the
// roots are the default root (losys.mdb, comsys.mdb, allsystem.mdb,
// syudata.mdb), so that their key derivations overlap.
void open_startup_files_ahead();

// The settings of the start-up: the losystem and kihon sequences
// (the era arrays share the kihon connection), the share connection, the old
// news file. False when the user gave up connecting the server root.
bool 起動時データー設定取得(const std::function<void()>& settingsRead = {});

// Brings korundelバージョン of syu_kihon to data_version.
void db追加_テーブル();

// A start-up failure in words for the user (the file is named apart): a
// missing file or tree (the installer is advised for this PC's tree, starting
// the main PC for a server root elsewhere), a file the deployment file's
// password does not open, any other failure with SQLite's message.
QString startup_failure_text(const DbError& e);

// A refused deployment file in words for the user, naming the file; the
// error's own English message is the line for stderr.
QString startup_failure_text(const DeploymentError& e);

// Reaches a server root that lies elsewhere or on the network. On Linux the
// system mounts network shares; connect() says whether the root can be
// reached (holds comdata). The account is handed over as typed; nothing
// keeps, shows or logs it.
class ShareConnection {
public:
    virtual ~ShareConnection() = default;
    virtual bool connect(const QString& root, const QString& user, const QString& password) = 0;
};

// The process's share connection; tests install their own (not owned,
// nullptr goes back to the system's).
ShareConnection& shareConnection();
void setShareConnection(ShareConnection* c);

// A server root written as a network path ("\\host\share", "//host/share"),
// or one that lies on a network file system.
bool is_network_root(const QString& root);

// Connects the server root, asking to start the main PC until it is reached;
// for a root on the network, an account is asked after each such box. False
// when the user chose to stop (OK in the box).
bool connect_server_share(const QString& root, QString user, QString password);

// The era arrays from waseihen, element 0 the table's last row, at most six.
// Throws DbError when the table is missing.
void load_era_arrays(Db& comsys);

// Path of this program's reception import, registered in allsystem: below
// the server root, the one folder that every PC and the server reach by the
// same path (the reception manager runs there).
QString reception_import_path(const QString& serverRoot);

// This program's edition: the version the screens show, and the 製品番号 and
// バージョン of its row in the suite registry.
inline constexpr char kEditionVersion[] = "R700-03";
inline constexpr char kEditionCode[] = "R700";
inline constexpr char kEditionRevision[] = "03";

// Inserts or refreshes this program's row of the suite registry (the first
// row whose 製品番号 begins with the first letter of kEditionCode), in one
// immediate transaction. True when it had to insert the row: a first start.
bool 初期セットアップ();
