/*
 * Turns an edited attendance sheet into the queue records of a save, writes them to the jyusin
 * table, and checks whether that table already holds records of an employee's period.
 * build_save_records walks the day list from day_list and calls the four record builders in a
 * fixed order. write_records or append_records then inserts the list in that order, stamping
 * attendance records from the clock. Every record field is text: numbers go through num and times
 * through cell_time_value. queued_for reads jyusin back and finds each row's layout from the kind
 * held in its first column.
 */
#include "attendance/reception_records.h"

#include "attendance/cell_text.h"
#include "shell/time_routines.h"
#include "tables/schema.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace attendance {

using tables::RecordBuilder;
using tables::RecordKind;

namespace {

QString num(long long n)
{
    return QString::number(n);
}

QString timeField(const QString& cell)
{
    // The cell's time value is sent as its integer form, so an empty or unreadable cell still
    // gives a number rather than an empty field.
    return num(cell_time_value(cell).toInteger());
}

bool flagged(const Sheet& sheet, int row)
{
    // Unlike day_list, which lists a row whenever its flag cell is non-blank, this needs the flag
    // to read as a nonzero number, so a row flagged "0" is saved without a holiday record.
    return cell_number(trimBlanks(sheet.hyou_system.text(row, sys::Flag))) != 0;
}

} // namespace

std::vector<DayEntry> day_list(const Sheet& sheet, const Period& period)
{
    std::vector<DayEntry> list;
    for (int r = row::FirstDay; r <= row::LastDay; ++r) {
        if (trimBlanks(sheet.hyou_system.text(r, sys::Flag)).isEmpty())
            continue;
        const QDate d = period.dateOfRow(r);
        if (!d.isValid())
            continue;
        // The date is packed as yyyymmdd, e.g. 5 March 2024 gives 2024*10000 + 3*100 + 5 =
        // 20240305.
        list.push_back({r, d.year() * 10000 + d.month() * 100 + d.day()});
    }
    // The totals row rides along only with at least one day, so an untouched sheet gives an empty
    // list and build_save_records sends nothing.
    if (!list.empty())
        list.push_back({row::Totals, period.totalsDate()});
    return list;
}

QueueRecord attendance_record(const Sheet& sheet, const DayEntry& entry, const Employee& employee)
{
    const TextGrid& g = sheet.hyou;
    const int r = entry.row;
    const bool totals = r == row::Totals;
    QString arrival = QStringLiteral("0"), departure = QStringLiteral("0");
    // The totals row has no arrival or departure of its own and sends "0" for both; its break and
    // work totals are still read from the grid.
    if (!totals) {
        const Value a = cell_time_value(g.text(r, col::Arrival));
        const Value d = cell_time_value(g.text(r, col::Departure));
        arrival = num(a.toInteger());
        // The departure is not the typed cell: end_minutes combines arrival and departure, and the
        // result is turned back into hhmm form before it is sent.
        departure = num(minutes_to_hhmm(end_minutes(a, d)).toInteger());
    }
    const QString date = num(entry.date);
    return RecordBuilder(tables::kAttendanceRecord)
        .set("伝票区分", QStringLiteral("0"))
        .set("社員番号", employee.number)
        .set("社員システム番号", num(employee.systemNumber))
        .set("社員名", employee.name)
        .set("出勤管理番号", QStringLiteral("0"))
        .set("出社日", date)
        .set("出社時間", arrival)
        .set("退社日", date)
        .set("退社時間", departure)
        .set("休憩時間", timeField(g.text(r, col::Break)))
        .set("勤務時間", timeField(g.text(r, col::Work)))
        .set("備考", trimBlanks(g.text(r, col::Remark)))
        .record();
}

