#pragma once

#include <QTreeView>

class QFileSystemModel;

// A report view of one folder of the file system, as a file manager shows it:
// Enter or a double-click opens an item (a folder is entered, a favourite
// opens its web page, any other file goes to the desktop's handler for it;
// what could run a program is opened only once the user agrees),
// Backspace goes one folder up, and a context menu of its own offers the same
// and a little more. It follows changes in the folder by itself.
class ShellList : public QTreeView
{
    Q_OBJECT

public:
    explicit ShellList(QWidget *parent = nullptr);

    QString Folder() const { return m_folder; }
    void setFolder(const QString &path);
    // Moves the shown folder up by count levels, stopping at the root.
    void up(int count);
    // Opens the item at the path as a double-click does.
    void openItem(const QString &path);
    // The web address of a favourite file, or an empty text. isLink tells
    // whether the file is a shortcut to an address at all.
    static QString favoriteAddress(const QString &path, bool *isLink = nullptr);

    QFileSystemModel *fileSystemModel();

signals:
    void folderChanged(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // A file that is no favourite, opened once the user agrees.
    void openFile(const QString &path);
    // Asks before an address or file that could run something is opened.
    bool confirmOpening(const QString &shown);
    void tellCannotOpen(const QString &path, const QString &reason);

    QFileSystemModel *m_model = nullptr;
    QString m_folder;
    // The folder is read once the list is shown: a hidden list costs nothing.
    bool m_folderPending = false;
};
