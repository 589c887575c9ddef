/*
 * Writes a report screen's grid to a CSV file. choose_csv_path asks for a path, starting in the
 * folder remembered for the report number. write_report_csv writes five heading lines and then
 * every row, and export_report_csv joins the two with status messages. Text is written as cp932
 * with CRLF line ends. Columns of width 0 or less are left out, and commas are removed from cells
 * instead of quoted.
 */
#include "shell/csv_export.h"

#include "platform/prompt.h"
#include "shell/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

void repaint()
{
    // Lets pending paints run, but not user input, so the status text shows before the write
    // starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QString csv_folder_key(const QString& reportNo)
{
    // Padded or cut to 30 characters and then trimmed, so "5" gives "H_ph_exp_5" and only a very
    // long number is cut.
    return (QStringLiteral("H_ph_exp_") + reportNo).leftJustified(30, QLatin1Char(' '), true).trimmed();
}

QString csv_line(const QStringList& texts, const std::vector<int>& widths)
{
    QString line;
    for (int c = 0; c < texts.size() && c < static_cast<int>(widths.size()); ++c) {
        if (widths[c] <= 0)
            continue;
        // A comma is added before every kept column after column 0, so a hidden column 0 makes the
        // line start with one; widths {0, 100} and texts {"a", "b"} give ",b".
        if (c > 0)
            line += QLatin1Char(',');
        line += QString(texts[c]).remove(QLatin1Char(','));
    }
    return line;
}

bool write_report_csv(const ReportView& view, const QString& path)
{
    // Unbuffered, so that a short write (a full disk) is seen at once.
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so any failed write
    // returns false and leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const auto writeLine = [&file](const QString& line) {
        const QByteArray bytes = to_cp932(line) + "\r\n";
        return file.write(bytes) == bytes.size();
    };
    const int rows = view.rowCount();
    const int cols = view.colCount();
    std::vector<int> widths(cols);
    for (int c = 0; c < cols; ++c)
        widths[c] = view.colWidth(c);
    for (int r = 0; r < rows; ++r) {
        // Headings are written only before row 0, so a view with no rows produces an empty file.
        if (r == 0)
            for (int i = 0; i < 5; ++i)
                if (!writeLine(view.heading(i)))
                    return false;
        QStringList texts;
        for (int c = 0; c < cols; ++c)
            texts << (widths[c] > 0 ? view.cellText(r, c) : QString());
        if (!writeLine(csv_line(texts, widths)))
            return false;
    }
    return file.commit();
}

bool show_save_dialog(QWidget*, SaveRequest& r)
{
    if (r.defaultExtension.startsWith(QLatin1Char('.')))
        r.defaultExtension.remove(0, 1);
    if (r.title.isEmpty())
        r.title = QStringLiteral("ﾌｧｲﾙを開く");
    const QString chosen = prompt().savePath(r);
    // The outputs are cleared before being filled, and chosenFolder always ends with '/' so it can
    // be joined with fileName.
    r.chosenPath = chosen.isEmpty() ? QString() : QDir::cleanPath(chosen);
    r.chosenFolder.clear();
    r.fileName.clear();
    if (r.chosenPath.isEmpty())
        return false;
    const QFileInfo fi(r.chosenPath);
    r.fileName = fi.fileName();
    r.chosenFolder = fi.absolutePath();
    if (!r.chosenFolder.endsWith(QLatin1Char('/')))
        r.chosenFolder += QLatin1Char('/');
    return true;
}

QString choose_csv_path(const QString& reportNo, QWidget* owner)
{
    const QString key = csv_folder_key(reportNo);
    QString folder = read_setting(QString::fromLatin1(settings_keys::kLosystem), key, 0);
    // A trailing '/' is dropped, except on a one-character folder.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);

    SaveRequest r;
    r.defaultExtension = QStringLiteral("csv");
    r.title = QStringLiteral("ファイルを選択して下さい。");
    r.filter = QStringLiteral("CSV(*.csv)");
    // The folder of the last export, else the home folder.
    r.initialFolder = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
    if (!show_save_dialog(owner, r))
        return {};
    // The folder is remembered only when a path was chosen.
    write_setting(QString::fromLatin1(settings_keys::kLosystem), key, r.chosenFolder, 0);
    return r.chosenFolder + r.fileName;
}

void export_report_csv(ReportView& view)
{
    const QString path = choose_csv_path(view.reportNumber());
    if (path.isEmpty())
        return;
    view.setStatus(QStringLiteral("出力開始"));
    repaint();
    // Every write failure gets the file-in-use message, and the status stays at 出力開始.
    if (!write_report_csv(view, path)) {
        prompt().tell(QStringLiteral("このファイルは使用中です。一度閉じてから再度データー出力をしてください"),
                      QStringLiteral("書き込みエラー"));
        return;
    }
    view.setStatus(QStringLiteral("出力終了"));
    repaint();
}
