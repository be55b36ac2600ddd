#include "document/PasteFields.h"

#include "document/MemoUtf8.h"
#include "document/RecentFiles.h"
#include "document/RecoveryFile.h"
#include "document/StartFields.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <limits>

namespace {

// Long enough that typing does not write at every key, short enough that a
// crash a moment later loses nothing.
constexpr int RecoveryPause = 1500;

} // namespace

PasteFields::PasteFields(QObject *parent) : QObject(parent), m_recoveryTimer(new QTimer(this))
{
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(RecoveryPause);
    connect(m_recoveryTimer, &QTimer::timeout, this, [this] { saveRecovery(); });
}

QString PasteFields::text(int number) const
{
    if (isLineNumber(number))
        return m_lines[number - 1];
    if (number != MemoNumber)
        return {};
    return m_memoHolder->memoText();
}

QByteArray PasteFields::utf8Text(int number) const
{
    if (number != MemoNumber)
        return text(number).toUtf8();
    QByteArray bytes;
    MemoUtf8 utf8(MemoUtf8::Form::Plain);
    appendMemoUtf8(bytes, utf8, 0, std::numeric_limits<qsizetype>::max());
    return bytes;
}

qsizetype PasteFields::appendMemoUtf8(QByteArray &bytes, MemoUtf8 &utf8, qsizetype from,
                                      qsizetype most) const
{
    const qsizetype next = m_memoHolder->memoPiecesFrom(from, most, [&](QStringView piece) {
        // Grown by half at least each time, so that a big memo costs few moves.
        const qsizetype needed = bytes.size() + MemoUtf8::mostBytes(piece.size());
        if (needed > bytes.capacity())
            bytes.reserve(std::max(needed, bytes.capacity() + bytes.capacity() / 2));
        utf8.append(bytes, piece);
    });
    if (next < 0) {
        utf8.finish(bytes);
        // What the growing left over goes back, when it is much.
        if (bytes.capacity() - bytes.size() > bytes.size() / 4)
            bytes.squeeze();
    }
    return next;
}

PasteFields::Copied PasteFields::copyField(int number,
                                           const std::function<bool(const QString &)> &put) const
{
    const QString field = text(number);
    if (field.isEmpty())
        return Copied::Empty;
    return put(field) ? Copied::Yes : Copied::Refused;
}

void PasteFields::forEachMemoPiece(const std::function<bool(QStringView)> &take) const
{
    m_memoHolder->forEachMemoPiece(take);
}

void PasteFields::setMemoHolder(MemoHolder *holder)
{
    ++m_revision;
    if (!holder)
        holder = &m_keptMemo;
    if (holder == m_memoHolder)
        return;
    const QString memo = text(MemoNumber);
    // Whoever gave it up keeps no copy.
    m_keptMemo.replaceMemo(QString());
    m_memoHolder = holder;
    // An editor that shows the text already (an empty one, as made) is not
    // given it again: laying a text out costs.
    if (holder->memoText() == memo)
        return;
    m_replacing = true;
    holder->replaceMemo(memo);
    m_replacing = false;
}

void PasteFields::setLineText(int number, const QString &text)
{
    if (!isLineNumber(number) || m_lines[number - 1] == text)
        return;
    m_lines[number - 1] = text;
    ++m_revision;
    m_recoveryTimer->start();
}

void PasteFields::typeLine(int number, const QString &text)
{
    if (!isLineNumber(number))
        return;
    setLineText(number, text);
    setEdited(true, m_memoEdited);
    m_recoveryTimer->start();
}

void PasteFields::typeMemo(bool edited)
{
    ++m_revision;
    if (m_replacing)
        return;
    setEdited(m_edited, edited);
    m_recoveryTimer->start();
}

void PasteFields::setEdited(bool edited, bool memoEdited)
{
    const bool before = isEdited();
    m_edited = edited;
    m_memoEdited = memoEdited;
    if (isEdited() != before)
        emit editedChanged(isEdited());
}

void PasteFields::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    emit clipFileNameChanged(fileName);
}

void PasteFields::setRecovered(bool recovered)
{
    if (recovered == m_recovered)
        return;
    m_recovered = recovered;
    emit recoveredChanged(recovered);
}

QString PasteFields::recoveryPath() const
{
    return RecoveryFilePath(m_dataDir);
}

void PasteFields::replace(const ClipFileContent &content, bool keepPlace)
{
    // A recovery file keeps every character, one of an earlier version a
    // Ctrl+Z too, which the fields hold as its stand-in.
    m_lines = content.fields;
    for (QString &line : m_lines)
        PutStandIns(line);
    QString memo = content.memoText;
    PutStandIns(memo);
    ++m_revision;
    m_replacing = true;
    if (keepPlace)
        m_memoHolder->reloadMemo(memo);
    else
        m_memoHolder->replaceMemo(memo);
    m_replacing = false;
    emit replaced(keepPlace);
}

void PasteFields::see(const QString &fileName, const DiskStamp &stamp)
{
    const QString key = QFileInfo(fileName).absoluteFilePath();
    if (stamp.isNull())
        m_seen.remove(key);
    else
        m_seen.insert(key, stamp);
}

DiskStamp PasteFields::seenStamp(const QString &fileName) const
{
    return m_seen.value(QFileInfo(fileName).absoluteFilePath());
}

void PasteFields::takeFile(const QString &fileName, const ClipFileContent &content,
                           const DiskStamp &stamp)
{
    replace(content);
    m_stamp = stamp;
    see(fileName, stamp);
    setEdited(false, false);
    dropRecovery();
    setFileName(fileName);
    setRecovered(false);
}

