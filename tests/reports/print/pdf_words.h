#pragma once

// The words of a printed PDF with their places, read back with pdftotext.

#include "tests/support/waits.h"

#include <QHash>
#include <QRectF>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

// Word -> its box in mm, from the font's ascent to its descent; the last of
// equal words wins. Empty when pdftotext (poppler-utils) does not run.
inline QHash<QString, QRectF> pdfWords(const QString& pdfPath, QString* raw = nullptr)
{
    QHash<QString, QRectF> at;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    if (!test_waits::finished(text, QStringLiteral("pdftotext to end")) || text.error() == QProcess::FailedToStart
        || text.exitCode() != 0)
        return at;
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    if (raw)
        *raw = html;
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        const auto mm = [&](int i) { return w.captured(i).toDouble() * 25.4 / 72; };
        // Some ideographs come back as the radicals that share their glyph.
        at.insert(w.captured(5).normalized(QString::NormalizationForm_KC), QRectF(QPointF(mm(1), mm(2)), QPointF(mm(3), mm(4))));
    }
    return at;
}

// The middle of the em box of a text printed at y (mm) at the given size:
// where the middle of its word box lies, whatever the font's ascent.
inline double emMiddle(double y, double points)
{
    return y + points * 25.4 / 72 / 2;
}

// What pdfinfo says of the file.
inline QString pdfInfo(const QString& pdfPath)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdfPath});
    test_waits::finished(info, QStringLiteral("pdfinfo to end"));
    return QString::fromUtf8(info.readAllStandardOutput());
}
