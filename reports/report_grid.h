#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The shape of a report's grid as its layout leaves it, and the rows its
// extract fills in. The report screen copies both into its grid.
namespace reports {

// Alignment values of a report column.
enum Align { AlignLeft = 1, AlignCentre = 4 };

struct GridColumn {
    QString heading; // row 0
    int width = 0;   // twips, 0 hidden
    int align = AlignLeft;
};

struct GridLayout {
    QString title; // midasi(0)
    std::vector<GridColumn> columns;
    int fixedRows = 1;
    int fixedCols = 1;
};

// Data rows 1..n, one text per column.
using GridRows = std::vector<QStringList>;

} // namespace reports
