// The reception import on one month of 300 employees, into a syudata.mdb that
// already holds 12 months, beside raw prepared INSERTs of the same rows.
//   wq-bench-reception <bin folder>
#include "attendance/reception_records.h"
#include "install/layout.h"
#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "reception/import.h"
#include "tables/queue_record.h"
#include "tables/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace reception;
using namespace tables;

namespace {

// Employees per month, both in the twelve stored months and in the queued month; each employee's
// month makes 165 records, so the queue holds 300 × 165 = 49,500 records.
constexpr int kEmployees = 300;
// Used as the deployment's database password, for the laid-out tree and for every Db opened here.
const QByteArray kKey = QByteArrayLiteral("bench");

QString n(long long v)
{
    return QString::number(v);
}

// One attendance month of one employee as the save queues it: 32 records of
// kind 51 (31 days and the totals), 96 of 52 (three work kinds), 6 of 53 and
// 31 of 54 (a holiday on every fifth day).
void month(int ym, int e, std::vector<QStringList>& out)
{
    // One fixed creation and update time for every record, so each run builds the same rows.
    const QString stamp = QStringLiteral("20260201093000");
    for (int d = 1; d <= 32; ++d) {
        // ym is yyyymm, so date is yyyymmdd; d = 32 is the month's totals record, e.g. 20260132
        // for ym 202601.
        const int date = ym * 100 + d;
        const bool totals = d == 32;
        out.push_back(RecordBuilder(51)
                          .set("伝票区分", "0")
                          .set("データー作成日時", stamp)
                          .set("データー最終更新日時", stamp)
                          .set("社員番号", "E" + n(e))
                          .set("社員システム番号", n(e))
                          .set("社員名", "社員" + n(e))
                          .set("出勤管理番号", "0")
                          .set("出社日", n(date))
                          .set("出社時間", totals ? "0" : "830")
                          .set("退社日", n(date))
                          .set("退社時間", totals ? "0" : "1730")
                          .set("休憩時間", "100")
                          .set("勤務時間", totals ? "16000" : "800")
                          .set("備考", d % 7 ? "" : "通院")
                          .record()
                          .fields);
        // Three kind-52 records per day, the totals day included; only work kind 1 carries 800,
        // the other two carry 0.
        for (int k = 1; k <= 3; ++k)
            out.push_back(RecordBuilder(52)
                              .set("年月日", n(date))
                              .set("社員システム番号", n(e))
                              .set("勤務種類", n(k))
                              .set("時間", n(k == 1 ? 800 : 0))
                              .set("システム管理用", n(7 + k))
                              .record()
                              .fields);
        // The totals day gets no kind-54 record, leaving 31; only days divisible by 5 carry system
        // number 4 and a holiday name, the rest carry 0 and empty texts.
        if (!totals)
            out.push_back(RecordBuilder(54)
                              .set("年月日", n(date))
                              .set("社員システム番号", n(e))
                              .set("システム番号", n(d % 5 ? 0 : 4))
                              .set("休暇名", d % 5 ? "" : "有給")
                              .set("休出", d % 5 ? "" : "0")
                              .record()
                              .fields);
    }
    // Six kind-53 records per month, one for each code listed; code -1 gets 22 in the first day
    // count and every other code 2, and only code 4 sets the 休暇残業 field to 1.
    for (int c : {-1, -2, 1, 2, 3, 4})
        out.push_back(RecordBuilder(53)
                          .set("年月", n(ym))
                          .set("社員システム番号", n(e))
                          .set("システム番号", n(c))
                          .set("休暇残業", n(c == 4 ? 1 : 0))
                          .set("日数１", n(c == -1 ? 22 : 2))
                          .set("日数２", "0")
                          .set("日数３", "0")
                          .record()
                          .fields);
}

// Appends records with the save's own writer.
void queueRecords(Db& queue, const std::vector<QStringList>& records)
{
    // Each field list is wrapped as a QueueRecord and the whole batch goes to write_records in a
    // single call.
    std::vector<QueueRecord> out;
    out.reserve(records.size());
    for (const QStringList& r : records)
        out.push_back({r});
    attendance::write_records(queue, out);
}

// The rows the records make, already converted, per table.
struct Raw {
    // Points into the table returned by recordKinds(), so that table must outlive every Raw.
    const RecordKind* kind;
    // One value vector per row, in the order of kind->fields.
    std::vector<std::vector<Value>> rows;
};

// Applies each RecordKind's field mapping directly: every record is matched by kind number against
// all kinds, and each match yields one converted row for that kind's table.
std::vector<Raw> rawRows(const std::vector<QStringList>& records)
{
    std::vector<Raw> out;
    // One Raw per record kind, even for kinds no record has, so insertRaw prepares one INSERT per
    // kind.
    for (const RecordKind& k : recordKinds())
        out.push_back({&k, {}});
    for (const QStringList& fields : records) {
        const QueueRecord r{fields};
        // A record can feed more than one Raw when several RecordKinds share its kind number.
        for (Raw& raw : out) {
            if (r.kind().toInt() != raw.kind->kind)
                continue;
            // When a kind's addUnlessZero field reads 0 the record adds no row; break also leaves
            // the loop, so later kinds with the same number get no row from this record either.
            if (raw.kind->addUnlessZero && r.field(raw.kind->addUnlessZero).toInt() == 0)
                break;
            std::vector<Value> row;
            // recordField 0 marks a constant column; text columns keep the field string, the
            // others convert with toLongLong, which yields 0 for empty or non-numeric text.
            for (const TableField& f : raw.kind->fields) {
                if (f.recordField == 0)
                    row.emplace_back(f.constant);
                else if (f.text)
                    row.emplace_back(r.field(f.recordField));
                else
                    row.emplace_back(r.field(f.recordField).toLongLong());
            }
            raw.rows.push_back(std::move(row));
        }
    }
    return out;
}

// The baseline: every table's rows in one transaction, through one prepared INSERT per table that
// is bound, run and reset for each row.
void insertRaw(Db& db, const std::vector<Raw>& raws)
{
    Tx tx(db);
    for (const Raw& raw : raws) {
        QStringList cols, marks;
        for (const TableField& f : raw.kind->fields) {
            cols << quoteIdent(QString::fromUtf8(f.column));
            marks << QStringLiteral("?");
        }
        Stmt add(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoteIdent(QString::fromUtf8(raw.kind->table)), cols.join(u','), marks.join(u',')));
        for (const auto& row : raw.rows) {
            add.bindAll(row);
            add.run();
            // reset lets the same prepared statement take the next row's bindings.
            add.reset();
        }
    }
    tx.commit();
}

