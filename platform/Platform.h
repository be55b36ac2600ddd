#pragma once

#include <QString>

#include <functional>

class QObject;

// What the programs need to know of the operating system, in one place. Each
// system has its own source file; nothing else in the programs asks the system
// these questions.
namespace Platform {

QChar pathSeparator();
// Part of every path inside the user's start-at-login folder.
QString startupMarker();
// The one per-user data folder of a start-at-login copy and of an installed
// program, whose own folder the user cannot write to.
QString fixedDataDir();
// The user's start-at-login folder (it may not exist yet).
QString startupDir();
// The user's web favourites folder, or an empty text when there is none.
QString favoritesDir();
// The user's desktop folder, or the home folder when there is no desktop.
QString desktopDir();
// File names of the two programs as they lie in a folder.
QString executableFileName();
QString removerFileName();

// Makes the program start at login from the folder (created when missing):
// copies the executable there under executableFileName() when no copy is
// there yet, and writes what the desktop needs to start that copy when it is
// missing. False, with the reason, when that cannot be done.
bool addToStartup(const QString &executable, const QString &folder, QString *error);
// The text of the entry that starts the copy at login; empty where the
// desktop needs none.
QByteArray startupEntry(const QString &copy);
// The file name of that entry beside the copy; empty where there is none.
QString startupEntryFileName();

bool folderExists(const QString &path);
bool folderWritable(const QString &path);
// Creates the folder with its missing parents; throws FolderError.
void createFolder(const QString &path);

// Runs handler on the event loop once something outside asks the program to
// end as a logout would (here SIGTERM, SIGHUP and SIGINT, which end the
// program at once unless caught). The context object owns the watch.
void onEndRequest(QObject *context, std::function<void()> handler);

} // namespace Platform
