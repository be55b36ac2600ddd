#include "widgets/ShellList.h"

#include "globals/InternetShortcut.h"
#include "platform/Files.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QUrl>

namespace {

// A favourite is a few lines, and its address goes to the desktop's opener
// as one argument of a program: nothing past this is read or handed on.
constexpr qint64 MaxShortcutSize = 64 * 1024;

} // namespace

ShellList::ShellList(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::activated, this,
            [this](const QModelIndex &index) { openItem(m_model->filePath(index)); });
}

QFileSystemModel *ShellList::fileSystemModel()
{
    // Made when first needed: the model's icons cost a look through the
    // desktop's icon theme, which a window that starts in paste mode can spare.
    if (!m_model) {
        m_model = new QFileSystemModel(this);
        m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        m_model->setReadOnly(true);
        setModel(m_model);
        setSortingEnabled(true);
        sortByColumn(0, Qt::AscendingOrder);
        header()->setStretchLastSection(false);
        header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    return m_model;
}

void ShellList::setFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(path);
    m_folder = folder;
    m_folderPending = !isVisible();
    if (!m_folderPending)
        setRootIndex(fileSystemModel()->setRootPath(folder));
    emit folderChanged(folder);
}

void ShellList::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    if (m_folderPending) {
        m_folderPending = false;
        setRootIndex(fileSystemModel()->setRootPath(m_folder));
    }
}

void ShellList::up(int count)
{
    QDir dir(m_folder);
    for (int i = 0; i < count && !dir.isRoot(); ++i)
        dir.cdUp();
    if (dir.absolutePath() != m_folder)
        setFolder(dir.absolutePath());
}

QString ShellList::favoriteAddress(const QString &path, bool *isLink)
{
    if (isLink)
        *isLink = false;
    ShortcutKind kind;
    QByteArray content;
    if (!ShortcutKindOf(path, kind) ||
        Platform::readRegularFile(path, MaxShortcutSize, &content) != Platform::FileRead::Done)
        return {};
    return ShortcutAddress(content, kind, isLink);
}

void ShellList::openItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        setFolder(path);
        return;
    }
    // A pipe would block the window for ever, and a device is nothing to open.
    if (!info.isFile()) {
        tellCannotOpen(path, tr("It is not a regular file."));
        return;
    }
    ShortcutKind kind;
    if (!ShortcutKindOf(path, kind)) {
        openFile(path);
        return;
    }
    QByteArray content;
    QString error;
    switch (Platform::readRegularFile(path, MaxShortcutSize, &content, &error)) {
    case Platform::FileRead::Done:
        break;
    case Platform::FileRead::NotAFile:
        tellCannotOpen(path, tr("It is not a regular file."));
        return;
    case Platform::FileRead::TooLarge:
        tellCannotOpen(path, tr("It is larger than the %1 KiB that Jotbin reads of a favourite, "
                                "so its address would be cut short.")
                                 .arg(MaxShortcutSize / 1024));
        return;
    case Platform::FileRead::Failed:
        tellCannotOpen(path, tr("It could not be read: %1").arg(error));
        return;
    }
    bool isLink = false;
    const QString address = ShortcutAddress(content, kind, &isLink);
    if (!isLink) {
        // A desktop entry that starts a program rather than naming an address.
        openFile(path);
        return;
    }
    if (address.isEmpty()) {
        tellCannotOpen(path, tr("It holds no web address."));
        return;
    }
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty()) {
        tellCannotOpen(path, tr("Its address \"%1\" is not a web address.").arg(address));
        return;
    }
    if (url.toEncoded().size() > MaxShortcutSize) {
        tellCannotOpen(path, tr("Its address is longer than the %1 KiB that Jotbin hands to a "
                                "web browser.")
                                 .arg(MaxShortcutSize / 1024));
        return;
    }
    if (!OpensWithoutAsking(url) && !confirmOpening(address))
        return;
    if (!QDesktopServices::openUrl(url))
        tellCannotOpen(path, tr("No web browser took the address \"%1\".").arg(address));
}

void ShellList::openFile(const QString &path)
{
    // A program, a script or a document: the desktop's opener may run it.
    if (!confirmOpening(QDir::toNativeSeparators(path)))
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        tellCannotOpen(path, tr("This desktop has no program set to open it."));
}

bool ShellList::confirmOpening(const QString &shown)
{
    return Dialogs::askToOpen(this, QApplication::applicationName(), tr("Open this address?"),
                              shown);
}

void ShellList::tellCannotOpen(const QString &path, const QString &reason)
{
    Dialogs::showMessage(
        this, QMessageBox::Warning, QApplication::applicationName(),
        tr("\"%1\" could not be opened. %2").arg(QFileInfo(path).fileName(), reason));
}

void ShellList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
        up(1);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ShellList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    const QString path = fileSystemModel()->filePath(index);
    const QString address = favoriteAddress(path);

    QMenu menu(this);
    QAction *open = menu.addAction(tr("&Open"));
    QAction *copy = menu.addAction(tr("&Copy Address"));
    copy->setEnabled(!address.isEmpty());
    QAction *containing = menu.addAction(tr("Open Containing &Folder"));
    QAction *chosen = menu.exec(event->globalPos());
    if (chosen == open)
        openItem(path);
    else if (chosen == copy)
        QApplication::clipboard()->setText(address);
    else if (chosen == containing)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
