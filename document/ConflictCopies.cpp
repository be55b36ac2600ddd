/*
 * Finds the conflict copies of a file by name alone: a copy keeps the file's base name and
 * extension and has a sync engine's mark between them.
 */
#include "document/ConflictCopies.h"

#include <QDir>
#include <QFileInfo>

QStringList ConflictCopiesOf(const QString &fileName, const QStringList &names)
{
    // The name's own extension, the last one: "notes.old.cpb" has ".cpb".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot at the start begins no extension: ".cpb" is all base, as is a name without a dot.
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    QStringList copies;
    for (const QString &name : names) {
        if (name == fileName || !name.startsWith(base) || !name.endsWith(extension))
            continue;
        const QStringView middle =
            QStringView(name).sliced(base.size(), name.size() - base.size() - extension.size());
        const bool syncthing = middle.startsWith(u".sync-conflict-");
        // Only looked for inside the brackets, since a person's name may stand before the words.
        const bool inBrackets = middle.startsWith(u" (") && middle.endsWith(u")") &&
                                middle.contains(u"conflicted copy", Qt::CaseInsensitive);
        if (syncthing || inBrackets)
            copies << name;
    }
    return copies;
}

QStringList ConflictCopiesBeside(const QString &path)
{
    const QFileInfo file(path);
    // Hidden files are listed too, or the copies of a file whose name starts with a dot could be
    // missed.
    const QStringList names = file.dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList copies;
    for (const QString &name : ConflictCopiesOf(file.fileName(), names))
        copies << file.dir().filePath(name);
    return copies;
}