std::vector<QueueRecord> worktime_records(const Sheet& sheet, const DayEntry& entry, long long employee)
{
    const TextGrid& g = sheet.hyou;
    std::vector<QueueRecord> records;
    // Each work-kind column gives a record even when its time is empty, and the column index goes
    // into システム管理用 so the record keeps its column.
    for (int c = col::FirstWorkKind; c < g.cols(); ++c)
        records.push_back(RecordBuilder(tables::kWorkTimeRecord)
                              .set("年月日", num(entry.date))
                              .set("社員システム番号", num(employee))
                              .set("勤務種類", num(cell_number(g.text(row::Codes, c))))
                              .set("時間", timeField(g.text(entry.row, c)))
                              .set("システム管理用", num(c))
                              .record());
    return records;
}

std::vector<QueueRecord> daycount_records(const Sheet& sheet, int yearMonth, long long employee)
{
    const TextGrid& day = sheet.hyou_day;
    std::vector<QueueRecord> records;
    for (int c = 0; c < day.cols(); ++c) {
        const QString code = trimBlanks(day.text(daycount::Code, c));
        if (code.isEmpty())
            continue;
        QString kind = QStringLiteral("0");
        long long number = cell_number(code);
        // A code "k12" gives kind "1" and number 12, "s3" gives kind "2" and number 3, and a bare
        // "7" gives kind "0" and number 7.
        if (code.startsWith(u'k') || code.startsWith(u's')) {
            kind = code.startsWith(u'k') ? QStringLiteral("1") : QStringLiteral("2");
            number = cell_number(code.mid(1));
        }
        // A typed count may carry thousands separators.
        QString count = day.text(daycount::Count, c);
        count.remove(u',');
        records.push_back(RecordBuilder(tables::kDayCountRecord)
                              .set("年月", num(yearMonth))
                              .set("社員システム番号", num(employee))
                              .set("システム番号", num(number))
                              .set("休暇残業", kind)
                              .set("日数１", num(cell_number(count)))
                              .set("日数２", QStringLiteral("0"))
                              .set("日数３", QStringLiteral("0"))
                              .record());
    }
    return records;
}

QueueRecord holiday_record(const Sheet& sheet, const DayEntry& entry, long long employee)
{
    const TextGrid& s = sheet.hyou_system;
    return RecordBuilder(tables::kHolidayRecord)
        .set("年月日", num(entry.date))
        .set("社員システム番号", num(employee))
        .set("システム番号", num(cell_number(s.text(entry.row, sys::Code))))
        .set("休暇名", trimBlanks(s.text(entry.row, sys::Name)))
        .set("休出", trimBlanks(s.text(entry.row, sys::DayOff)))
        .record();
}

std::vector<QueueRecord> build_save_records(const Sheet& sheet, const Period& period, const Employee& employee)
{
    std::vector<QueueRecord> records;
    const std::vector<DayEntry> days = day_list(sheet, period);
    if (days.empty())
        return records;
    // Records go out grouped by type, not by day: every attendance record, then every work-time
    // record day by day, then the month's counts, then the holidays.
    for (const DayEntry& e : days)
        records.push_back(attendance_record(sheet, e, employee));
    for (const DayEntry& e : days)
        for (QueueRecord& r : worktime_records(sheet, e, employee.systemNumber))
            records.push_back(std::move(r));
    for (QueueRecord& r : daycount_records(sheet, period.yearMonth(), employee.systemNumber))
        records.push_back(std::move(r));
    for (const DayEntry& e : days)
        if (flagged(sheet, e.row))
            records.push_back(holiday_record(sheet, e, employee.systemNumber));
    return records;
}

QString record_stamp(const QDateTime& at)
{
    return at.toString(QStringLiteral("yyyyMMddHHmmss"));
}

void write_records(Db& reception, const std::vector<QueueRecord>& records, const std::function<QDateTime()>& clock)
{
    // The commit is reached only when append_records returns, so an exception leaves the
    // transaction uncommitted.
    Tx tx(reception);
    append_records(reception, records, clock);
    tx.commit();
}

