#include "TrayIcon.h"

#include <QCloseEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

static std::optional<bool> availableForTesting;

TrayIcon::TrayIcon(QWidget *window)
    : QObject(window), m_window(window), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setObjectName(QStringLiteral("LMDTrayIcon1"));
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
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
