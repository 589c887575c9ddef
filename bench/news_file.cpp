// The news file at its worst: a file of bare "1" lines (every line an item),
// parsed and put into the information window's grid. Each figure is the best
// of several runs, printed with its ratio to the raw baseline of the same
// run: for the parse, decoding the file and splitting its lines; for the
// grid, a bare QTableWidget given the same rows, heights and texts. Exits 1
// when a file's parse and grid together take more than a loose budget (the
// window opens at every start with the news on).
//   wq-bench-news [items...]      (default 2000 8000)
#include "platform/widgets/flex_grid.h"
#include "shell/news.h"
#include "shell/screens/info_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringDecoder>
#include <QTableWidget>

#include <cstdio>
#include <functional>

namespace {

constexpr double kBudgetMs = 500;

double bestMs(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

void report(const char* what, double ms, double rawMs)
{
    std::printf("  %-34s %9.2f ms  %7.1f x raw\n", what, ms, rawMs > 0 ? ms / rawMs : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {2000, 8000};

    qsizetype sink = 0;
    bool withinBudget = true;
    for (int items : sizes) {
        const QByteArray file = QByteArray("1\r\n").repeated(items);
        std::printf("%d items (%lld bytes)\n", items, static_cast<long long>(file.size()));

        const double rawParse = bestMs(5, [&] {
            QStringDecoder decoder("CP932");
            const QString text = decoder.decode(file);
            sink += text.split(u'\n').size();
        });
        const double parse = bestMs(5, [&] { sink += static_cast<qsizetype>(parse_news(file).rows.size()); });
        const News news = parse_news(file);
        std::printf("  rows after the caps: %zu\n", news.rows.size());
        report("raw: decode and split the lines", rawParse, rawParse);
        report("parse_news", parse, rawParse);

        const int rows = static_cast<int>(news.rows.size());
        const double rawFill = bestMs(3, [&] {
            QTableWidget table(rows, 4);
            for (int r = 0; r < rows; ++r) {
                const NewsRow& row = news.rows[static_cast<std::size_t>(r)];
                if (row.spacer)
                    table.setRowHeight(r, 20);
                if (!row.text.isEmpty())
                    table.setItem(r, 1, new QTableWidgetItem(row.text));
            }
            sink += table.rowCount();
        });
        const double fill = bestMs(3, [&] {
            FlexGrid grid;
            grid.resize(640, 364);
            grid.setCols(4);
            grid.setFixedRows(1);
            grid.setFixedCols(0);
            show_news(grid, news);
            sink += grid.rows();
        });
        report("raw: QTableWidget with the rows", rawFill, rawFill);
        report("show_news into the grid", fill, rawFill);
        const bool within = parse + fill <= kBudgetMs;
        std::printf("  parse and grid %.2f ms: %s the %.0f ms budget\n", parse + fill, within ? "within" : "OVER", kBudgetMs);
        withinBudget = withinBudget && within;
    }
    return withinBudget && sink > 0 ? 0 : 1;
}