void append_records(Db& reception, const std::vector<QueueRecord>& records, const std::function<QDateTime()>& clock)
{
    // The write time of an attendance record.
    const RecordKind& attendance = tables::layoutOf(tables::kAttendanceRecord);
    // fieldOf gives 1-based field numbers, hence the "- 1" when the stamp is placed in the 0-based
    // field list.
    const int created = attendance.fieldOf("データー作成日時");
    const int updated = attendance.fieldOf("データー最終更新日時");
    // This runs before any insert, inside the caller's transaction, so the queue is prepared in
    // the same all-or-none step as the records.
    schema::neverReuseQueueNumbers(reception);
    QHash<qsizetype, std::shared_ptr<Stmt>> inserts; // by field count
    for (const QueueRecord& record : records) {
        const qsizetype n = record.fields.size();
        // Insert statements are cached by field count and named by column position "1" to "n", so
        // records of different kinds with the same length share one prepared statement.
        std::shared_ptr<Stmt>& st = inserts[n];
        if (!st) {
            QStringList names, marks;
            for (qsizetype i = 1; i <= n; ++i) {
                names << quoteIdent(QString::number(i));
                marks << QStringLiteral("?");
            }
            st = std::make_shared<Stmt>(reception, QStringLiteral(R"(INSERT INTO "jyusin" (%1) VALUES (%2))")
                                                       .arg(names.join(u','), marks.join(u',')));
        }
        QStringList fields = record.fields;
        // Only attendance records long enough to hold both stamp fields are stamped; clock() is
        // called once for each such record, so a long save can carry differing stamps.
        if (record.kind() == QString::number(tables::kAttendanceRecord) && n >= std::max(created, updated)) {
            const QString stamp = record_stamp(clock());
            fields[created - 1] = stamp;
            fields[updated - 1] = stamp;
        }
        // The cached statement is reset before rebinding because it may already have run for an
        // earlier record of the same length.
        st->reset();
        for (qsizetype i = 0; i < n; ++i)
            st->bind(static_cast<int>(i) + 1, Value(fields[i]));
        st->run();
    }
}

namespace {

// A queue field read as the import reads it, rounded to a whole number.
long long fieldWhole(const QString& text)
{
    return wholeOf<long long>(std::round(readLeadingNumber(text, Exponent::Read).value));
}

} // namespace

bool queued_for(Db& reception, long long employee, const Period& period)
{
    // An invalid period never matches, so no query runs.
    if (!period.isValid())
        return false;
    QStringList cols;
    for (int i = 1; i <= tables::kLastRecordField; ++i)
        cols << quoteIdent(QString::number(i));
    // Every row of jyusin is scanned and compared here rather than in SQL, because the field
    // holding the date depends on each row's kind.
    Stmt st(reception, QStringLiteral(R"(SELECT %1 FROM "jyusin")").arg(cols.join(u',')));
    while (st.next()) {
        const int kind = static_cast<int>(fieldWhole(st.value(0).toText()));
        const auto layout = std::find_if(tables::recordKinds().begin(), tables::recordKinds().end(),
                                         [kind](const RecordKind& k) { return k.kind == kind; });
        // Rows of a kind without a known layout cannot be read further and are skipped.
        if (layout == tables::recordKinds().end())
            continue;
        const auto field = [&](const char* column) { return fieldWhole(st.value(layout->fieldOf(column) - 1).toText()); };
        if (field("社員システム番号") != employee)
            continue;
        if (kind == tables::kDayCountRecord) {
            // Day counts belong to the month and match by year-month, not by date.
            if (field("年月") == period.yearMonth())
                return true;
            continue;
        }
        const long long date = field(kind == tables::kAttendanceRecord ? "出社日" : "年月日");
        // A day record counts when its date falls in the period or equals the totals date, which
        // may lie outside the period's first and last dates.
        if ((date >= period.firstDate() && date <= period.lastDate()) || date == period.totalsDate())
            return true;
    }
    return false;
}

} // namespace attendance
