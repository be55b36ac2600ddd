#include "widgets/HelpBrowser.h"

#include "platform/Files.h"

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

void HelpBrowser::setHelpFolder(const QString &folder)
{
    m_folder = QFileInfo(folder).canonicalFilePath();
}

bool HelpBrowser::mayRead(const QString &file) const
{
    const QFileInfo info(file);
    if (!info.isFile())
        return false;
    if (m_folder.isEmpty())
        return true;
    // Where its links lead, inside the folder.
    const QString real = info.canonicalFilePath();
    return real.startsWith(m_folder + u'/');
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type)
    // Refused as an empty resource, not as none: for none, the document
    // opens the file itself, and a pipe holds the program for ever.
    const QVariant refused = QByteArray("");
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile())
        return refused;
    const QString file = findPage(url.toLocalFile());
    QByteArray bytes;
    if (file.isEmpty() || !mayRead(file) ||
        Platform::readRegularFile(file, MaxHelpFileSize, &bytes) != Platform::FileRead::Done)
        return refused;
    return bytes;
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
    QString file = findPage(asked);
    if (!file.isEmpty() && (!mayRead(file) || QFileInfo(file).size() > MaxHelpFileSize))
        file.clear();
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
        emit addressClicked(url);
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
