#include "platform/Display.h"

#include <QTimer>

namespace Platform {

QByteArray chooseWindowSystem(const QProcessEnvironment &)
{
    return {};
}

QList<QByteArray> toolkitArguments(int argc, char *argv[])
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return arguments;
}

bool programPlacesWindows()
{
    return true;
}

void useActivationToken(const QByteArray &) {}

void whenBroughtForward(QObject *context, std::function<void(bool)> done)
{
    QTimer::singleShot(0, context, [done] { done(true); });
}

} // namespace Platform
