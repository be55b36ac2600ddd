#pragma once

#include <QIcon>
#include <QObject>

#include <optional>

class QSystemTrayIcon;
class QWidget;

// The window's icon in the system tray, and the behaviours the window relies
// on: a click or double-click on the icon, and the window's close command
// turned into a hide while the icon can bring it back. Without a tray (some
// desktops have none) the close minimises the window instead, so that it can
// never become unreachable.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QWidget *window);

    void setIcon(const QIcon &icon);
    void setToolTip(const QString &toolTip);
    // While set, the window's close command does not close it.
    void setDisableCloseButton(bool disable) { m_disableCloseButton = disable; }

    static bool isAvailable();
    // Lets a test decide whether there is a tray; nullopt asks the desktop.
    static void setAvailableForTesting(std::optional<bool> available);

    QSystemTrayIcon *systemTrayIcon() const { return m_icon; }

signals:
    void clicked();
    void doubleClicked();
    // The close command was turned into a hide (true) or, with no tray, into
    // a minimise (false).
    void closeRedirected(bool hidden);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QSystemTrayIcon *m_icon;
    bool m_disableCloseButton = true;
};
