// The favourite-file parser on any bytes: an address never holds a line break
// or blanks at its ends, and an address found writes into a shortcut of its
// own that reads back to the same address.
#include "fuzz/FuzzCheck.h"
#include "document/InternetShortcut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (ShortcutKind kind : {ShortcutKind::InternetShortcut, ShortcutKind::DesktopLink}) {
        const QString url = ShortcutAddress(bytes, kind);
        FUZZ_CHECK(!url.contains(u'\n') && !url.contains(u'\r'));
        FUZZ_CHECK(url == url.trimmed());
        if (url.isEmpty() || kind != ShortcutKind::InternetShortcut)
            continue;
        const QByteArray written = "[InternetShortcut]\r\nURL=" + url.toUtf8() + "\r\n";
        FUZZ_CHECK(ShortcutAddress(written, ShortcutKind::InternetShortcut) == url);
    }
    return 0;
}
