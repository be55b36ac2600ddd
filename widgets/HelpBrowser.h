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
// asked for, and web links handed to the user's browser. A page that does not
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

signals:
    // The address of the page now shown, as it was asked for.
    void navigateComplete(const QString &url);
    // A drag of something of ours moves over or drops onto the page.
    void dragOver(QObject *source, bool &accept);
    void dragDrop(QObject *source, const QPoint &position);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Asks whether the drag is welcome and answers the event accordingly.
    bool acceptDrag(QDropEvent *event);
    void followLink(const QUrl &url);
    void showPage(const QString &asked);
    void reportSource(const QUrl &url);

    // Files shown, to the address they were asked for.
    QHash<QString, QString> m_asked;
    bool m_showingMissing = false;
};
