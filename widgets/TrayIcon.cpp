#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWidget>
#include <QWindow>

static std::optional<bool> availableForTesting;

TrayIcon::TrayIcon(QWidget *window)
    : QObject(window), m_window(window), m_icon(new QSystemTrayIcon(this)), m_menu(new QMenu)
{
    m_icon->setObjectName(QStringLiteral("LMDTrayIcon1"));
    m_menu->setObjectName(QStringLiteral("TrayMenu"));
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // The tray lies outside the window's modality: while a dialog
                // keeps the window from its commands, a click shows the dialog.
                if (QWidget *dialog = blockingDialog()) {
                    dialog->raise();
                    dialog->activateWindow();
                    return;
                }
                if (reason == QSystemTrayIcon::Trigger)
                    emit clicked();
                else if (reason == QSystemTrayIcon::DoubleClick)
                    emit doubleClicked();
                else if (reason == QSystemTrayIcon::Context && !m_menu->isVisible())
                    // A StatusNotifierItem host that shows no D-Bus menus
                    // (sway's bar) asks the program for its menu instead; an
                    // XEmbed tray has shown it already.
                    m_menu->popup(QCursor::pos());
            });
    window->installEventFilter(this);
}

TrayIcon::~TrayIcon() = default;

QWidget *TrayIcon::blockingDialog() const
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == m_window)
        return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal)
        return modal;
    for (QWidget *owner = modal->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner->window() == m_window)
            return modal;
    }
    // A dialog of the window's that no widget owns is tied to it for the
    // window system.
    const QWindow *window = m_window->windowHandle();
    for (const QWindow *owner = modal->windowHandle() ? modal->windowHandle()->transientParent()
                                                      : nullptr;
         owner && window; owner = owner->transientParent()) {
        if (owner == window)
            return modal;
    }
    return nullptr;
}

void TrayIcon::setIcon(const QIcon &icon)
{
    m_icon->setIcon(icon);
    // Shown once the event loop runs, after the window: the tray's handshake
    // need not hold up the window. Qt puts the icon in a tray that appears later.
    QTimer::singleShot(0, m_icon, &QSystemTrayIcon::show);
}

void TrayIcon::setToolTip(const QString &toolTip)
{
    m_icon->setToolTip(toolTip);
}

bool TrayIcon::isAvailable()
{
    return availableForTesting ? *availableForTesting : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setAvailableForTesting(std::optional<bool> available)
{
    availableForTesting = available;
}

bool TrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_disableCloseButton) {
        event->ignore();
        const bool hide = isAvailable();
        if (hide)
            m_window->hide();
        else
            m_window->showMinimized();
        emit closeRedirected(hide);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString TrayMenuLabel(int number, QStringView text)
{
    constexpr int MaxCharacters = 40;
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // The text's own direction marks could carry past it onto the
        // number, or end the isolate below early.
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            continue;
        shown += c.isSpace() || c.category() == QChar::Other_Control ? QChar(u' ') : c;
    }
    shown = shown.simplified();

    // Cut between characters as the user sees them, never inside one.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, shown);
    int count = 0;
    qsizetype cut = 0;
    while (characters.toNextBoundary() != -1) {
        if (++count == MaxCharacters - 1)
            cut = characters.position();
        if (count > MaxCharacters) {
            shown = shown.left(cut).trimmed() + u'\u2026';
            break;
        }
    }
    shown.replace(u'&', QStringLiteral("&&"));
    // A left-to-right mark keeps the number first where the desktop draws
    // the menu and guesses the direction from the first letter; the text is
    // isolated, so that its own direction orders it alone.
    return QStringLiteral("\u200E&%1  \u2068%2\u2069").arg(QString::number(number), shown);
}
