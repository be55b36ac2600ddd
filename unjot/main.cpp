// Unjot's entry: one window that takes Jotbin out of the programs started at
// login. The command line is not read.
#include "globals/Globals.h"
#include "unjot/RemoveStartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Remove Jotbin from Startup Folder"));
    QGuiApplication::setDesktopFileName(QStringLiteral("unjot"));
    TUnjotUp1 window(*AppGlobals);
    window.show();
    return app.exec();
}
