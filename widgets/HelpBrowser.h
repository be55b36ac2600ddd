#pragma once

#include <QTextBrowser>

#include <stdexcept>

// Raised when the browser refuses a request: a path that names no page at all.
class NavigationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The help viewer's browser: local pages with their own back and forward
// history, a report of every completed navigation with the address as it was
// asked for, and every other link handed on (addressClicked). Pages and
// pictures are read only from plain files in the help folder, of a size a
// help page may have: never a pipe or a device, nor a file a link in the
// folder leads out to. A page that does not
// exist under its exact name is looked for case-insensitively in its folder;
// one that does not exist at all is shown as a "page not found" page.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget *parent = nullptr);

    // Shows the page at the local path. Throws NavigationError.
    void Navigate(const QString &path);
    void GoBack();
    void GoForward();

    // The file that stands for a page path: the path itself, or a file of the
    // same name in another letter case; empty when there is none.
    static QString findPage(const QString &path);
    // The folder whose files alone are shown; none set: any plain file.
    void setHelpFolder(const QString &folder);
    // The most a page or a picture may hold.
    static constexpr qint64 MaxHelpFileSize = 16 * 1024 * 1024;

signals:
    // The address of the page now shown, as it was asked for.
    void navigateComplete(const QString &url);
    // A drag of something of ours moves over or drops onto the page.
    void dragOver(QObject *source, bool &accept);
    void dragDrop(QObject *source, const QPoint &position);
    // A link to anything but a help page: the caller decides whether it is
    // opened, and asks the user where an address may run something.
    void addressClicked(const QUrl &url);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    QVariant loadResource(int type, const QUrl &name) override;

private:
    // Whether the file is one the browser may read: see the class.
    bool mayRead(const QString &file) const;
    // Asks whether the drag is welcome and answers the event accordingly.
    bool acceptDrag(QDropEvent *event);
    void followLink(const QUrl &url);
    void showPage(const QString &asked);
    void reportSource(const QUrl &url);

    // Files shown, to the address they were asked for.
    QHash<QString, QString> m_asked;
    bool m_showingMissing = false;
    QString m_folder; // canonical; empty: none set
};
