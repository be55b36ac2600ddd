#include "widgets/ShellList.h"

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

void ShellList::openItem(const QString &path)
{
    if (QFileInfo(path).isDir())
        setFolder(path);
    else if (m_open)
        m_open(path);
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
    const QString address = m_addressOf ? m_addressOf(path) : QString();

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
