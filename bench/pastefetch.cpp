// The yardstick of bench/paste: a plain Qt Widgets program that fetches the
// clipboard's text on Ctrl+V, as a paste does, and tells its length in a
// message box. Nothing of Jotbin's own code.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QShortcut>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Paste fetch"));
    window.resize(340, 200);
    QShortcut paste(QKeySequence::Paste, &window);
    QObject::connect(&paste, &QShortcut::activated, &window, [&window] {
        qsizetype size = 0;
        {
            const QString text = QGuiApplication::clipboard()->text();
            size = text.size();
        }
        QMessageBox::warning(&window, QStringLiteral("Fetched"),
                             QStringLiteral("%1 characters").arg(size));
    });
    window.show();
    return app.exec();
}
