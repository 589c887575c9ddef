#include "install/help_pages.h"

#include "platform/db.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace install {

namespace {

const QString kPages = QStringLiteral(":/install/help");

} // namespace

QStringList helpPageNames()
{
    QStringList names = QDir(kPages).entryList(QDir::Files, QDir::Name);
    names.removeAll(QStringLiteral("index.html"));
    names.prepend(QStringLiteral("index.html"));
    return names;
}

QStringList installHelpPages(const QString& root)
{
    const QString dir = tree::helpDir(root);
    if (!QDir().mkpath(dir))
        throw DbError(dir, QStringLiteral("cannot create the folder"));
    QStringList written;
    for (const QString& name : helpPageNames()) {
        QFile from(kPages + u'/' + name);
        if (!from.open(QIODevice::ReadOnly))
            throw DbError(from.fileName(), QStringLiteral("help page missing from the installer"));
        QSaveFile to(dir + u'/' + name);
        if (!to.open(QIODevice::WriteOnly) || to.write(from.readAll()) < 0 || !to.commit())
            throw DbError(to.fileName(), QStringLiteral("cannot write the help page"));
        written << to.fileName();
    }
    return written;
}

} // namespace install
