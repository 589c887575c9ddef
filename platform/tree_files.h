#pragma once

#include "platform/db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Opens the database files of one installation tree with the tree's key.
// Each open costs one key derivation: keep the Db for a run of reads.
class TreeFiles {
public:
    TreeFiles(QString serverRoot, QString localRoot, QByteArray key);
    // The default root for both roots and the deployment file's password
    // (the reception programs, which read no settings).
    static TreeFiles atDefaultRoot();

    const QString& serverRoot() const { return serverRoot_; }
    const QString& localRoot() const { return localRoot_; }
    const QByteArray& key() const { return key_; }

    Db comsys() const;    // comdata/mst/comsys.mdb
    Db allsystem() const; // comdata/mst/allsystem.mdb
    Db syudata() const;   // comdata/data/syudata.mdb
    Db losys() const;     // ridavi700/data/system/losys.mdb
    Db reception(int channel, Db::Open how = Db::Open::Existing) const; // hanjyusinNN.mdb
    // Any other file of the tree (a registered data file, a backup copy).
    Db file(const QString& path, Db::Open how = Db::Open::Existing) const;

    // Starts opening existing files in the background, in the order given,
    // by a few worker threads, so that their key derivations overlap each
    // other and the caller's own work. The next open of such a file takes the connection
    // made ahead (waiting for it); one that failed is opened again in the
    // caller, which then sees the error.
    void openAhead(const QStringList& paths) const;
    // Opens nothing more ahead; what is open or opening stays to be taken.
    static void stopOpeningAhead();
    // Stops, waits for the open under way and closes what was not taken.
    static void dropOpenedAhead();

private:
    QString serverRoot_;
    QString localRoot_;
    QByteArray key_;
};
