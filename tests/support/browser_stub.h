#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop's browser: records every URL opened with the
// given schemes while it lives.
class BrowserStub : public QObject {
    Q_OBJECT
public:
    explicit BrowserStub(const QStringList& schemes = {QStringLiteral("file")})
        : schemes_(schemes)
    {
        for (const QString& s : schemes_)
            QDesktopServices::setUrlHandler(s, this, "open");
    }
    ~BrowserStub() override
    {
        for (const QString& s : schemes_)
            QDesktopServices::unsetUrlHandler(s);
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QStringList schemes_;
};
