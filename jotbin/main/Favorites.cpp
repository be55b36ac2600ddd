#include "jotbin/main/Favorites.h"

#include "document/InternetShortcut.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString tr(const char *text)
{
    return QApplication::translate("Favorites", text);
}

void tellCannotOpen(QWidget *parent, const QString &path, const QString &reason)
{
    Dialogs::showMessage(
        parent, QMessageBox::Warning, QApplication::applicationName(),
        tr("\"%1\" could not be opened. %2").arg(QFileInfo(path).fileName(), reason));
}

// Asks before an address or file that could run something is opened.
bool confirmOpening(QWidget *parent, const QString &shown)
{
    return Dialogs::askToOpen(parent, QApplication::applicationName(), tr("Open this address?"),
                              shown);
}

// A file that is no favourite: a program, a script or a document, which the
// desktop's opener may run.
void openFile(QWidget *parent, const QString &path)
{
    if (!confirmOpening(parent, QDir::toNativeSeparators(path)))
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        tellCannotOpen(parent, path, tr("This desktop has no program set to open it."));
}

} // namespace

QString FavoriteAddress(const QString &path)
{
    return ReadFavoriteFile(path).address;
}

void OpenFavorite(QWidget *parent, const QString &path)
{
    // A pipe would block the window for ever, and a device is nothing to open.
    if (!QFileInfo(path).isFile()) {
        tellCannotOpen(parent, path, tr("It is not a regular file."));
        return;
    }
    const FavoriteFile favorite = ReadFavoriteFile(path);
    if (!favorite.isShortcut) {
        openFile(parent, path);
        return;
    }
    switch (favorite.read) {
    case Platform::FileRead::Done:
        break;
    case Platform::FileRead::NotAFile:
        tellCannotOpen(parent, path, tr("It is not a regular file."));
        return;
    case Platform::FileRead::TooLarge:
        tellCannotOpen(parent, path,
                       tr("It is larger than the %1 KiB that Jotbin reads of a favourite, "
                          "so its address would be cut short.")
                           .arg(MaxShortcutSize / 1024));
        return;
    case Platform::FileRead::Failed:
        tellCannotOpen(parent, path, tr("It could not be read: %1").arg(favorite.error));
        return;
    }
    const QString &address = favorite.address;
    if (!favorite.isLink) {
        // A desktop entry that starts a program rather than naming an address.
        openFile(parent, path);
        return;
    }
    if (address.isEmpty()) {
        tellCannotOpen(parent, path, tr("It holds no web address."));
        return;
    }
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty()) {
        tellCannotOpen(parent, path, tr("Its address \"%1\" is not a web address.").arg(address));
        return;
    }
    if (url.toEncoded().size() > MaxShortcutSize) {
        tellCannotOpen(parent, path,
                       tr("Its address is longer than the %1 KiB that Jotbin hands to a "
                          "web browser.")
                           .arg(MaxShortcutSize / 1024));
        return;
    }
    if (!OpensWithoutAsking(url) && !confirmOpening(parent, address))
        return;
    if (!QDesktopServices::openUrl(url))
        tellCannotOpen(parent, path, tr("No web browser took the address \"%1\".").arg(address));
}

void OpenAddress(QWidget *parent, const QUrl &url)
{
    const QString address = url.toString();
    if (!url.isValid() || url.scheme().isEmpty() || url.toEncoded().size() > MaxShortcutSize)
        return;
    if (!OpensWithoutAsking(url) && !confirmOpening(parent, address))
        return;
    if (!QDesktopServices::openUrl(url))
        Dialogs::showMessage(parent, QMessageBox::Warning, QApplication::applicationName(),
                             tr("No web browser took the address \"%1\".").arg(address));
}
