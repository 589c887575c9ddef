/*
 * ReceptionTree sets up a FixtureTree once, points shared().server_root at it, creates the
 * reception files and copies the built programs in from WQ_BIN_DIR. Tests reset it between cases,
 * then fill queues, register program paths, and read back table rows, queue counts, note files and
 * the log. Database handles are opened on first use and cached by file path in open_, so each file
 * keeps one connection for the tree's life.
 */
#pragma once

// A laid-out tree with the reception databases, the built programs in their
// places and helpers to fill the queue and read the results.
#include "install/layout.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "shell/reception_files.h"
#include "shell/shared_state.h"
#include "shell/startup.h"
#include "tables/schema.h"
#include "tests/support/fixture_tree.h"
#include "tests/reception/queue_records.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTest>

#include <map>
#include <memory>

class ReceptionTree {
public:
    ReceptionTree()
    {
        shared().server_root = tree_.root();
        create_reception_files();
        install::copyPrograms(tree_.root(), qEnvironmentVariable("WQ_BIN_DIR"));
    }

    const QString& root() const { return tree_.root(); }

    // Back to the fresh tree: tables, queues, registry, log and notes empty,
    // the queues numbered from 1 again.
    void reset() const
    {
        {
            // Drops any "refuse" trigger left by a test and empties the four result tables.
            syudata().execScript(QStringLiteral(R"(DROP TRIGGER IF EXISTS "refuse";
              DELETE FROM "syumei"; DELETE FROM "kinjisyu"; DELETE FROM "kinnisu"; DELETE FROM "kyumei")"));
        }
        // Only the queues of channels 1, 3 and 7 are re-created; queues of other channels keep
        // their contents.
        for (int channel : {1, 3, 7}) {
            queue(channel).execScript(QStringLiteral(R"(DROP TABLE "jyusin")"));
            schema::createReceptionTable(queue(channel));
        }
        registry().execScript(QStringLiteral(R"(DELETE FROM "allsystem")"));
        QFile::remove(tree::receptionLog(root()));
        // Removes every file in the root whose name contains ".note", as left by programs run
        // during a test.
        for (const QString& f : QDir(root()).entryList({QStringLiteral("*.note*")}, QDir::Files))
            QFile::remove(root() + u'/' + f);
    }
    // Connections kept open: each open costs a key derivation.
    Db& queue(int channel = 1) const
    {
        // operator[] inserts an empty pointer on first use, which the null check then fills; open_
        // is mutable so that const methods can fill the cache.
        auto& db = open_[tree::receptionDb(root(), channel)];
        if (!db)
            db = std::make_unique<Db>(tree_.open(tree::receptionDb(root(), channel)));
        return *db;
    }
    Db& syudata() const
    {
        auto& db = open_[tree::syudataDb(root())];
        if (!db)
            db = std::make_unique<Db>(tree_.syudata());
        return *db;
    }

    void queueRecords(const std::vector<QStringList>& records, int channel = 1) const
    {
        appendQueueRecords(queue(channel), records);
    }

    Db& registry() const
    {
        auto& db = open_[tree::allsystemDb(root())];
        if (!db)
            db = std::make_unique<Db>(tree_.allsystem());
        return *db;
    }
    void registerPath(const QString& path) const
    {
        registry().exec(QStringLiteral(R"(INSERT INTO "allsystem" ("製品番号","受信ファイルpafi") VALUES ('X',?))"), {path});
    }
    void registerImport() const { registerPath(reception_import_path(root())); }

    // A stand-in program at other/<name>/exe/exe/<name> with its plan.
    QString standIn(const QString& name, const QStringList& plan) const
    {
        const QString dir = root() + QStringLiteral("/other/") + name + QStringLiteral("/exe/exe");
        QDir().mkpath(dir);
        const QString path = dir + u'/' + name;
        // The program is copied only once; later calls only rewrite its plan.
        if (!QFile::exists(path))
            QFile::copy(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_reception_standin"), path);
        QFile f(path + QStringLiteral(".plan"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // One plan entry per line, each ending with a newline.
        f.write(plan.join(u'\n').toUtf8() + '\n');
        return path;
    }
    QString notePath(const QString& name) const { return root() + QStringLiteral("/") + name + QStringLiteral(".note"); }
    QStringList notes(const QString& name) const
    {
        QFile f(notePath(name));
        // A missing note file gives an empty list, and empty lines are dropped.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The manager's log lines without their time stamps (checked here).
    QStringList logMessages() const
    {
        QFile f(tree::receptionLog(root()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        QStringList out;
        for (QByteArray line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            // Splitting on '\n' leaves the '\r' of each CRLF at the line's end, which chop(1) then
            // removes.
            if (!line.endsWith('\r'))
                QTest::qFail("a log line without CRLF", __FILE__, __LINE__);
            line.chop(1);
            QStringDecoder dec("Shift_JIS");
            const QString text = dec.decode(line);
            // A line counts as stamped when its first 14 characters are all digits; the message is
            // everything after them.
            bool stamped = text.size() >= 14;
            for (int i = 0; stamped && i < 14; ++i)
                stamped = text.at(i).isDigit();
            if (dec.hasError() || !stamped)
                QTest::qFail("a log line that is not CP932 with a time stamp", __FILE__, __LINE__);
            out << text.mid(14);
        }
        return out;
    }

    // Every row of a table, in rowid order, fields joined by "|".
    QStringList rows(const QString& table) const { return rowsOf(syudata(), table); }
    static QStringList rowsOf(Db& db, const QString& table)
    {
        // The table name is quoted as an identifier, and every value is turned into text in column
        // order.
        Stmt st(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteIdent(table)));
        QStringList out;
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < st.columnCount(); ++i)
                f << st.value(i).toText();
            out << f.join(u'|');
        }
        return out;
    }
    int queueCount(int channel = 1) const
    {
        return static_cast<int>(queue(channel).scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toNumber());
    }

private:
    FixtureTree tree_;
    // Keyed by file path, so each queue channel, syudata and the registry get one Db each.
    mutable std::map<QString, std::unique_ptr<Db>> open_;
};
