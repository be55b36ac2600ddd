// What a big memo costs where only a part of it, or its bytes, are wanted:
// the tray menu's opening (it shows the memo's first line) with a memo of
// 40 MB against one of 1 KB, and the recovery file's write at a pause in the
// typing with the 40 MB memo against a plain write with fdatasync of the same
// bytes. Timed in the process, the two of each pair in turn, the order
// alternating each round. Prints a table of medians with their least and
// greatest value, and exits non-zero when a goal is missed.
// Usage: bench_memo ROUNDS FOLDER
#include "bench/RawWrite.h"
#include "globals/Settings.h"
#include "jotbin/main/Jotbin.h"
#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray clipFile(qsizetype memoBytes)
{
    QByteArray bytes = "field 1\r\nfield 2\r\nfield 3\r\nfield 4\r\n";
    bytes.reserve(bytes.size() + memoBytes + 64);
    for (int i = 0; bytes.size() < memoBytes; ++i)
        bytes += "memo line " + QByteArray::number(i) + " with some words in it\r\n";
    return bytes;
}

struct Spread
{
    double median, least, greatest;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int rounds = std::max(1, QByteArray(argv[1]).toInt());
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    const QString big = dir.filePath(QStringLiteral("big.cpb"));
    const QString small = dir.filePath(QStringLiteral("small.cpb"));
    if (!writeFile(big, clipFile(40 * 1000 * 1000)) || !writeFile(small, clipFile(1000)))
        return 1;

    Settings settings(*AppGlobals);
    PasteFields fields;
    TJotbin1 window(settings, fields);
    window.setExecutablePath(dir.filePath(QStringLiteral("jotbin")));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QMenu *menu = window.trayIcon()->menu();
    const auto open = [&](const QString &file) {
        window.LoadClipFile(file);
        while (window.memoLoading())
            QApplication::processEvents();
    };
    // An opening of the menu: it fills itself as it is about to show.
    const auto menuMs = [&] {
        QElapsedTimer timer;
        timer.start();
        emit menu->aboutToShow();
        return timer.nsecsElapsed() / 1e6;
    };

    std::vector<double> menuBig, menuSmall, recovery, raw;
    const QString rawPath = dir.filePath(QStringLiteral("raw.jotbin"));
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (round % 2 == 0)) {
                open(big);
                menuBig.push_back(menuMs());
                // A pause in the typing with the big memo edited.
                fields.typeMemo(true);
                QElapsedTimer timer;
                timer.start();
                if (!fields.saveRecovery())
                    return 1;
                recovery.push_back(timer.nsecsElapsed() / 1e6);
                QFile kept(fields.recoveryPath());
                if (!kept.open(QIODevice::ReadOnly))
                    return 1;
                const QByteArray bytes = kept.readAll();
                kept.close();
                raw.push_back(RawWriteMs(bytes, rawPath, 0600));
            } else {
                open(small);
                menuSmall.push_back(menuMs());
            }
        }
    }

    const Spread mb = spread(menuBig), ms = spread(menuSmall), rw = spread(recovery),
                 pl = spread(raw);
    // The polling floor of an opening is a fraction of a millisecond: the
    // goal allows that much over the small memo's.
    const double menuRatio = mb.median / std::max(ms.median, 0.1);
    const double writeRatio = rw.median / std::max(pl.median, 0.1);
    const bool menuOk = menuRatio <= 1.2 || mb.median - ms.median <= 0.5;
    const bool writeOk = writeRatio <= 1.0;
    std::printf("| | 40 MB memo, ms | yardstick, ms | measured | goal |\n|---|---|---|---|---|\n");
    std::printf(
        "| tray menu opening (yardstick: a 1 KB memo) | %.2f (%.2f–%.2f) | %.2f (%.2f–%.2f) "
        "| %.2f× | ≤ 1.2× %s |\n",
        mb.median, mb.least, mb.greatest, ms.median, ms.least, ms.greatest, menuRatio,
        menuOk ? "✓" : "✗");
    std::printf("| recovery file written (yardstick: the same bytes, write + fdatasync) | %.1f "
                "(%.1f–%.1f) | %.1f (%.1f–%.1f) | %.2f× | ≤ 1× %s |\n",
                rw.median, rw.least, rw.greatest, pl.median, pl.least, pl.greatest, writeRatio,
                writeOk ? "✓" : "✗");
    return menuOk && writeOk ? 0 : 1;
}
