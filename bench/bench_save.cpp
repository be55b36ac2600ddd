// Saving a clipboard file of a million lines from the main window, against a
// plain write of the same bytes to a new file with fdatasync, in turn.
// Saving is timed in the process: from outside, a save would be timed with
// the key that starts it and the window's drawing.
// Usage: bench_save ROUNDS FOLDER; prints one line per round: "save_ms raw_ms".
#include "bench/RawWrite.h"
#include "globals/Settings.h"
#include "jotbin/main/Jotbin.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray millionLines()
{
    QByteArray bytes = "field 1\r\nfield 2\r\nfield 3\r\nfield 4\r\n";
    bytes.reserve(bytes.size() + qsizetype(1000000) * 40);
    for (int i = 0; i < 1000000; ++i)
        bytes += "memo line " + QByteArray::number(i) + " with some words in it\r\n";
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int rounds = QByteArray(argv[1]).toInt();
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    const QByteArray bytes = millionLines();
    const QString source = dir.filePath(QStringLiteral("million.cpb"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    file.close();

    Settings settings(*AppGlobals);
    PasteFields fields;
    TJotbin1 window(settings, fields);
    window.setExecutablePath(dir.filePath(QStringLiteral("jotbin")));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.LoadClipFile(source);
    while (window.memoLoading())
        QApplication::processEvents();

    const QString saved = dir.filePath(QStringLiteral("saved.cpb"));
    const QString raw = dir.filePath(QStringLiteral("raw.cpb"));
    for (int round = 0; round < rounds; ++round) {
        double saveMs = 0;
        double plainMs = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (round % 2 == 0)) {
                QFile::remove(saved);
                QElapsedTimer timer;
                timer.start();
                if (!window.SaveClipFile(saved))
                    return 1;
                saveMs = timer.nsecsElapsed() / 1e6;
            } else {
                plainMs = RawWriteMs(bytes, raw);
            }
        }
        std::printf("%.1f %.1f\n", saveMs, plainMs);
        std::fflush(stdout);
    }
    return 0;
}
