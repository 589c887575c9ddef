#pragma once

#include <QString>

// Folders and files of the installation tree. A root is the folder that
// holds comdata/ (the server root) or the program folder (the local root).
namespace tree {

// VELMORA_WQ_ROOT, else root= of the deployment file, else
// $XDG_DATA_HOME/velmora/wq; always absolute: a relative one is taken from
// the current folder.
QString defaultRoot();

// What a root setting holds when it means the default root: it reads back as
// the default root of each run, so a copied or moved tree keeps to its own
// files. No folder path stored there holds an angle bracket.
inline const char* const kDefaultRootSetting = "<default>";

// The folder a stored root setting names: the default root for an empty
// setting or the marker, else the setting as it is.
QString rootFromSetting(const QString& stored);

// Joins a root and a relative path made of '/'-separated parts.
QString under(const QString& root, const QString& relative);

inline const char* const kProgramFolder = "ridavi700";

QString comsysDb(const QString& serverRoot);    // comdata/mst/comsys.mdb
QString allsystemDb(const QString& serverRoot); // comdata/mst/allsystem.mdb
QString dataDir(const QString& serverRoot);     // comdata/data
QString syudataDb(const QString& serverRoot);   // comdata/data/syudata.mdb
QString receptionDir(const QString& serverRoot); // comdata/data/jyusin
QString receptionDb(const QString& serverRoot, int channel); // hanjyusinNN.mdb
QString sharedExeDir(const QString& serverRoot); // comdata/exe/exe
QString runDir(const QString& serverRoot);      // comdata/run
QString runMarker(const QString& serverRoot, const QString& program);
QString receptionLog(const QString& serverRoot); // comdata/logdata.dat

QString programDir(const QString& localRoot);   // ridavi700
QString losysDb(const QString& localRoot);      // ridavi700/data/system/losys.mdb
QString programExeDir(const QString& localRoot); // ridavi700/system/exe/exe
QString receptionImport(const QString& localRoot); // ridavi700/system/exe/exe/dravinet
QString buttonPictureDir(const QString& localRoot); // ridavi700/system/pic/botan
QString helpDir(const QString& localRoot);      // ridavi700/help
QString newsFile(const QString& root);         // ridavi700/data/trn/info/intinfsyu.dat

// The entry of dir whose name matches name ignoring case; dir/name when none.
QString findCaseInsensitive(const QString& dir, const QString& name);

// The pressed picture of a button picture: "_b" before the extension.
QString pressedPictureName(const QString& fileName);

// A program name read from a stored path: its base name without ".exe".
QString programNameFromStoredPath(const QString& stored);

} // namespace tree
