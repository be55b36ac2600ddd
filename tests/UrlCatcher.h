#pragma once

#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>

// Stands in for the user's browser and file handler: a handler for
// QDesktopServices::setUrlHandler that notes what it was asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;
    // Whether the busy cursor was up while the address was opened.
    bool cursorWasBusy = false;

public slots:
    void open(const QUrl &url)
    {
        opened << url;
        cursorWasBusy = QGuiApplication::overrideCursor() &&
                        QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
};
