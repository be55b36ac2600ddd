#pragma once

#include <QObject>

class PasteFields;
class TrayIcon;

// The tray icon's menu, filled as it opens: Show Jotbin; an item for each
// paste field that shows text, its number and its text (the memo's first
// line that shows any), which copies that field whole; Exit, which nothing
// offers while a dialog of the window is open.
class TrayMenu : public QObject
{
    Q_OBJECT

public:
    TrayMenu(TrayIcon *tray, const PasteFields *fields, QObject *parent = nullptr);

signals:
    void showRequested();
    void copyRequested(int number);
    void exitRequested();

private:
    void fillMenu();

    TrayIcon *m_tray;
    const PasteFields *m_fields;
};
