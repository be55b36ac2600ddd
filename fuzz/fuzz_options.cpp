// Options.ini on any bytes: a failed read has touched no text field and not the
// flag; a good read writes back to a file that reads to the same values; no
// other field of the record is touched.
#include "fuzz/FuzzCheck.h"
#include "globals/SettingsFiles.h"

#include <QBuffer>

static TGlobals sentinel()
{
    TGlobals g;
    g.ClipFileName = QStringLiteral("clip sentinel");
    g.StartupDir = QStringLiteral("startup sentinel");
    g.ClipDir = QStringLiteral("clipdir sentinel");
    g.HelpDir = QStringLiteral("helpdir sentinel");
    g.DataDir = QStringLiteral("datadir sentinel");
    g.HelpPage = QStringLiteral("helppage sentinel");
    g.UseStartup = true;
    g.BoldText = true;
    g.MainColor = 1234;
    g.HelpLeft = 77;
    return g;
}

static bool read(QByteArray bytes, TGlobals &g, WindowGeometry &geometry)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadOptions(&buffer, g, geometry);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TGlobals before = sentinel();
    TGlobals g = before;
    WindowGeometry geometry{-1, -2, -3, -4};
    const bool ok = read(bytes, g, geometry);

    FUZZ_CHECK(g.DataDir == before.DataDir && g.HelpPage == before.HelpPage);
    FUZZ_CHECK(g.BoldText && g.MainColor == 1234 && g.HelpLeft == 77);
    if (!ok) {
        FUZZ_CHECK(g.ClipFileName == before.ClipFileName && g.StartupDir == before.StartupDir &&
                   g.ClipDir == before.ClipDir && g.HelpDir == before.HelpDir);
        FUZZ_CHECK(g.UseStartup);
        return 0;
    }

    QByteArray written;
    for (const QString &line : OptionsLines(g, geometry))
        written += line.toUtf8() + "\r\n";
    TGlobals again = sentinel();
    WindowGeometry geometryAgain;
    FUZZ_CHECK(read(written, again, geometryAgain));
    FUZZ_CHECK(geometryAgain.left == geometry.left && geometryAgain.top == geometry.top &&
               geometryAgain.height == geometry.height && geometryAgain.width == geometry.width);
    FUZZ_CHECK(again.ClipFileName == g.ClipFileName && again.StartupDir == g.StartupDir &&
               again.ClipDir == g.ClipDir && again.HelpDir == g.HelpDir);
    FUZZ_CHECK(again.UseStartup == g.UseStartup);
    return 0;
}
