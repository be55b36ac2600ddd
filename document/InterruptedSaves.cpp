#include "document/InterruptedSaves.h"

#include "globals/SettingsText.h"
#include "platform/Files.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray Header = QByteArrayLiteral("Jotbin in-place saves 1");
// A few saves at most are ever open at once; anything bigger is no note of ours.
constexpr qint64 MaxNotesSize = 64 * 1024;

QString notesPath(const QString &dataDir)
{
    return dataDir + Platform::pathSeparator() + InPlaceSavesFileName;
}

// A path on one line: every byte that could end or split it is escaped.
QByteArray encoded(const QString &path)
{
    return path.toUtf8().toPercentEncoding("/\\:() ");
}

QList<InterruptedSave> readNotes(const QString &dataDir)
{
    QByteArray bytes;
    if (Platform::readRegularFile(notesPath(dataDir), MaxNotesSize, &bytes) !=
        Platform::FileRead::Done)
        return {};
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.takeFirst().trimmed() != Header)
        return {};
    QList<InterruptedSave> saves;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.trimmed().split('\t');
        if (parts.size() != 2)
            continue;
        const InterruptedSave save{QString::fromUtf8(QByteArray::fromPercentEncoding(parts[0])),
                                   QString::fromUtf8(QByteArray::fromPercentEncoding(parts[1]))};
        if (!save.file.isEmpty() && !save.backup.isEmpty() && !saves.contains(save))
            saves << save;
    }
    return saves;
}

bool writeNotes(const QString &dataDir, const QList<InterruptedSave> &saves, QString *error)
{
    const QString path = notesPath(dataDir);
    if (saves.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    QByteArray bytes = Header + "\r\n";
    for (const InterruptedSave &save : saves)
        bytes += encoded(save.file) + '\t' + encoded(save.backup) + "\r\n";
    return WriteFileAtomically(path, bytes, Platform::FileAccess::Private, error);
}

} // namespace

bool NoteInPlaceSave(const QString &dataDir, const InterruptedSave &save, QString *error)
{
    QList<InterruptedSave> saves = readNotes(dataDir);
    if (!saves.contains(save))
        saves << save;
    return writeNotes(dataDir, saves, error);
}

void EndInPlaceSave(const QString &dataDir, const InterruptedSave &save)
{
    QList<InterruptedSave> saves = readNotes(dataDir);
    if (saves.removeAll(save) > 0)
        writeNotes(dataDir, saves, nullptr);
}

QList<InterruptedSave> InterruptedSaves(const QString &dataDir, const QString &file)
{
    const QList<InterruptedSave> noted = readNotes(dataDir);
    QList<InterruptedSave> open;
    for (const InterruptedSave &save : noted) {
        if (QFileInfo(save.backup).isFile())
            open << save;
    }
    if (open.size() != noted.size())
        writeNotes(dataDir, open, nullptr);
    if (!file.isEmpty())
        open.removeIf([&file](const InterruptedSave &save) { return save.file != file; });
    return open;
}

bool PutBackInterruptedSave(const QString &dataDir, const InterruptedSave &save, QString *error)
{
    QByteArray old;
    QString reason;
    // However big the file was: the copy is what it held.
    if (Platform::readRegularFile(save.backup, QFileInfo(save.backup).size(), &old, &reason) !=
        Platform::FileRead::Done) {
        return Platform::failWith(
            error, reason.isEmpty() ? QStringLiteral("the copy could not be read") : reason);
    }
    // In one step where the folder takes a new file by now; else in place
    // again, which a cut leaves for the next start to ask about once more.
    if (!Platform::writeFileAtomically(save.file, old, Platform::FileAccess::KeepExisting,
                                       Platform::LinkRule::Follow, &reason) &&
        !Platform::overwriteFileInPlace(save.file, old, &reason)) {
        return Platform::failWith(error, reason);
    }
    QFile::remove(save.backup);
    EndInPlaceSave(dataDir, save);
    return true;
}
