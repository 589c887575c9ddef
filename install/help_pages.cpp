/*
 * Copies the delivered help pages from the resource folder, or from a given folder, into the
 * tree's help folder. Each page is read whole and compared byte for byte with the file already
 * there; only a page that differs or is absent is written, after side files beside it are removed.
 * Only rewritten paths are returned, so a second run over a complete folder returns an empty list.
 */
#include "install/help_pages.h"

#include "platform/paths.h"
#include "platform/side_file.h"

#include <QDir>
#include <QFile>

namespace install {

namespace {

const QString kPages = QStringLiteral(":/install/help");

} // namespace

QStringList helpPageNames()
{
    QStringList names = QDir(kPages).entryList(QDir::Files, QDir::Name);
    // index.html is placed first whether or not the folder lists it, so a source without it fails
    // with ReadError on the first page.
    names.removeAll(QStringLiteral("index.html"));
    names.prepend(QStringLiteral("index.html"));
    return names;
}

QStringList installHelpPages(const QString& root)
{
    return installHelpPages(root, kPages);
}

QStringList installHelpPages(const QString& root, const QString& from)
{
    const QString dir = tree::helpDir(root);
    if (!QDir().mkpath(dir))
        throw side_file::WriteError(dir, QStringLiteral("cannot create the folder"));
    QStringList written;
    for (const QString& name : helpPageNames()) {
        QFile source(from + u'/' + name);
        if (!source.open(QIODevice::ReadOnly))
            throw side_file::ReadError(source.fileName(), source.errorString());
        const QByteArray page = source.readAll();
        const QString path = dir + u'/' + name;
        side_file::removeSideFiles(path);
        QFile there(path);
        // A page that cannot be opened counts as not delivered and is written.
        const bool asDelivered = there.open(QIODevice::ReadOnly) && there.readAll() == page;
        there.close();
        if (asDelivered)
            continue;
        side_file::putInPlace(path, page);
        written << path;
    }
    return written;
}

} // namespace install
