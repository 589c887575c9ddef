// The work-time masters on a tree of 300 employees and 20 work types of 70
// bands: opening the employee work-type screen, loading a type into the
// work-time table editor and registering it, beside a bare keyed open of
// syudata.mdb with one SELECT. Medians of several runs, in ms.
#include "install/layout.h"
#include "masters/worktime/screens/mst_kinjikan.h"
#include "masters/worktime/screens/mst_kintype.h"
#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/prompt.h"
#include "platform/widgets/flex_grid.h"
#include "shell/shared_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kEmployees = 300;
constexpr int kTypes = 20;

// Answers every prompt with yes or an empty text, so the screens run with no user; installed by
// setPrompt and cleared before main returns.
class YesPrompt : public Prompt {
public:
    void tell(const QString&, const QString&, Icon) override {}
    bool ask(const QString&, const QString&, Icon) override { return true; }
    bool okCancel(const QString&, const QString&, Icon) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return QString(); }
    std::optional<QString> inputMasked(const QString&, const QString&) override { return QString(); }
    QString savePath(const SaveRequest&) override { return QString(); }
};

// Three kinds, 20 × 7 × 10 = 1400 bands, and 300 employees, employee e having type 1 + e % 20, all
// in one transaction.
void seed()
{
    Db db = treeFiles().syudata();
    Tx tx(db);
    for (int k = 1; k <= 3; ++k)
        db.exec(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (?, ?))"), {k, QStringLiteral("種類%1").arg(k)});
    Stmt band(db, QStringLiteral(R"(INSERT INTO "kintype" VALUES (?,?,?,?,?,?,?,0,700,100,0,0,0,0))"));
    for (int t = 1; t <= kTypes; ++t)
        for (int d = 0; d < 7; ++d)
            for (int r = 1; r <= 10; ++r) {
                // Band r runs from 800 + 100r to 850 + 100r with time kind 1 + r % 3, e.g. r = 1
                // gives 900 to 950 as kind 2.
                band.bindAll({t, QStringLiteral("勤務タイプ%1").arg(t), r, d, 800 + r * 100, 850 + r * 100, 1 + r % 3});
                band.run();
                band.reset();
            }
    for (int e = 1; e <= kEmployees; ++e) {
        db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名","フリガナ") VALUES (?,?,?,''))"),
                {e, QStringLiteral("%1").arg(e, 5, 10, QChar(u'0')), QStringLiteral("社員%1").arg(e)});
        db.exec(QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (?, ?))"), {e, 1 + e % kTypes});
    }
    tx.commit();
}

// Takes ms[size / 2] of the sorted times, the upper middle when runs is even; runs is at least 1,
// so ms is never empty.
double median(const std::function<void()>& action, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        action();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // atoi yields 0 for a non-numeric argument, raised to 1; without one, 15 runs.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/wq");
    const QString config = dir.path() + QStringLiteral("/wq.conf");
    qputenv("VELMORA_WQ_ROOT", QFile::encodeName(root));
    qputenv("VELMORA_WQ_CONFIG", QFile::encodeName(config));
    Deployment d;
    d.databasePassword = QByteArrayLiteral("qalmor");
    writeDeployment(config, d);
    // Called after the config file is written and before the tree is laid out.
    resetDeployment();
    install::layOutTree(root, d.databasePassword);
    shared().server_root = shared().local_root = root;
    seed();
    YesPrompt yes;
    setPrompt(&yes);

    // Baseline: open the keyed syudata.mdb and step one count query.
    const double bare = median([] {
        Db db = treeFiles().syudata();
        Stmt st(db, QStringLiteral(R"(SELECT count(*) FROM "kintype")"));
        st.next();
    }, runs);

    const double openKintype = median([] {
        mst_kintype w;
        w.show();
        // Lets the shown window handle its pending events; the window is destroyed at the end of
        // each run, inside the timing.
        QCoreApplication::processEvents();
    }, runs);

    const double openKinjikan = median([] {
        mst_kinjikan w;
        w.show();
        QCoreApplication::processEvents();
    }, runs);

    mst_kinjikan editor;
    editor.show();
    int row = 0;
    const double load = median([&] {
        // Cycles row through 1 to 20, one step per run.
        row = row % kTypes + 1;
        editor.hyoulist->setCurrentCell(row, 0);
        // The clicked signal is emitted by hand after the current cell moves, so the load runs as
        // on a click.
        emit editor.hyoulist->clicked();
    }, runs);
    // Acts on the type loaded by the last load run; any confirmation it asks for is answered yes
    // by YesPrompt.
    const double reg = median([&] { editor.登録削除処理(1); }, runs);
    // Cleared while yes still exists.
    setPrompt(nullptr);

    std::printf("bare keyed open of syudata.mdb + one SELECT: %8.2f ms (1.00)\n", bare);
    // Each line shows its time and its ratio to the bare open.
    const auto line = [bare](const char* what, double ms) { std::printf("%-45s %8.2f ms (%.2f)\n", what, ms, ms / bare); };
    line("open mst_kintype (300 employees, 20 types):", openKintype);
    line("open mst_kinjikan:", openKinjikan);
    line("load a type of 70 bands into mst_kinjikan:", load);
    line("register that type:", reg);
    return 0;
}
