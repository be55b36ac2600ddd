// Colors.Ini on any bytes: only the eleven slots change; the slots read from the
// file come first and the ones left alone after them, whatever they held; what
// was read writes back to a file that reads the same.
#include "fuzz/FuzzCheck.h"
#include "globals/SettingsFiles.h"

#include <QBuffer>

static void read(QByteArray bytes, TGlobals &g)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadColors(&buffer, g);
}

static TGlobals withSlots(TColor first)
{
    TGlobals g;
    g.DataDir = QStringLiteral("datadir sentinel");
    g.ClipFileName = QStringLiteral("clip sentinel");
    g.UseStartup = true;
    g.HelpWidth = 99;
    for (int i = 0; i < 11; ++i)
        g.*ColorFileSlots[i] = first + i;
    return g;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Two runs from different slot values: a slot the file gave is the same in
    // both, a slot it did not give keeps two different old values.
    TGlobals a = withSlots(1000);
    TGlobals b = withSlots(-1000);
    read(bytes, a);
    read(bytes, b);

    for (const TGlobals *g : {&a, &b}) {
        FUZZ_CHECK(g->DataDir == QStringLiteral("datadir sentinel"));
        FUZZ_CHECK(g->ClipFileName == QStringLiteral("clip sentinel"));
        FUZZ_CHECK(g->UseStartup && g->HelpWidth == 99);
    }
    int readCount = 0;
    while (readCount < 11 && a.*ColorFileSlots[readCount] == b.*ColorFileSlots[readCount])
        ++readCount;
    for (int i = readCount; i < 11; ++i) {
        FUZZ_CHECK(a.*ColorFileSlots[i] == 1000 + i);
        FUZZ_CHECK(b.*ColorFileSlots[i] == -1000 + i);
    }

    QByteArray written;
    for (const QString &line : ColorsLines(a))
        written += line.toUtf8() + "\r\n";
    TGlobals again = withSlots(5000);
    read(written, again);
    for (TColor TGlobals::*slot : ColorFileSlots)
        FUZZ_CHECK(again.*slot == a.*slot);
    return 0;
}