void PasteFields::reloadFile(const ClipFileContent &content, const DiskStamp &stamp)
{
    replace(content, true);
    m_stamp = stamp;
    see(m_fileName, stamp);
    setEdited(false, false);
    dropRecovery();
    setRecovered(false);
}

void PasteFields::takeStart(const StartFields &start, const DiskStamp &stamp)
{
    switch (start.source) {
    case StartFields::Source::None:
        return;
    case StartFields::Source::ClipFile:
        takeFile(start.clipFileName, start.content, stamp);
        return;
    case StartFields::Source::Recovery:
        replace(start.content);
        m_stamp = {};
        // What the typing was made over is not known: changes from now on
        // are told.
        if (!start.clipFileName.isEmpty())
            see(start.clipFileName, DiskStamp::of(start.clipFileName));
        // Still unsaved: kept again at exit, and a trip to the tray keeps it.
        setEdited(true, m_memoEdited);
        m_recoveryTimer->stop();
        setFileName(start.clipFileName);
        setRecovered(true);
        return;
    }
}

bool PasteFields::holdsFileAsItIs(const QString &fileName)
{
    return !isEdited() && !m_stamp.isNull() && fileName == m_fileName &&
           m_stamp.follow(fileName) == DiskStamp::Now::Same;
}

DiskStamp::Now PasteFields::clipFileOnDisk()
{
    if (m_fileName.isEmpty())
        return DiskStamp::Now::Gone;
    const QString key = QFileInfo(m_fileName).absoluteFilePath();
    const auto seen = m_seen.find(key);
    if (seen == m_seen.end())
        return DiskStamp::Now::Changed;
    return seen->follow(m_fileName);
}

bool PasteFields::changedUnseen(const QString &fileName)
{
    const auto seen = m_seen.find(QFileInfo(fileName).absoluteFilePath());
    return seen != m_seen.end() && seen->follow(fileName) == DiskStamp::Now::Changed;
}

std::function<void(MemoFileWriter &)> PasteFields::memoWriter() const
{
    return [this](MemoFileWriter &writer) {
        forEachMemoPiece([&writer](QStringView piece) {
            writer.add(piece);
            return true;
        });
    };
}

bool PasteFields::writeCopy(const QString &path, QString *error, Platform::LinkRule links) const
{
    return WriteClipFile(path, m_lines, memoWriter(), error, links);
}

bool PasteFields::save(const QString &fileName, QString *error)
{
    // The digest of an earlier state of the file may still be being read.
    seenStamp(fileName).letGo();
    m_stamp.letGo();
    if (!SaveClipFile(fileName, m_lines, memoWriter(), m_dataDir, error))
        return false;
    setEdited(false, false);
    // The fields are now what was saved. Saved elsewhere, they are not what
    // the file opened last holds, which a trip to the tray brings back.
    const DiskStamp stamp = DiskStamp::of(fileName);
    see(fileName, stamp);
    const bool own = QFileInfo(fileName).absoluteFilePath() ==
                     QFileInfo(m_fileName).absoluteFilePath();
    m_stamp = own ? stamp : DiskStamp();
    dropRecovery();
    setRecovered(false);
    return true;
}

bool PasteFields::saveRecovery(QString *error)
{
    m_recoveryTimer->stop();
    if (!isEdited() || !QFileInfo(m_dataDir).isDir())
        return true;
    RecoveryContent content;
    content.fields = m_lines;
    content.clipFileName = m_fileName;
    QString reason;
    // The memo a piece at a time: at every pause in the typing, a memo of
    // many mebibytes is not copied whole.
    const auto memo = [this](const std::function<bool(QStringView)> &take) {
        forEachMemoPiece(take);
    };
    if (WriteRecoveryFile(recoveryPath(), content, memo, &reason)) {
        m_recoveryFailureTold = false;
        return true;
    }
    if (error)
        *error = reason;
    if (!m_recoveryFailureTold) {
        m_recoveryFailureTold = true;
        emit recoveryFailed(recoveryPath(), reason);
    }
    return false;
}

void PasteFields::keepPendingTyping()
{
    if (m_recoveryTimer->isActive())
        saveRecovery();
}

void PasteFields::dropRecovery()
{
    m_recoveryTimer->stop();
    if (!m_dataDir.isEmpty())
        QFile::remove(recoveryPath());
}

QString PasteFields::recentFilesPath() const
{
    return m_dataDir + Platform::pathSeparator() + RecentFilesFileName;
}

QStringList PasteFields::recentFiles() const
{
    return m_dataDir.isEmpty() ? QStringList() : ReadRecentFiles(recentFilesPath());
}

void PasteFields::rememberRecentFile(const QString &fileName)
{
    changeRecentFiles(WithRecentFile, QFileInfo(fileName).absoluteFilePath());
}

void PasteFields::forgetRecentFile(const QString &fileName)
{
    changeRecentFiles(WithoutRecentFile, fileName);
}

void PasteFields::changeRecentFiles(QStringList (*change)(const QStringList &, const QString &),
                                    const QString &fileName)
{
    // A data folder that failed gets nothing written; a list that cannot be
    // written keeps what it held.
    if (!QFileInfo(m_dataDir).isDir())
        return;
    const QStringList before = ReadRecentFiles(recentFilesPath());
    const QStringList after = change(before, fileName);
    if (after != before)
        WriteRecentFiles(recentFilesPath(), after);
}
