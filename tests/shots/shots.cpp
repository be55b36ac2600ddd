// Pictures of the main window to look at: the default scheme on a light and a
// dark desktop, a bright scheme in bold, and favorites mode with an open menu.
// Usage: jotbin_shots FOLDER  (run inside an X session; see tests/shots/make)
#include "globals/Globals.h"
#include "jotbin/about/About.h"
#include "jotbin/help/ChildWin9.h"
#include "tests/MainWindowUnderTest.h"
#include "widgets/Dialogs.h"
#include "widgets/ShellList.h"
#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void fillFields(TJotbin1 &window)
{
    const char *const texts[] = {"Jane Example", "jane@example.org", "+44 20 7946 0958",
                                 "Order 4711-B"};
    for (int i = 0; i < 4; ++i)
        window.findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i + 1))
            ->setText(QString::fromLatin1(texts[i]));
    window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))
        ->setPlainText(QStringLiteral("12 Example Road\nSpringfield\nPostcode AB1 2CD"));
}

bool save(QWidget &window, const QString &path)
{
    window.activateWindow();
    QTest::qWait(200);
    // The whole screen, so that open menus and the frame show too.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const QRect area = window.frameGeometry().adjusted(-10, -10, 60, 120);
    const bool ok = shot.copy(area).save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Jotbin"));
    TrayIcon::setAvailableForTesting(true);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("share"))));
    QDir().mkpath(home.filePath(QStringLiteral("Favorites/News")));
    for (const char *name : {"Example", "Weather", "Timetable"}) {
        QFile file(
            home.filePath(QStringLiteral("Favorites/%1.url").arg(QString::fromLatin1(name))));
        file.open(QIODevice::WriteOnly);
        file.write("[InternetShortcut]\r\nURL=https://example.org/\r\n");
    }
    QDir().mkpath(home.filePath(QStringLiteral("app")));

    bool ok = true;
    const auto shoot = [&](const QString &name, auto prepare) {
        MainWindowUnderTest window;
        window.setExecutablePath(home.filePath(QStringLiteral("app/jotbin")));
        window.show();
        ok = QTest::qWaitForWindowExposed(&window) && ok;
        fillFields(window);
        prepare(window);
        ok = save(window, out + QLatin1Char('/') + name + QStringLiteral(".png")) && ok;
        for (QMenu *menu : window.findChildren<QMenu *>())
            menu->hide();
    };

    shoot(QStringLiteral("default"), [](TJotbin1 &) {});
    shoot(QStringLiteral("bright-bold"), [](TJotbin1 &window) {
        TGlobals &g = *AppGlobals;
        g.MainColor = 0x00E0FFFF;        // light yellow
        g.MainColorTo = 0x0000A5FF;      // orange
        g.MainTextColor = 0x00800000;    // navy
        g.ToolbarColor = 0x00FFE0C0;     // pale blue
        g.ToolbarColorTo = 0x00C06000;   // steel blue
        g.ToolbarTextColor = 0x00000080; // dark red
        g.ButtonColor = 0x00C0FFC0;      // pale green
        g.ButtonColorTo = 0x00008000;    // green
        g.ButtonTextColor = 0x00400040;  // purple
        g.ListColor = 0x00F0F0FF;
        g.ListTextColor = 0x00000000;
        g.BoldText = true;
        window.ApplyColors();
        auto *menu = window.findChild<QMenu *>(QStringLiteral("File1"));
        auto *bar = window.findChild<QMenuBar *>(QStringLiteral("AdvMainMenu1"));
        bar->setActiveAction(menu->menuAction());
    });
    shoot(QStringLiteral("favorites"), [](TJotbin1 &window) {
        SetDefaultColors(*AppGlobals);
        AppGlobals->BoldText = false;
        window.ApplyColors();
        window.mnuToggle1Click();
        QTest::qWait(300);
    });
    shoot(QStringLiteral("dark"), [](TJotbin1 &window) {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x34));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x24));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x40));
        dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1a));
        dark.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x50));
        dark.setColor(QPalette::Light, QColor(0x58, 0x58, 0x60));
        QApplication::setPalette(dark);
        SetDefaultColors(*AppGlobals);
        window.ApplyColors();
    });
    // The help viewer on the contents, with its search panel open.
    {
        QApplication::setPalette(QPalette());
        SetDefaultColors(*AppGlobals);
        AppGlobals->HelpDir = QStringLiteral(JOTBIN_SOURCE_DIR "/HELP/");
        AppGlobals->DataDir = QStringLiteral(JOTBIN_SOURCE_DIR);
        AppGlobals->HelpPage = AppGlobals->HelpDir + QStringLiteral("index.htm");
        AppGlobals->HelpLeft = 40;
        AppGlobals->HelpTop = 40;
        AppGlobals->HelpWidth = 700;
        AppGlobals->HelpHeight = 480;
        Settings settings(*AppGlobals);
        std::unique_ptr<TMDIChild9> held;
        TMDIChild9 *viewer = ShowHelpViewer(held, settings);
        ok = QTest::qWaitForWindowExposed(viewer) && ok;
        viewer->TFindBtnClick();
        viewer->CMBINDEXChange(QStringLiteral("sav"));
        ok = save(*viewer, out + QStringLiteral("/help-viewer.png")) && ok;
        viewer->close();
    }
    // The About window in the default scheme and in a custom one.
    for (const bool custom : {false, true}) {
        SetDefaultColors(*AppGlobals);
        AppGlobals->BoldText = custom;
        if (custom) {
            AppGlobals->MainColor = 0x00E0FFFF;
            AppGlobals->MainColorTo = 0x0000A5FF;
            AppGlobals->MainTextColor = 0x00800000;
            AppGlobals->ButtonColor = 0x00C0FFC0;
            AppGlobals->ButtonColorTo = 0x00008000;
            AppGlobals->ButtonTextColor = 0x00400040;
        }
        Settings settings(*AppGlobals);
        TAbout1 about(settings);
        about.show();
        ok = QTest::qWaitForWindowExposed(&about) && ok;
        ok = save(about, out + (custom ? QStringLiteral("/about-custom.png")
                                       : QStringLiteral("/about-default.png"))) &&
             ok;
    }
    {
        // The question before a long address is opened: it fits the screen.
        QWidget parent;
        parent.resize(483, 340);
        parent.show();
        ok = QTest::qWaitForWindowExposed(&parent) && ok;
        QTimer::singleShot(500, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                ok = save(*dialog, out + QStringLiteral("/address-question.png")) && ok;
                dialog->close();
            } else {
                ok = false;
            }
        });
        Dialogs::askToOpen(&parent, QStringLiteral("Jotbin"), QStringLiteral("Open this address?"),
                           QStringLiteral("file:///home/user/") +
                               QStringLiteral("safe/").repeated(3000) +
                               QStringLiteral("../../../../usr/bin/xterm"));
    }
    return ok ? 0 : 1;
}
