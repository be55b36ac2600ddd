// Time from process start to the main window on screen, for Jotbin's windows
// and for a minimal Qt program showing a window of the same kinds of controls,
// measured side by side: each run is a fresh process, the two alternate.
// Prints the median of each and their ratio.
#include "jotbin/about/About.h"
#include "jotbin/main/Jotbin.h"
#include "jotbin/main/Pictures.h"
#include "jotbin/setconf/SetConf.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A window with a menu, a toolbar of buttons, labels, four line edits and a
// text edit: what any program of this kind shows.
QMainWindow *minimalWindow()
{
    auto *window = new QMainWindow;
    QMenu *file = window->menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Open"));
    file->addAction(QStringLiteral("Exit"));
    window->menuBar()->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("Copy"));
    QToolBar *toolBar = window->addToolBar(QStringLiteral("Toolbar"));
    for (const char *text : {"Open", "Save", "Cut", "Copy", "Paste", "Help"})
        toolBar->addWidget(new QPushButton(QString::fromLatin1(text)));
    auto *central = new QWidget;
    new QLabel(QStringLiteral("Copy and Paste from here"), central);
    for (int i = 0; i < 4; ++i)
        (new QLineEdit(central))->setGeometry(85, 40 + 24 * i, 310, 21);
    (new QPlainTextEdit(central))->setGeometry(85, 136, 310, 89);
    window->setCentralWidget(central);
    window->resize(483, 340);
    return window;
}

int child(int argc, char *argv[], bool jotbin, qint64 launchedNs)
{
    QApplication app(argc, argv);
    QWidget *window;
    QTemporaryDir dir;
    if (jotbin) {
        QApplication::setApplicationName(QStringLiteral("Jotbin"));
        QApplication::setWindowIcon(ProgramIcon());
        auto *main = new TJotbin1;
        main->setExecutablePath(dir.filePath(QStringLiteral("jotbin")));
        SetConf1 = new TSetConf1(main);
        About1 = new TAbout1;
        window = main;
    } else {
        window = minimalWindow();
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    std::printf("%lld\n", static_cast<long long>(monotonicNs() - launchedNs));
    return 0;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3)
        return child(argc, argv, qstrcmp(argv[1], "jotbin") == 0, QByteArray(argv[2]).toLongLong());

    const int runs = argc == 2 ? QByteArray(argv[1]).toInt() : 15;
    QList<double> jotbin, minimal;
    for (int i = 0; i < runs; ++i) {
        for (const char *mode : {"jotbin", "minimal"}) {
            QProcess process;
            const qint64 launched = monotonicNs();
            process.start(QString::fromLocal8Bit(argv[0]),
                          {QString::fromLatin1(mode), QString::number(launched)});
            process.waitForFinished(30000);
            const double ms = process.readAllStandardOutput().trimmed().toLongLong() / 1e6;
            (qstrcmp(mode, "jotbin") == 0 ? jotbin : minimal) << ms;
        }
    }
    const double j = median(jotbin), m = median(minimal);
    std::printf("start to window on screen, median of %d runs: jotbin %.1f ms, minimal %.1f ms, "
                "ratio %.2f (goal at most 1.2)\n",
                runs, j, m, m > 0 ? j / m : 0.0);
    return 0;
}
