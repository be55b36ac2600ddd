// Opening and saving clipboard files of many lines and of one long line, in
// the main window, against a plain read and write of the same bytes.
// Prints one row per file: milliseconds to open and show, to save, and the
// ratio of each to the plain file operation.
#include "globals/Globals.h"
#include "jotbin/main/Jotbin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

QByteArray manyLines(int count)
{
    QByteArray bytes = "field 1\r\nfield 2\r\nfield 3\r\nfield 4\r\n";
    bytes.reserve(bytes.size() + qsizetype(count) * 40);
    for (int i = 0; i < count; ++i)
        bytes += "memo line " + QByteArray::number(i) + " with some words in it\r\n";
    return bytes;
}

QByteArray oneLongLine(int length)
{
    return "field 1\r\nfield 2\r\nfield 3\r\nfield 4\r\n" + QByteArray(length, 'x') + "\r\n";
}

double plainCopyMs(const QString &from, const QString &to)
{
    QElapsedTimer timer;
    timer.start();
    QFile in(from);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    QFile out(to);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.close();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    TJotbin1 window;
    window.setExecutablePath(dir.filePath(QStringLiteral("jotbin")));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto *memo = window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"10k lines", manyLines(10000)},
        {"100k lines", manyLines(100000)},
        {"1M lines", manyLines(1000000)},
        {"one 1 MB line", oneLongLine(1000000)},
    };
    // "open" is until the window shows the file, "whole" until a long memo
    // has all its lines in place.
    std::printf("%-14s %8s %9s %9s %9s %11s %11s\n", "file", "MB", "open ms", "whole ms", "save ms",
                "open/plain", "save/plain");
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".cpb"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(c.bytes);
        file.close();
        const double plain = plainCopyMs(path, dir.filePath(QStringLiteral("plain.cpb")));

        memo->clear();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        window.LoadClipFile(path);
        memo->repaint();
        QApplication::processEvents();
        const double openMs = timer.nsecsElapsed() / 1e6;
        while (window.memoLoading())
            QApplication::processEvents();
        const double wholeMs = timer.nsecsElapsed() / 1e6;

        timer.start();
        window.SaveClipFile(dir.filePath(QStringLiteral("saved.cpb")));
        const double saveMs = timer.nsecsElapsed() / 1e6;

        std::printf("%-14s %8.1f %9.1f %9.1f %9.1f %11.1f %11.1f\n", c.name, c.bytes.size() / 1e6,
                    openMs, wholeMs, saveMs, openMs / plain, saveMs / plain);
        std::fflush(stdout);
    }
    return 0;
}
