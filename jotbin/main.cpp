// Jotbin's entry. Until the main window exists it works out the data folders,
// reads the settings as the window's start-up will, and says where they are.
#include "Globals.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Jotbin"));

    QTextStream out(stdout);
    try {
        ResolveFolders(QCoreApplication::applicationFilePath());
    } catch (const FolderError &error) {
        QTextStream(stderr) << "Jotbin: " << error.text() << Qt::endl;
        return 1;
    }
    qint32 left = 0, top = 0, height = 0, width = 0;
    const bool haveOptions = LoadOptions(left, top, height, width);
    EnsureHelpDir();
    SetDefaultColors();
    LoadColors();

    out << "Data folder: " << AppGlobals->DataDir << Qt::endl
        << "Clipboard files: " << AppGlobals->ClipDir << Qt::endl
        << "Help pages: " << AppGlobals->HelpDir << Qt::endl
        << "Options.ini: " << (haveOptions ? "read" : "not there yet") << Qt::endl;
    return 0;
}
