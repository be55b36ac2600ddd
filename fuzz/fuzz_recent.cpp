// The recent files list's reader on any bytes: what it gives is a list the
// window can use (a few distinct absolute paths) and reads back unchanged.
#include "fuzz/FuzzCheck.h"
#include "document/RecentFiles.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QStringList> files = ParseRecentFiles(bytes);
    if (!files)
        return 0;
    FUZZ_CHECK(files->size() <= MaxRecentFiles);
    QStringList distinct = *files;
    FUZZ_CHECK(distinct.removeDuplicates() == 0);
    for (const QString &file : *files)
        FUZZ_CHECK(QDir::isAbsolutePath(file) && !file.contains(u'\n'));
    FUZZ_CHECK(ParseRecentFiles(RecentFilesBytes(*files)) == files);
    return 0;
}
