/*
 * Tests the report CSV export against a fake report view and a scripted save dialog.
 * export_report_csv asks for a path, reporting start and end through setStatus, and writes five
 * title lines from headings 0 to 4 followed by one line per grid row, each ending in CRLF. A grid
 * with no rows gives an empty file. Width-0 columns are hidden, commas are dropped from cell text,
 * and a failed write leaves the old file and no other file in the folder. choose_csv_path
 * remembers the chosen folder per report number in losystem, under a key from csv_folder_key, and
 * opens the dialog there while the folder still exists.
 */
#include "shell/csv_export.h"

#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// One report's data: headings are the title lines, widths give the column count (a width of 0
// hides a column), and rows are written in order.
struct Grid {
    QStringList headings;
    std::vector<int> widths;
    QList<QStringList> rows;
};

// The report screen as the export sees it.
class FakeReport : public ReportView {
public:
    Grid grid;
    // The report number, which selects the key for the remembered folder.
    QString number = QStringLiteral("1");
    QStringList status;
    std::function<void()> onStart; // runs when the export starts writing

    // QStringList::value returns an empty string past the end, so a Grid without headings yields
    // five blank title lines.
    QString heading(int i) const override { return grid.headings.value(i); }
    QString reportNumber() const override { return number; }
    int rowCount() const override { return int(grid.rows.size()); }
    int colCount() const override { return int(grid.widths.size()); }
    int colWidth(int c) const override { return grid.widths[c]; }
    QString cellText(int r, int c) const override { return grid.rows[r].value(c); }
    // Records each status in order, and on the start status runs onStart, so the disk-full test
    // can shrink the file limit just as writing begins.
    void setStatus(const QString& t) override
    {
        status << t;
        if (t == QStringLiteral("出力開始") && onStart)
            onStart();
    }
};

// Returns "<missing>" when the file cannot be opened, so a missing file never compares equal to an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed open only ends this helper through QVERIFY, after recording the failure.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Save dialog stand-in: answers with a path and records what it was asked.
struct DialogScript {
    // The path the dialog returns; empty means the user cancelled.
    QString answer;
    // The last request the dialog received, checked for its folder, title, extension and filter.
    SaveRequest seen;
    int calls = 0;
    DialogScript()
    {
        // Installs the hook through which the export's save dialog is answered; the destructor
        // clears it, so no later call reaches a destroyed script.
        ScriptedPrompt::saveDialog() = [this](const SaveRequest& r) {
            seen = r;
            ++calls;
            return answer;
        };
    }
    ~DialogScript() { ScriptedPrompt::saveDialog() = {}; }
};

} // namespace

// Lets Grid be used as a data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Grid)

class TestCsvExport : public QObject {
    Q_OBJECT

    FixtureTree* tree_ = nullptr;
    // Reads the folder remembered under key from the losystem table of the shared tree; a test
    // with no stored row compares it to an empty string.
    QString storedFolder(const QString& key)
    {
        return tree_->losys()
            .scalar(QStringLiteral(R"(SELECT "データ" FROM "losystem" WHERE "項目名"=?)"), {key})
            .toText();
    }

private slots:
    // One tree for all tests, so remembered folders persist between tests; each test uses its own
    // report numbers (3, 4 and 5 for folders, 6 for the cancel).
    void initTestCase() { tree_ = new FixtureTree; }
    void cleanupTestCase() { delete tree_; }

