#pragma once

#include <QStringList>

// The conflict copies that sync engines leave beside a file both sides
// changed at once, as they name them: Syncthing's
// "NAME.sync-conflict-DATE-TIME-ID.EXT", Nextcloud's
// "NAME (conflicted copy DATE TIME).EXT" and Dropbox's
// "NAME (PERSON's conflicted copy DATE).EXT". Of the names given (a
// folder's), those that are copies of the file named fileName, in their
// order.
QStringList ConflictCopiesOf(const QString &fileName, const QStringList &names);

// The same for the file's own folder, read now.
QStringList ConflictCopiesBeside(const QString &path);
