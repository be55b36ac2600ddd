#include "document/ClipFile.h"

#include "document/InterruptedSaves.h"
#include "globals/SettingsFiles.h"
#include "globals/SettingsText.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DecodeMemoLines(QByteArrayView bytes)
{
    // In one piece when all of it is UTF-8, as each line would be.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // A byte of UTF-8 gives at most one UTF-16 unit.
    QString text(bytes.size(), Qt::Uninitialized);
    Platform::preferLargePages(text.data(), text.size() * qsizetype(sizeof(QChar)));
    text.truncate(utf8.appendToBuffer(text.data(), bytes) - text.constData());
    if (utf8.hasError()) {
        text.clear();
        for (qsizetype start = 0; start < bytes.size();) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            text += DecodeSettingsText(bytes.sliced(start, end - start));
            if (end < bytes.size())
                text += u'\n';
            start = end + 1;
        }
    }
    // A CR right before an LF belongs to the line end; any other CR stays.
    QChar *const begin = text.data();
    QChar *const end = begin + text.size();
    QChar *out = begin;
    for (const QChar *c = begin; c != end; ++c) {
        if (*c != u'\r' || c + 1 == end || c[1] != u'\n')
            *out++ = *c;
    }
    text.truncate(out - begin);
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    return text;
}

namespace {

qsizetype LongestLine(QStringView text)
{
    qsizetype longest = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

} // namespace

bool PutStandIns(QString &text)
{
    // Looked for first: a memo of many mebibytes is not copied for nothing.
    if (!text.contains(QChar(EndOfFileCharacter)))
        return false;
    text.replace(QChar(EndOfFileCharacter), QChar(EndOfFileStandIn));
    return true;
}

ClipFileError CheckFieldLimits(const ClipFileContent &content)
{
    for (const QString &field : content.fields) {
        if (field.size() > MaxLineFieldLength)
            return ClipFileError::FieldTooLong;
    }
    // The line break that ends the last line is the file's, not the memo's.
    const qsizetype memoLength =
        content.memoText.size() - (content.memoText.endsWith(u'\n') ? 1 : 0);
    if (memoLength > MaxMemoLength)
        return ClipFileError::TooLarge;
    if (LongestLine(content.memoText) > MaxClipLineLength)
        return ClipFileError::LineTooLong;
    return ClipFileError::None;
}

std::optional<ClipFileContent> ReadClipFile(const QString &path, ClipFileError *error)
{
    const auto fail = [error](ClipFileError why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return fail(ClipFileError::Unreadable);
    // The size before a single byte is read; the reader below stops a file
    // that grows meanwhile.
    if (info.size() > MaxClipFileSize || file.size() > MaxClipFileSize)
        return fail(ClipFileError::TooLarge);
    SettingsReader reader(&file);
    reader.setLimits(MaxClipFileSize, MaxClipLineLength);
    ClipFileContent content;
    for (QString &field : content.fields)
        field = reader.readTextLine();
    const QByteArray memo = reader.readRest();
    if (!reader.hasError()) {
        content.memoText = DecodeMemoLines(memo);
        if (const ClipFileError passed = CheckFieldLimits(content); passed != ClipFileError::None)
            return fail(passed);
    }
    if (reader.pastLimit() == SettingsReader::Limit::File)
        return fail(ClipFileError::TooLarge);
    if (reader.pastLimit() == SettingsReader::Limit::Line)
        return fail(ClipFileError::LineTooLong);
    if (reader.hasError())
        return fail(ClipFileError::Unreadable);
    if (error)
        *error = ClipFileError::None;
    return content;
}

bool WriteClipFile(const QString &path, const ClipFileContent &content, QString *error)
{
    return WriteClipFile(
        path, content.fields, [&content](MemoFileWriter &writer) { writer.add(content.memoText); },
        error);
}

namespace {

std::function<bool(QIODevice &)>
clipFileWriter(const std::array<QString, ClipLineFieldCount> &fields,
               const std::function<void(MemoFileWriter &)> &writeMemo)
{
    return [&fields, &writeMemo](QIODevice &file) {
        QByteArray start;
        // A reader drops a byte-order mark at the very start of the file:
        // a first field that begins with one gets a second, kept in it.
        if (fields[0].startsWith(QChar::ByteOrderMark))
            start += "\xEF\xBB\xBF";
        for (QString field : fields) {
            PutStandIns(field);
            start += field.toUtf8() + "\r\n";
        }
        MemoFileWriter writer(&file, start);
        writeMemo(writer);
        return writer.finish();
    };
}

} // namespace

bool WriteClipFile(const QString &path, const std::array<QString, ClipLineFieldCount> &fields,
                   const std::function<void(MemoFileWriter &)> &writeMemo, QString *error,
                   Platform::LinkRule links)
{
    return WriteFileAtomically(path, clipFileWriter(fields, writeMemo), links, error);
}

bool SaveClipFile(const QString &path, const std::array<QString, ClipLineFieldCount> &fields,
                  const std::function<void(MemoFileWriter &)> &writeMemo, const QString &dataDir,
                  QString *error)
{
    QString reason;
    if (WriteClipFile(path, fields, writeMemo, &reason))
        return true;
    // A name the user chose may be a link: what refused is the folder of the
    // file it leads to, and that file may still be written in place.
    QString target;
    if (!Platform::linksAllowWriting(path, Platform::LinkRule::Follow, nullptr, &target))
        target = path;
    const QFileInfo file(target);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    QString cause;
    if (!Platform::folderExists(file.absolutePath())) {
        cause =
            QCoreApplication::translate("ClipFile", "the folder \"%1\" is not there").arg(folder);
    } else if (file.exists() && !file.isFile()) {
        cause = QCoreApplication::translate("ClipFile", "it is not a plain file");
    } else if (!Platform::folderWritable(file.absolutePath())) {
        if (!file.exists() || !file.isWritable()) {
            cause = QCoreApplication::translate(
                        "ClipFile", "the folder \"%1\" takes no new file, and the file cannot "
                                    "be written over")
                        .arg(folder);
        } else if (!dataDir.isEmpty()) {
            // The folder is the user's to read only; the file is theirs to write.
            // Never over a copy an earlier save left behind: it may be the
            // only one of a file a crash cut short.
            // Named after the file, within the longest name the system takes,
            // with room for a number.
            const QString name = QStringLiteral("Before saving ") + file.fileName();
            const QString stem = dataDir + Platform::pathSeparator() +
                                 Platform::shortenedFileName(name, Platform::MaxFileNameBytes - 6);
            QString backup = stem;
            for (int n = 2; SettingsFilePresent(backup); ++n)
                backup = stem + QStringLiteral(" (%1)").arg(n);
            // Noted first, so that a save cut short is found at the next start;
            // the note stays only while the copy does.
            const InterruptedSave save{QFileInfo(path).absoluteFilePath(), backup};
            NoteInPlaceSave(dataDir, save);
            const bool written = Platform::rewriteFileInPlace(
                path, clipFileWriter(fields, writeMemo), backup, &reason);
            if (!QFileInfo::exists(backup))
                EndInPlaceSave(dataDir, save);
            if (written)
                return true;
            cause = QCoreApplication::translate(
                        "ClipFile", "the folder \"%1\" takes no new file, and writing the file "
                                    "in place failed")
                        .arg(folder);
        }
    } else if (file.exists() && !file.isWritable()) {
        cause = QCoreApplication::translate("ClipFile", "the file is read-only");
    } else {
        cause = QCoreApplication::translate("ClipFile", "the disk did not take it");
    }
    return Platform::failWith(
        error, cause.isEmpty() ? reason : cause + QStringLiteral(" (") + reason + u')');
}

namespace {

constexpr qsizetype SendSize = 1 << 20;

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

MemoFileWriter::MemoFileWriter(QIODevice *device, QByteArray start)
    : m_device(device), m_bytes(std::move(start))
{
    m_bytes.reserve(SendSize + m_encoder.requiredSpace(SendSize / 4));
}

void MemoFileWriter::add(QStringView text)
{
    // A quarter of a send at a time: the buffer never grows past its size.
    constexpr qsizetype Slice = SendSize / 4;
    while (!text.isEmpty()) {
        // The encoder keeps the first half of a surrogate pair cut in two
        // for the next piece.
        const qsizetype size = std::min(text.size(), Slice);
        encode(text.first(size));
        text = text.sliced(size);
        if (m_bytes.size() >= SendSize)
            send();
    }
}

void MemoFileWriter::encode(QStringView text)
{
    const qsizetype used = m_bytes.size();
    // Room for the worst case, a line break taking no more than any other
    // character; what is left over is cut off at the end.
    m_bytes.resize(used + m_encoder.requiredSpace(text.size()));
    char *out = m_bytes.data() + used;
    const char16_t *c = text.utf16();
    const char16_t *const end = c + text.size();
    while (c != end) {
        if (isLineBreak(*c)) {
            *out++ = '\r';
            *out++ = '\n';
            ++c;
        } else if (*c == EndOfFileCharacter) {
            // Never the end mark itself: what follows it would be lost.
            out = m_encoder.appendToBuffer(out, QStringView(&EndOfFileStandIn, 1));
            ++c;
        } else if (*c < 0x80) {
            // Most text is ASCII: a byte each, without the encoder.
            *out++ = char(*c++);
        } else {
            // Other characters up to the next ASCII one or line break go
            // through the encoder, which pairs surrogates as QString does.
            const char16_t *run = c;
            while (c != end && *c >= 0x80 && !isLineBreak(*c))
                ++c;
            out = m_encoder.appendToBuffer(out, QStringView(run, c));
        }
    }
    m_lineOpen = !isLineBreak(end[-1]);
    m_bytes.truncate(out - m_bytes.constData());
}

void MemoFileWriter::send()
{
    if (!m_failed && !Platform::writeAll(*m_device, m_bytes))
        m_failed = true;
    // Emptied, keeping its memory for the next bytes.
    m_bytes.truncate(0);
}

bool MemoFileWriter::finish()
{
    if (m_lineOpen)
        m_bytes += "\r\n";
    m_lineOpen = false;
    send();
    return !m_failed;
}
