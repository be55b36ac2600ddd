#pragma once

#include <QTreeView>

#include <functional>

class QFileSystemModel;

// A report view of one folder of the file system, as a file manager shows it:
// Enter or a double-click opens an item (a folder is entered, a file goes to
// the opener given), Backspace goes one folder up, and a context menu of its
// own offers the same and a little more. It follows changes in the folder by
// itself. What a file holds is for the opener and the address reader given
// to know, not for the list.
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
    // What opens a file of the list; and the web address a file names, for
    // the context menu's Copy Address (empty when it names none).
    void setFileOpener(std::function<void(const QString &path)> open) { m_open = std::move(open); }
    void setAddressReader(std::function<QString(const QString &path)> addressOf)
    {
        m_addressOf = std::move(addressOf);
    }

    QFileSystemModel *fileSystemModel();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QFileSystemModel *m_model = nullptr;
    QString m_folder;
    // The folder is read once the list is shown: a hidden list costs nothing.
    bool m_folderPending = false;
    std::function<void(const QString &)> m_open;
    std::function<QString(const QString &)> m_addressOf;
};
