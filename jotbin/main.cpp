// Jotbin's entry: the command line first; then, unless that is all this start
// is for, the running program.
#include "jotbin/channel/CommandLine.h"
#include "jotbin/JotbinApp.h"
#include "jotbin/channel/OutsideRequests.h"
#include "platform/Display.h"

#include <QApplication>

#include <vector>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    if (const std::optional<int> done = AnswerWithoutWindows(argc, argv, line))
        return *done;

    // The window system is chosen here where the program must choose it.
    QList<QByteArray> toolkit = Platform::toolkitArguments(argc, argv);
    std::vector<char *> toolkitArgv;
    for (QByteArray &argument : toolkit)
        toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = int(toolkit.size());
    QApplication app(toolkitArgc, toolkitArgv.data());
    JotbinApp jotbin;
    if (const std::optional<int> ended = jotbin.startRunning(line))
        return *ended;
    return app.exec();
}
