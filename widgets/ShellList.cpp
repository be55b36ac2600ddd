#include "ShellList.h"

#include "Dialogs.h"
#include "InternetShortcut.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QUrl>

namespace {

// A favourite is a few lines; nothing past this is read.
constexpr qint64 MaxShortcutSize = 1024 * 1024;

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
    if (!ShortcutKindOf(path, kind))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable, but a favourite by its name all the same.
        if (isLink)
            *isLink = kind == ShortcutKind::InternetShortcut;
        return {};
    }
    return ShortcutAddress(file.read(MaxShortcutSize), kind, isLink);
}

void ShellList::openItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        setFolder(path);
        return;
    }
    bool isLink = false;
    const QString address = favoriteAddress(path, &isLink);
    if (isLink) {
        if (address.isEmpty()) {
            tellCannotOpen(path, tr("It holds no web address."));
            return;
        }
        const QUrl url(address);
        if (!url.isValid() || url.scheme().isEmpty()) {
            tellCannotOpen(path, tr("Its address \"%1\" is not a web address.").arg(address));
            return;
        }
        if (!QDesktopServices::openUrl(url))
            tellCannotOpen(path, tr("No web browser took the address \"%1\".").arg(address));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        tellCannotOpen(path, tr("This desktop has no program set to open it."));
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