// Elapsed nanoseconds as fractional milliseconds.
double ms(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exit code 2 when the bin folder, needed by copyPrograms, is not given.
    if (argc < 2) {
        std::fprintf(stderr, "usage: wq-bench-reception <bin folder>\n");
        return 2;
    }
    // The whole tree lives in this temporary directory, which is removed when dir is destroyed at
    // the end of main.
    QTemporaryDir dir;
    const QString root = dir.path() + "/wq";
    // These variables reach both this program and the child started by QProcess::execute, which
    // inherits the environment.
    qputenv("VELMORA_WQ_ROOT", QFile::encodeName(root));
    qputenv("VELMORA_WQ_CONFIG", QFile::encodeName(dir.path() + "/wq.conf"));
    Deployment d;
    d.databasePassword = kKey;
    writeDeployment(dir.path() + "/wq.conf", d);
    install::layOutTree(root, kKey);
    install::copyPrograms(root, QString::fromLocal8Bit(argv[1]));
    // Reception database 1 is created with its table before the queue is written into it below.
    createDatabaseFile(tree::receptionDb(root, 1), kKey, schema::createReceptionTable);

    // Twelve months already stored.
    {
        // 12 × 300 × 165 = 594,000 records, inserted raw so that syudata.mdb starts with a year of
        // rows.
        std::vector<QStringList> history;
        for (int m = 1; m <= 12; ++m)
            for (int e = 1; e <= kEmployees; ++e)
                month(202500 + m, e, history);
        // Scoped so this handle is closed before the file is copied to raw.mdb.
        Db syudata(tree::syudataDb(root), kKey);
        insertRaw(syudata, rawRows(history));
    }
    std::vector<QStringList> records;
    for (int e = 1; e <= kEmployees; ++e)
        month(202601, e, records);
    {
        // Also scoped, so the queue handle is closed before the timed part reopens the file.
        Db queue(tree::receptionDb(root, 1), kKey);
        queueRecords(queue, records);
    }
    // raw.mdb holds the twelve months but not the new one, so the raw INSERTs and the import start
    // from the same rows.
    QFile::copy(tree::syudataDb(root), root + "/raw.mdb");

    // Converted before the timer starts, so the raw figure covers only the inserts.
    const std::vector<Raw> raws = rawRows(records);
    int rowCount = 0;
    for (const Raw& r : raws)
        rowCount += static_cast<int>(r.rows.size());

    Db rawDb(root + "/raw.mdb", kKey);
    QElapsedTimer t;
    t.start();
    insertRaw(rawDb, raws);
    const double raw = ms(t);

    Db queue(tree::receptionDb(root, 1), kKey);
    Db syudata(tree::syudataDb(root), kKey);
    t.restart();
    // Timed on its own so that reading can be printed as a part of the first import.
    const std::vector<QueueRecord> read = readQueue(queue);
    const double reading = ms(t);
    importRecords(syudata, read);
    // No restart here, so first includes the queue read measured above.
    const double first = ms(t);
    t.restart();
    // The same queue is read and imported again into a syudata.mdb that now already holds the
    // month.
    importRecords(syudata, readQueue(queue));
    const double again = ms(t);

    t.restart();
    // Runs the installed reception import program with no arguments on the same tree; its exit
    // code is printed beside its time.
    const int code = QProcess::execute(tree::receptionImport(root), {});
    const double process = ms(t);

    std::printf("%d records queued (%d rows), 12 months of %d employees stored\n", int(records.size()), rowCount,
                kEmployees);
    std::printf("raw prepared INSERTs, one transaction : %8.1f ms  (1.00)\n", raw);
    // Each rate is raw divided by the measured time, so a rate below 1 means slower than the raw
    // INSERTs.
    std::printf("import, files open                    : %8.1f ms  rate %.2f of raw\n", first, raw / first);
    std::printf("  of which reading the queue          : %8.1f ms\n", reading);
    std::printf("re-import of the same queue           : %8.1f ms  rate %.2f of raw\n", again, raw / again);
    std::printf("whole dravinet process (exit %d)       : %8.1f ms  rate %.2f of raw\n", code, process, raw / process);
    return 0;
}
