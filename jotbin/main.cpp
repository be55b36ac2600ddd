// Jotbin's entry: the application, then the main window; the settings dialog
// and the About window follow when first asked for.
#include "jotbin/about/About.h"
#include "jotbin/main/Jotbin.h"
#include "jotbin/main/Pictures.h"
#include "jotbin/main/SingleInstance.h"
#include "jotbin/setconf/SetConf.h"
#include "platform/Platform.h"
#include "widgets/Dialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Jotbin"));
    QGuiApplication::setDesktopFileName(QStringLiteral("jotbin"));
    QApplication::setWindowIcon(ProgramIcon());
    // Hidden in the tray is still running: only Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::Running:
        // Jotbin runs already: bring its window forward instead.
        return instance.notifyFirst() ? 0 : 1;
    case SingleInstance::Claim::Failed:
        Dialogs::showMessage(nullptr, QMessageBox::Critical, QApplication::applicationName(),
                             instance.errorString());
        return 1;
    }

    Jotbin1 = new TJotbin1;
    // The settings dialog and the About window are made when first asked
    // for: nothing of them shows at start, and they take a while to build.
    Jotbin1->setWindowMakers(
        [] {
            SetConf1 = new TSetConf1(Jotbin1);
            Jotbin1->listenTo(SetConf1);
        },
        [] {
            About1 = new TAbout1;
            Jotbin1->listenTo(About1);
        });
    QObject::connect(&instance, &SingleInstance::showRequested, Jotbin1,
                     &TJotbin1::LMDTrayIcon1Click);
    // Ended from outside (a session manager, systemctl, Ctrl+C in a terminal):
    // saved as a logout saves, then ended cleanly.
    Platform::onEndRequest(Jotbin1, [] {
        Jotbin1->EndSession();
        // Not quit(), which asks the windows first: the tray turns the main
        // window's close into a hide.
        QCoreApplication::exit(0);
    });
    Jotbin1->show();
    const int result = app.exec();
    delete About1;
    delete Jotbin1;
    return result;
}
