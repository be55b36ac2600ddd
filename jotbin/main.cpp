// Jotbin's entry: the command line first; then, unless that is all this start
// is for, the running program.
#include "jotbin/CommandLine.h"
#include "jotbin/JotbinApp.h"
#include "jotbin/OutsideRequests.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    if (const std::optional<int> done = AnswerWithoutWindows(argc, argv, line))
        return *done;

    QApplication app(argc, argv);
    JotbinApp jotbin;
    if (const std::optional<int> ended = jotbin.startRunning(line))
        return *ended;
    return app.exec();
}
