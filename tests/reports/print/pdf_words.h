#pragma once

// The words of a printed PDF with their places, read back with pdftotext.

#include <QHash>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

// Word -> (x, y) of its top-left corner in mm; the last of equal words wins.
// Empty when pdftotext (poppler-utils) does not run.
inline QHash<QString, QPointF> pdfWords(const QString& pdfPath, QString* raw = nullptr)
{
    QHash<QString, QPointF> at;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        return at;
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    if (raw)
        *raw = html;
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        // Some ideographs come back as the radicals that share their glyph.
        at.insert(w.captured(3).normalized(QString::NormalizationForm_KC),
                  QPointF(w.captured(1).toDouble() * 25.4 / 72, w.captured(2).toDouble() * 25.4 / 72));
    }
    return at;
}

// What pdfinfo says of the file.
inline QString pdfInfo(const QString& pdfPath)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdfPath});
    info.waitForFinished(30000);
    return QString::fromUtf8(info.readAllStandardOutput());
}
