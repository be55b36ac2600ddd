#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Opens a file of the favourites list, as Enter or a double-click asks: a
// favourite opens its web page, any other file goes to the desktop's handler
// for it, and what could run a program is opened only once the user agrees.
// What cannot be opened is told of, with the reason, over parent.
void OpenFavorite(QWidget *parent, const QString &path);
// An address from elsewhere (a link in a help page), opened as a favourite's
// is: web addresses at once, anything else once the user agrees.
void OpenAddress(QWidget *parent, const QUrl &url);

// The web address of a favourite file, or an empty text.
QString FavoriteAddress(const QString &path);
