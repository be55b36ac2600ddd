#pragma once

#include <QIcon>
#include <QObject>

#include <memory>
#include <optional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

// The window's icon in the system tray, and the behaviours the window relies
// on: a click or double-click on the icon, and the window's close command
// turned into a hide while the icon can bring it back. Without a tray (some
// desktops have none) the close minimises the window instead, so that it can
// never become unreachable. The icon's menu (the right button, or the
// desktop's menu gesture) is left empty for the window to fill when it opens.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QWidget *window);
    ~TrayIcon() override;

    void setIcon(const QIcon &icon);
    void setToolTip(const QString &toolTip);
    // While set, the window's close command does not close it.
    void setDisableCloseButton(bool disable) { m_disableCloseButton = disable; }

    static bool isAvailable();
    // Lets a test decide whether there is a tray; nullopt asks the desktop.
    static void setAvailableForTesting(std::optional<bool> available);

    QSystemTrayIcon *systemTrayIcon() const { return m_icon; }
    // Filled on its aboutToShow, so that it shows what is current.
    QMenu *menu() const { return m_menu.get(); }
    // The modal dialog that keeps input from the window, if one does: one
    // modal to the whole program, or one that belongs to the window.
    QWidget *blockingDialog() const;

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
    // A menu is a window of its own, with no widget to own it.
    std::unique_ptr<QMenu> m_menu;
    bool m_disableCloseButton = true;
};

// A menu item's text for a numbered piece of text: "1  text" on one line,
// with the number as its mnemonic. The text's line breaks, tabs and other
// control characters show as blanks; it is cut to about 40 characters, and
// an & in it shows as itself. Text running right to left keeps to its own
// side of the number.
QString TrayMenuLabel(int number, QStringView text);
