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

// The path to start this program by: the command it was started as when
// that leads to the program (a link such as /usr/bin/jotbin, which package
// upgrades keep pointing at the current program), else the program itself.
QString launchPath(const QString &program, const QString &command);
// Why the program cannot be started at login from that path; empty when it
// can.
QString startupRefusal(const QString &program);
// Makes the program start at login from the folder (created when missing):
// writes the entry that starts it, unless one that starts this very program
// is there already. No copy of the program is made, so an upgrade reaches
// what starts at login. False, with the reason, when that cannot be done.
bool addToStartup(const QString &program, const QString &folder, QString *error);
// The text of the entry that starts the program at login; empty where the
// desktop needs none.
QByteArray startupEntry(const QString &program);
// The file name of that entry in the start-at-login folder; empty where
// there is none.
QString startupEntryFileName();
// Removes the entry from the folder; true when it is gone (or never was).
bool removeStartupEntry(const QString &folder, QString *error);

bool folderExists(const QString &path);
bool folderWritable(const QString &path);
// Creates the folder with its missing parents; throws FolderError.
void createFolder(const QString &path);

// Runs handler on the event loop once something outside asks the program to
// end as a logout would (here SIGTERM, SIGHUP and SIGINT, which end the
// program at once unless caught). The context object owns the watch.
void onEndRequest(QObject *context, std::function<void()> handler);

} // namespace Platform
