/*
 * Reads one employee's period from four tables in one transaction: day times, times per work kind,
 * day counts and holiday kinds. Each row is placed on the sheet and fed into a SHA-256 digest.
 * load_period fills the sheet; stored_fingerprint runs the same reads with no sheet, so the same
 * stored rows give the same fingerprint either way. Values land only in cells already laid out:
 * kind times need the code row of hyou, and counts need the code row of hyou_day. Rows dated
 * outside the period are digested but not placed.
 */
#include "attendance/period_load.h"

#include "attendance/cell_text.h"
#include "shell/time_routines.h"

#include <QCryptographicHash>

#include <cmath>
#include <functional>

namespace attendance {

namespace {

QString timeText(const Value& stored)
{
    return hhmm_to_time_text(stored).toText();
}

int dateOf(const Value& stored)
{
    // Dates are stored as numbers and rounded before they become an int.
    return wholeOf<int>(std::round(stored.toNumber()));
}

// Every value read, with its kind and length, so that no two different
// readings digest alike.
void digestRow(QCryptographicHash& digest, const Stmt& st)
{
    // Each value goes in as kind byte, ':', byte length, ':', UTF-8 text. The length keeps
    // "ab","c" apart from "a","bc", and the kind keeps a number apart from the same text.
    for (int i = 0; i < st.columnCount(); ++i) {
        const Value v = st.value(i);
        const QByteArray text = v.toText().toUtf8();
        const char head[] = {static_cast<char>(v.kind()), ':'};
        digest.addData(QByteArrayView(head, sizeof head));
        digest.addData(QByteArray::number(text.size()));
        digest.addData(":");
        digest.addData(text);
    }
    digest.addData("\n");
}

// Runs the query, adds each row to the digest and hands it to `row`, which
// places it on the sheet when there is one.
void eachRow(Db& db, QCryptographicHash& digest, const QString& sql, const std::vector<Value>& params,
             const std::function<void(const Stmt&)>& row)
{
    Stmt st(db, sql);
    st.bindAll(params);
    while (st.next()) {
        // The row is digested before the callback, so a row the callback skips still counts.
        digestRow(digest, st);
        row(st);
    }
    // This closes each query's rows, so a row cannot pass for the next query's.
    digest.addData("--\n");
}

// Employee, first and last date and the totals date.
std::vector<Value> rangeParams(long long employee, const Period& p)
{
    // The values are in the order of the ? marks of the day and kind-time queries.
    return {Value(employee), Value(p.firstDate()), Value(p.lastDate()), Value(p.totalsDate())};
}

void loadDays(Sheet* sheet, Db& db, QCryptographicHash& digest, long long employee, const Period& period)
{
    // Rows come ordered by date and rowid, so the digest follows one fixed order, and a later row
    // of a date writes over the earlier one's cells.
    eachRow(db, digest, QStringLiteral(R"(SELECT "出社日", "出社時間", "退社時間", "休憩時間", "勤務時間", "備考" FROM "syumei"
        WHERE "社員システム番号" = ? AND (("出社日" >= ? AND "出社日" <= ?) OR "出社日" = ?)
        ORDER BY "出社日", rowid)"),
            rangeParams(employee, period), [&](const Stmt& st) {
        const int r = period.rowOfDate(dateOf(st.value(0)));
        if (!sheet || r == 0)
            return;
        TextGrid& g = sheet->hyou;
        const Value arrival = st.value(1);
        const Value departure = st.value(2);
        if (!arrival.toText().isEmpty())
            g.set(r, col::Arrival, timeText(arrival));
        if (!departure.toText().isEmpty())
            g.set(r, col::Departure, timeText(departure));
        // A departure after midnight shows as the next day's clock time.
        const double minutes = hhmm_to_minutes(departure).toNumber();
        // Departure 25:30 is 1530 minutes and shows as "1:30".
        if (minutes > 1440)
            g.set(r, col::Departure, timeText(minutes_to_hhmm(Value(minutes - 1440))));
        // Arrival and departure both 0:00 stand for no times at all.
        if (g.text(r, col::Arrival) == g.text(r, col::Departure) && g.text(r, col::Departure) == QLatin1String("0:00")) {
            g.set(r, col::Arrival, QString());
            g.set(r, col::Departure, QString());
        }
        g.set(r, col::Break, zero_empty(timeText(st.value(3))));
        g.set(r, col::Work, zero_empty(timeText(st.value(4))));
        // The totals row carries no clock times; its break and work show through hhmm_sum_text.
        if (r == row::Totals) {
            g.set(r, col::Arrival, QString());
            g.set(r, col::Departure, QString());
            g.set(r, col::Break, zero_empty(hhmm_sum_text(st.value(3)).toText()));
            g.set(r, col::Work, zero_empty(hhmm_sum_text(st.value(4)).toText()));
        }
        g.set(r, col::Remark, trimBlanks(st.value(5).toText()));
    });
}

void loadKindTimes(Sheet* sheet, Db& db, QCryptographicHash& digest, long long employee, const Period& period)
{
    eachRow(db, digest, QStringLiteral(R"(SELECT "年月日", "勤務種類", "時間" FROM "kinjisyu"
        WHERE "社員システム番号" = ? AND (("年月日" >= ? AND "年月日" <= ?) OR "年月日" = ?)
        ORDER BY "年月日", rowid)"),
            rangeParams(employee, period), [&](const Stmt& st) {
        const int r = period.rowOfDate(dateOf(st.value(0)));
        if (!sheet || r == 0)
            return;
        TextGrid& g = sheet->hyou;
        const long long kind = st.value(1).toInteger();
        // The totals row shows through hhmm_sum_text, and a zero shows as empty.
        const QString shown = zero_empty(r == row::Totals ? hhmm_sum_text(st.value(2)).toText() : timeText(st.value(2)));
        // Every column of the kind.
        for (int c = col::FirstWorkKind; c < g.cols(); ++c)
            if (cell_number(g.text(row::Codes, c)) == kind)
                g.set(r, c, shown);
    });
}

void loadCounts(Sheet* sheet, Db& db, QCryptographicHash& digest, long long employee, const Period& period)
{
    eachRow(db, digest, QStringLiteral(R"(SELECT "システム番号", "休暇残業", "日数１" FROM "kinnisu"
        WHERE "年月" = ? AND "社員システム番号" = ? ORDER BY "年月", rowid)"),
            {Value(period.yearMonth()), Value(employee)}, [&](const Stmt& st) {
        if (!sheet)
            return;
        TextGrid& day = sheet->hyou_day;
        QString code = QString::number(st.value(0).toInteger());
        const long long kind = st.value(1).toInteger();
        const long long count = st.value(2).toInteger();
        // 休暇残業 1 prefixes k and 2 prefixes s, the codes 休暇出勤日計算処理 counts under; any other value
        // keeps the bare number. Number 3 with 1 gives "k3".
        if (kind == 1)
            code.prepend(u'k');
        else if (kind == 2)
            code.prepend(u's');
        // A zero count leaves the laid-out cell as it is. Codes are compared trimmed, and every
        // matching column is set.
        if (count == 0)
            return;
        for (int c = 0; c < day.cols(); ++c)
            if (trimBlanks(day.text(daycount::Code, c)) == code)
                day.set(daycount::Count, c, QString::number(count));
    });
}

void loadHolidays(Sheet* sheet, Db& db, QCryptographicHash& digest, long long employee, const Period& period)
{
    eachRow(db, digest, QStringLiteral(R"(SELECT "年月日", "システム番号", "休暇名", "休出" FROM "kyumei"
        WHERE "社員システム番号" = ? AND "年月日" >= ? AND "年月日" <= ?
        ORDER BY "年月日", rowid)"),
            {Value(employee), Value(period.firstDate()), Value(period.lastDate())}, [&](const Stmt& st) {
        const int r = period.rowOfDate(dateOf(st.value(0)));
        // Holiday kinds are read only for days of the period, never the totals date, and the name
        // also shows in the kind column.
        if (!sheet || r == 0 || r == row::Totals)
            return;
        const QString name = trimBlanks(st.value(2).toText());
        sheet->hyou_system.set(r, sys::Code, QString::number(st.value(1).toInteger()));
        sheet->hyou_system.set(r, sys::Name, name);
        sheet->hyou_system.set(r, sys::DayOff, trimBlanks(st.value(3).toText()));
        sheet->hyou.set(r, col::Kind, name);
    });
}

// Reads the period in one transaction, so that the fingerprint is of one
// state of the file.
PeriodFingerprint readPeriod(Sheet* sheet, Db& db, long long employee, const Period& period)
{
    // An invalid period reads nothing and gives an empty fingerprint.
    if (!period.isValid())
        return {};
    QCryptographicHash digest(QCryptographicHash::Sha256);
    Tx read(db, Tx::Begin::Deferred);
    // The four loads run in a fixed order, and the digest depends on it.
    loadDays(sheet, db, digest, employee, period);
    loadKindTimes(sheet, db, digest, employee, period);
    loadCounts(sheet, db, digest, employee, period);
    loadHolidays(sheet, db, digest, employee, period);
    read.commit();
    return PeriodFingerprint(digest.result());
}

} // namespace

PeriodFingerprint load_period(Sheet& sheet, Db& syudata, long long employee, const Period& period)
{
    return readPeriod(&sheet, syudata, employee, period);
}

PeriodFingerprint stored_fingerprint(Db& syudata, long long employee, const Period& period)
{
    // With no sheet, every row is still read and digested, but nothing is placed.
    return readPeriod(nullptr, syudata, employee, period);
}

} // namespace attendance
