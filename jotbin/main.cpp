// Jotbin's entry: the command line first; then, unless that is all this start
// is for, the running program.
#include "jotbin/channel/CommandLine.h"
#include "jotbin/JotbinApp.h"
#include "jotbin/channel/OutsideRequests.h"
#include "platform/Display.h"
#include "platform/Platform.h"

#include <QApplication>

#include <vector>

int main(int argc, char *argv[])
{
    const CommandLine line = ParseCommandLine(Platform::commandLineArguments(argc, argv));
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