    void writesFile_data()
    {
        QTest::addColumn<Grid>("grid");
        QTest::addColumn<QByteArray>("expected");

        // Headings 0 to 4; the empty ones become blank lines.
        const QStringList titles{"社員一覧表", "", "2024/04", "", "条件"};
        // The same five titles as the export writes them in cp932, each line ending in CRLF.
        const QByteArray titleLines = "\x8e\xd0\x88\xf5\x88\xea\x97\x97\x95\x5c\r\n\r\n2024/04\r\n\r\n\x8f\xf0\x8c\x8f\r\n";

        QTest::newRow("header only") << Grid{titles, {800, 2000}, {{"No", "Name"}}}
                                     << titleLines + "No,Name\r\n";
        // No rows gives an empty file, without even the title lines.
        QTest::newRow("no rows") << Grid{titles, {800, 2000}, {}} << QByteArray();
        // A hidden column 0 still leaves an empty field (the leading comma), while the hidden
        // third column is dropped entirely: {"key", "a", "x", "b"} becomes ",a,b".
        QTest::newRow("hidden column 0 and a hidden middle column")
            << Grid{{}, {0, 900, 0, 900}, {{"key", "a", "x", "b"}, {"k2", "c", "y", ""}}}
            << QByteArray("\r\n\r\n\r\n\r\n\r\n,a,b\r\n,c,\r\n");
        // Cells are written unquoted: "1,234" becomes 1234, "," becomes empty and ",x," becomes x,
        // while the quotes and the line feed in the second cell are written as is.
        QTest::newRow("commas removed, quotes and line breaks kept")
            << Grid{{}, {900, 900}, {{"1,234", "\"a\"\nb"}, {",", ",x,"}}}
            << QByteArray("\r\n\r\n\r\n\r\n\r\n1234,\"a\"\nb\r\n,x\r\n");
        QTest::newRow("cp932 bytes")
            << Grid{{"①〜－", "", "", "", ""}, {900, 900}, {{"ｱｲ", "髙😀"}}}
            << QByteArray("\x87\x40\x81\x60\x81\x7c\r\n\r\n\r\n\r\n\r\n\xb1\xb2,\xfb\xfc?\r\n");
    }

    void writesFile()
    {
        QFETCH(Grid, grid);
        QFETCH(QByteArray, expected);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("report.csv"));
        // An existing 4000-byte file, longer than any expected output, so a leftover tail would
        // show in the comparison.
        writeFile(path, QByteArray(4000, 'o')); // an existing, longer file is replaced
        DialogScript dialog;
        dialog.answer = path;
        FakeReport view;
        view.grid = grid;
        ScriptedPrompt boxes;

        export_report_csv(view);

