#include "widgets/HelpBrowser.h"

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>

HelpBrowser::HelpBrowser(QWidget *parent) : QTextBrowser(parent)
{
    // Links are ours to follow: local pages by the case-insensitive rule, web
    // addresses in the user's browser (this browser shows no web pages).
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
    connect(this, &QTextBrowser::sourceChanged, this, &HelpBrowser::reportSource);
}

QString HelpBrowser::findPage(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return info.absoluteFilePath();
    const QDir folder = info.absoluteDir();
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : files) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return {};
}

void HelpBrowser::Navigate(const QString &path)
{
    if (path.trimmed().isEmpty())
        throw NavigationError("There is no page to show: the address is empty.");
    if (QFileInfo(path).isDir())
        throw NavigationError(
            QStringLiteral("\"%1\" is a folder, not a page.").arg(path).toStdString());
    showPage(path);
}

void HelpBrowser::showPage(const QString &asked)
{
    const QString file = findPage(asked);
    if (file.isEmpty()) {
        m_showingMissing = true;
        setHtml(QStringLiteral("<h2>Page not found</h2><p>The help page <b>%1</b> is not there. "
                               "The help pages are read from the HELP folder beside the "
                               "program.</p>")
                    .arg(asked.toHtmlEscaped()));
        emit navigateComplete(asked);
        return;
    }
    m_showingMissing = false;
    m_asked.insert(file, asked);
    const QUrl url = QUrl::fromLocalFile(file);
    if (source() == url) {
        // The same page again: no new history entry, but a completed navigation.
        reload();
        emit navigateComplete(asked);
        return;
    }
    setSource(url);
}

void HelpBrowser::reportSource(const QUrl &url)
{
    if (!url.isLocalFile())
        return;
    const QString file = url.toLocalFile();
    emit navigateComplete(m_asked.value(file, file));
}

void HelpBrowser::GoBack()
{
    if (m_showingMissing && source().isValid()) {
        // Back from a missing page to the one shown before it.
        m_showingMissing = false;
        setSource(source());
        return;
    }
    backward();
}

void HelpBrowser::GoForward()
{
    forward();
}

void HelpBrowser::followLink(const QUrl &link)
{
    const QUrl url = source().resolved(link);
    if (!url.isLocalFile() && !url.scheme().isEmpty()) {
        QDesktopServices::openUrl(url);
        return;
    }
    if (url.hasFragment() && url.adjusted(QUrl::RemoveFragment) == source()) {
        scrollToAnchor(url.fragment());
        return;
    }
    showPage(url.toLocalFile());
    if (url.hasFragment())
        scrollToAnchor(url.fragment());
}

bool HelpBrowser::acceptDrag(QDropEvent *event)
{
    bool accept = false;
    emit dragOver(event->source(), accept);
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
    return accept;
}

void HelpBrowser::dragEnterEvent(QDragEnterEvent *event)
{
    acceptDrag(event);
}

void HelpBrowser::dragMoveEvent(QDragMoveEvent *event)
{
    acceptDrag(event);
}

void HelpBrowser::dropEvent(QDropEvent *event)
{
    if (!acceptDrag(event))
        return;
    // The drop point in the browser's own coordinates, which are the window's.
    emit dragDrop(event->source(), mapTo(parentWidget() ? parentWidget() : this,
                                         viewport()->mapTo(this, event->position().toPoint())));
}
