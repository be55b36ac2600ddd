// The yardstick for Jotbin's start-up: a plain Qt Widgets program with the
// same controls as Jotbin's main window and nothing of Jotbin's own code.
// Four menus of icon actions, a toolbar of eight icon and text buttons, six
// labels, four line edits, an unwrapped memo, a hidden list view, a window
// icon and a tray icon shown. Given a file, it shows the file's text in the
// memo the plain way. Closing the window leaves it in the tray, as Jotbin.
// Usage: baseline [FILE]
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>

namespace {

QIcon picture(const char *name)
{
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(name) + QStringLiteral(".svg"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QIcon programIcon = picture("jotbin");
    QApplication::setWindowIcon(programIcon);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.setWindowIcon(programIcon);

    const struct
    {
        const char *title;
        std::initializer_list<std::pair<const char *, const char *>> actions;
    } menus[] = {
        {"&File", {{"Open", "07-open"}, {"Save", "08-save"}, {"Exit", "09-exit"}}},
        {"&Edit", {{"Cut", "00-cut"}, {"Copy", "01-copy"}, {"Paste", "02-paste"}}},
        {"&Options", {{"Colours", "05-palette"}, {"Settings", "06-tools"}}},
        {"&Help", {{"Help", "04-help"}, {"About", "03-about"}}},
    };
    for (const auto &menu : menus) {
        QMenu *m = window.menuBar()->addMenu(QString::fromLatin1(menu.title));
        for (const auto &[text, icon] : menu.actions)
            m->addAction(picture(icon), QString::fromLatin1(text));
    }

    QToolBar *toolBar = window.addToolBar(QStringLiteral("Toolbar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const std::pair<const char *, const char *> buttons[] = {
        {"Down", "10-down"}, {"Up", "11-up"},     {"Open", "07-open"},   {"Save", "08-save"},
        {"Cut", "00-cut"},   {"Copy", "01-copy"}, {"Paste", "02-paste"}, {"Help", "04-help"},
    };
    for (const auto &[text, icon] : buttons) {
        auto *button = new QToolButton;
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(picture(icon));
        button->setText(QString::fromLatin1(text));
        toolBar->addWidget(button);
    }

    auto *central = new QWidget;
    for (int i = 0; i < 6; ++i)
        (new QLabel(QStringLiteral("Label %1").arg(i + 1), central))
            ->setGeometry(5, 16 + 24 * i, 75, 21);
    for (int i = 0; i < 4; ++i)
        (new QLineEdit(central))->setGeometry(85, 16 + 24 * i, 390, 21);
    auto *memo = new QPlainTextEdit(central);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setGeometry(85, 112, 390, 140);
    (new QListView(central))->hide();
    window.setCentralWidget(central);
    window.resize(483, 340);

    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly))
            memo->setPlainText(QString::fromUtf8(file.readAll()));
    }

    QSystemTrayIcon tray(programIcon);
    tray.show();
    window.show();
    return app.exec();
}
