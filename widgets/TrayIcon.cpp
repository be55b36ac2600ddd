#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

static std::optional<bool> availableForTesting;

// The modal dialog that keeps input from window, if one does: one modal to
// the whole program, or one that belongs to the window.
static QWidget *blockingDialog(QWidget *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window)
        return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal)
        return modal;
    for (QWidget *owner = modal->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner->window() == window)
            return modal;
    }
    return nullptr;
}

TrayIcon::TrayIcon(QWidget *window)
    : QObject(window), m_window(window), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setObjectName(QStringLiteral("LMDTrayIcon1"));
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // The tray lies outside the window's modality: while a dialog
                // keeps the window from its commands, a click shows the dialog.
                if (QWidget *dialog = blockingDialog(m_window)) {
                    dialog->raise();
                    dialog->activateWindow();
                    return;
                }
                if (reason == QSystemTrayIcon::Trigger)
                    emit clicked();
                else if (reason == QSystemTrayIcon::DoubleClick)
                    emit doubleClicked();
            });
    window->installEventFilter(this);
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
