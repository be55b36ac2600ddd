// The yardstick for the command line's speed: a Qt Core program that starts
// and ends, as little as a Qt program can do.
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return 0;
}
