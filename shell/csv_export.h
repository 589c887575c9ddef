#pragma once

#include "platform/cp932.h"
#include "platform/prompt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// What the CSV export reads of the report screen syu_01 (and writes into
// its status label). The report screen implements it.
class ReportView {
public:
    virtual ~ReportView() = default;
    virtual QString heading(int index) const = 0;   // midasi(0..4) captions
    virtual QString reportNumber() const = 0;       // chouno
    virtual int rowCount() const = 0;                // hyou, header row and hidden rows included
    virtual int colCount() const = 0;
    virtual int colWidth(int col) const = 0;         // twips, 0 hidden
    virtual QString cellText(int row, int col) const = 0;
    virtual void setStatus(const QString& text) = 0; // jyoulab
};

// The csv button of the report screen: asks for a file and writes the
// shown report into it.
void export_report_csv(ReportView& view);

// The file chosen in the save dialog, "" when cancelled. Remembers the
// chosen folder per report number.
QString choose_csv_path(const QString& reportNo, QWidget* owner = nullptr);

// Settings key of the remembered folder ("H_ph_exp_1").
QString csv_folder_key(const QString& reportNo);

// One line of the file: the texts of the columns wider than 0, joined by
// commas, commas inside a text removed. No line end.
QString csv_line(const QStringList& texts, const std::vector<int>& widths);

// Writes the five headings and the grid to path, CRLF line ends, CP932.
// The file appears complete or not at all: an older file stays as it was
// when the write fails. False on failure.
bool write_report_csv(const ReportView& view, const QString& path);

// Shows the save dialog, fills the out fields; true when a file was chosen.
bool show_save_dialog(QWidget* owner, SaveRequest& request);