        QCOMPARE(readAll(path), expected);
        QCOMPARE(view.status, (QStringList{"出力開始", "出力終了"}));
        // No temporary or backup file is left next to the report.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"report.csv"});
    }

    void failedWriteKeepsOldFile()
    {
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("report.csv"));
        writeFile(path, "old report\r\n");
        DialogScript dialog;
        dialog.answer = path;
        FakeReport view;
        view.grid.widths = {900};
        // 2000 rows, far more than the 1 KiB the limit allows, so the write is sure to fail
        // partway.
        for (int i = 0; i < 2000; ++i)
            view.grid.rows << QStringList{QStringLiteral("行%1").arg(i)};
        ScriptedPrompt boxes;
        boxes.expectTell(QStringLiteral("このファイルは使用中です。一度閉じてから再度データー出力をしてください"));

        // A full disk once the writing starts: no file may grow beyond 1 KiB.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // test process; the limit and the handler are both restored after the export.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        view.onStart = [old] {
            rlimit small = old;
            small.rlim_cur = 1024;
            setrlimit(RLIMIT_FSIZE, &small);
        };
        export_report_csv(view);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(boxes.shown(), QStringList{"書き込みエラー|このファイルは使用中です。一度閉じてから再度データー出力をしてください"});
        QCOMPARE(readAll(path), QByteArray("old report\r\n"));
        // Only the start status is recorded; a failed write reports no end.
        QCOMPARE(view.status, QStringList{"出力開始"});
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"report.csv"});
    }

    void unwritableTargetIsReported()
    {
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("taken.csv"));
        // A folder in place of the file makes the target unwritable; the export shows the in-use
        // box, and the folder is left as it was.
        QVERIFY(QDir().mkpath(path)); // a folder of that name
        DialogScript dialog;
        dialog.answer = path;
        FakeReport view;
        view.grid = Grid{{}, {900}, {{"a"}}};
        ScriptedPrompt boxes;
        boxes.expectTell(QStringLiteral("このファイルは使用中です"));
        export_report_csv(view);
        QVERIFY(QFileInfo(path).isDir());
    }

    void cancelWritesNothing()
    {
        DialogScript dialog; // answers "": cancelled
        FakeReport view;
        view.number = QStringLiteral("6");
        view.grid = Grid{{}, {900}, {{"a"}}};
        ScriptedPrompt boxes;
        export_report_csv(view);
        // Cancelling asks once, sets no status, writes no file and remembers no folder for report
        // 6.
        QCOMPARE(dialog.calls, 1);
        QVERIFY(view.status.isEmpty());
        QCOMPARE(storedFolder(QStringLiteral("H_ph_exp_6")), QString());
    }

    void remembersFolderPerReport()
    {
        QTemporaryDir a;
        QTemporaryDir gone;
        DialogScript dialog;
        ScriptedPrompt boxes;

        // With nothing remembered for report 3, the dialog opens in the home folder with a CSV
        // filter and csv as default extension.
        QCOMPARE(choose_csv_path(QStringLiteral("3")), QString()); // cancelled
        QCOMPARE(dialog.seen.initialFolder, QDir::homePath());
        QCOMPARE(dialog.seen.title, QStringLiteral("ファイルを選択して下さい。"));
        QCOMPARE(dialog.seen.defaultExtension, QStringLiteral("csv"));
        QCOMPARE(dialog.seen.filter, QStringLiteral("CSV(*.csv)"));

        dialog.answer = a.filePath(QStringLiteral("x.csv"));
        QCOMPARE(choose_csv_path(QStringLiteral("3")), a.filePath(QStringLiteral("x.csv")));
        // The folder of the chosen file is stored with a trailing slash, and the next dialog for
        // report 3 opens there.
        QCOMPARE(storedFolder(QStringLiteral("H_ph_exp_3")), a.path() + QLatin1Char('/'));

        dialog.answer.clear();
        choose_csv_path(QStringLiteral("3"));
        QCOMPARE(dialog.seen.initialFolder, a.path());
        choose_csv_path(QStringLiteral("4"));
        // Report 4 has no folder of its own, so its dialog still opens in the home folder.
        QCOMPARE(dialog.seen.initialFolder, QDir::homePath());

        // A remembered folder that no longer exists.
        dialog.answer = gone.filePath(QStringLiteral("y.csv"));
        choose_csv_path(QStringLiteral("5"));
        // Report 5's remembered folder is deleted, so its next dialog falls back to the home
        // folder.
        gone.remove();
        dialog.answer.clear();
        choose_csv_path(QStringLiteral("5"));
        QCOMPARE(dialog.seen.initialFolder, QDir::homePath());
    }

    void folderKey_data()
    {
        QTest::addColumn<QString>("reportNo");
        QTest::addColumn<QString>("key");
        QTest::newRow("1") << "1" << "H_ph_exp_1";
        QTest::newRow("21 characters") << "123456789012345678901" << "H_ph_exp_123456789012345678901";
        // The key is cut to 30 characters: the nine-character prefix leaves room for 21 digits, so
        // 25 digits lose their last 4.
        QTest::newRow("cut at 30") << "1234567890123456789012345" << "H_ph_exp_123456789012345678901";
        // " 2 " keeps its leading blank but loses the trailing one, giving "H_ph_exp_ 2".
        QTest::newRow("blanks trimmed") << " 2 " << "H_ph_exp_ 2";
    }

    void folderKey()
    {
        QFETCH(QString, reportNo);
        QFETCH(QString, key);
        QCOMPARE(csv_folder_key(reportNo), key);
    }
};

QTEST_MAIN(TestCsvExport)
#include "test_csv_export.moc"
