// The X session the window tests run in: a display, a window manager that
// frames windows, and a system tray Qt can put an icon into.
#include <QApplication>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

class TestXSession : public QObject
{
    Q_OBJECT

private slots:
    void display() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void trayAvailable()
    {
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    }

    void windowsAreFramed()
    {
        QWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.frameGeometry().height() > window.geometry().height());
    }
};

QTEST_MAIN(TestXSession)
#include "tst_xsession.moc"
