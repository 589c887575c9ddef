#pragma once

// A report screen as a plain table, and a printer backend that records what
// a print draws, for the print tests.

#include "platform/fonts/font_substitutes.h"
#include "reports/print/column_format.h"
#include "reports/print/print_frame.h"
#include "shell/csv_export.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"
#include "tests/support/fixture_tree.h"

#include <QStringList>

#include <memory>
#include <vector>

class TableView : public ReportView {
public:
    QStringList titles{QString(), QString(), QString(), QString(), QString()};
    QString number = QStringLiteral("1");
    QList<QStringList> rows; // row 0 the heading row
    std::vector<int> widths;

    QString heading(int i) const override { return titles.value(i); }
    QString reportNumber() const override { return number; }
    int rowCount() const override { return int(rows.size()); }
    int colCount() const override { return int(widths.size()); }
    int colWidth(int c) const override { return widths[c]; }
    QString cellText(int r, int c) const override { return rows.value(r).value(c); }
    void setStatus(const QString&) override {}
};

struct DrawnText {
    int page;
    double y, x, size;
    QString text;
};
struct DrawnLine {
    int page;
    double y1, x1, y2, x2;
    int px;
    bool vertical() const { return x1 == x2; }
};

struct Recording {
    std::vector<JobRequest> jobs;
    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;
    int pages = 0; // of the last job
    bool finished = false;

    // Texts equal to t, in drawing order.
    std::vector<DrawnText> find(const QString& t) const
    {
        std::vector<DrawnText> out;
        for (const DrawnText& d : texts)
            if (d.text == t)
                out.push_back(d);
        return out;
    }
};

// Text widths as a fixed-pitch face: 1.65 mm a byte at 9.1 points.
class RecordingCanvas : public PrintCanvas {
public:
    explicit RecordingCanvas(Recording& r) : r_(r) { r_.pages = 1; }
    void setFontSize(double points) override { size_ = points; }
    double fontSize() const override { return size_; }
    void drawText(double y, double x, const QString& text) override { r_.texts.push_back({r_.pages, y, x, size_, text}); }
    double textWidth(const QString& text) const override { return sjis_length(text) * 1.65 * size_ / 9.1; }
    void drawLine(double y1, double x1, double y2, double x2, int px) override
    {
        r_.lines.push_back({r_.pages, y1, x1, y2, x2, px});
    }
    void newPage() override { ++r_.pages; }
    bool finish() override
    {
        r_.finished = true;
        return true;
    }

private:
    Recording& r_;
    double size_ = 9.1;
};

// A fixture tree as both roots, with the reports' printer set to `printer`
// and the program's font substitutes in place.
inline std::unique_ptr<FixtureTree> printTree(const QString& printer)
{
    installFontSubstitutes();
    auto tree = std::make_unique<FixtureTree>();
    shared().server_root = shared().local_root = tree->root();
    write_setting(QStringLiteral("losystem"), QStringLiteral("プリンター１"), printer, 0);
    return tree;
}

class RecordingBackend : public PrintBackend {
public:
    QStringList printers{QStringLiteral("Office A4")};
    Recording rec;
    bool refuse = false; // jobs cannot start

    QStringList printerNames() const override { return printers; }
    std::unique_ptr<PrintCanvas> startJob(const JobRequest& r) override
    {
        rec.jobs.push_back(r);
        if (refuse)
            return nullptr;
        return std::make_unique<RecordingCanvas>(rec);
    }
};
