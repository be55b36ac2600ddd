#pragma once

#include "platform/Files.h"

#include <QByteArrayView>
#include <QString>

class QUrl;

// Favourites on disk: a Windows Internet shortcut (".url": an [InternetShortcut]
// section with a URL= line) or a freedesktop link (".desktop": Type=Link with
// a URL= line). Read line by line, tolerantly: CR LF or LF, a byte-order mark,
// a CR alone, blanks around "=", other sections and keys, comments. Unlike an INI reader
// it keeps "," and ";" inside the address.
enum class ShortcutKind { InternetShortcut, DesktopLink };

// The web address the shortcut points to, or an empty text when it has none.
// isLink (when given) tells whether the file is a shortcut to an address at
// all: every ".url" file is; a ".desktop" file only with Type=Link.
QString ShortcutAddress(QByteArrayView content, ShortcutKind kind, bool *isLink = nullptr);

// The kind of shortcut a file name says it is, if any.
bool ShortcutKindOf(const QString &fileName, ShortcutKind &kind);

// A favourite is a few lines, and its address goes to the desktop's opener
// as one argument of a program: nothing past this is read or handed on.
constexpr qint64 MaxShortcutSize = 64 * 1024;

// A file of the favourites folder as a favourite. With isShortcut false the
// file's name says it is none; read says how reading it went, and only a
// whole read has an address (empty when the shortcut names none).
struct FavoriteFile
{
    bool isShortcut = false;
    Platform::FileRead read = Platform::FileRead::Failed;
    QString error;
    // Whether the shortcut is one to an address at all, as ShortcutAddress.
    bool isLink = false;
    QString address;
};
FavoriteFile ReadFavoriteFile(const QString &path);

// Whether a favourite's address opens without asking: a web page, a file on
// an FTP server or a new mail. Any other address (a local file, a share, a
// script, a program's own scheme) can run something on this computer, so the
// user is asked first.
bool OpensWithoutAsking(const QUrl &url);
