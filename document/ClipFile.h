#pragma once

#include "platform/Files.h"

#include <QIODevice>
#include <QString>
#include <QStringEncoder>

#include <array>
#include <functional>
#include <optional>

// The single-line fields that a clipboard file holds, a line each, before the
// lines of the multi-line field. A window with more fields has to decide how
// files written before keep reading.
constexpr int ClipLineFieldCount = 4;

// A clipboard file: the single-line fields, one line each, then the lines of
// the multi-line field up to the end of the file. Read and written by the
// rules of the settings files.
struct ClipFileContent
{
    std::array<QString, ClipLineFieldCount> fields;
    // The memo's lines, each followed by a line break, so that a last empty
    // line shows too.
    QString memoText;
};

// What a field may hold, wherever its text comes from: a clipboard file, the
// recovery file, a paste, a drop or typing. A line of any field holds at most
// 32,767 characters (the most a Windows edit control takes unless told
// otherwise): Qt lays a line out whole and draws all of it at every repaint,
// the blink of the cursor included, which takes some 2 ms at this length, a
// second at 4 Mi characters, and crashes at some 150 M. The memo's lines are
// laid out as they come into view, and its memory is some three times its
// text.
constexpr qsizetype MaxClipLineLength = 32767;
constexpr qsizetype MaxLineFieldLength = MaxClipLineLength;
constexpr qsizetype MaxMemoLength = 64 * 1024 * 1024;
// Past this a file is refused before a byte is read: it could not hold
// fields within the limits above (a character is at most three bytes of
// UTF-8, a line break two), and anything written within them fits.
constexpr qint64 MaxClipFileSize =
    ClipLineFieldCount * (3 * qint64(MaxLineFieldLength) + 2) + 3 * qint64(MaxMemoLength);

// A character that a clipboard file cannot keep as it is: a Ctrl+Z (26) ends
// the file for whoever reads it, so everything after it would be lost. The
// fields never hold one: wherever text comes in (typing, a paste, a drop, a
// file, the recovery file) it becomes the visible symbol for it, U+241A, and
// is shown, copied and saved so.
constexpr char16_t EndOfFileCharacter = 0x1A;
constexpr char16_t EndOfFileStandIn = 0x241A;
// Puts the stand-in in place of each such character; true when there was one.
bool PutStandIns(QString &text);

enum class ClipFileError { None, Unreadable, TooLarge, LineTooLong, FieldTooLong };

// Which limit the content passes first, or None.
ClipFileError CheckFieldLimits(const ClipFileContent &content);

// The whole file, or nullopt when it is not there, cannot be read to its end
// or is past the limits above: a caller fills its fields only from a complete
// read. Memory stays near the limits whatever the file's size.
std::optional<ClipFileContent> ReadClipFile(const QString &path, ClipFileError *error = nullptr);
bool WriteClipFile(const QString &path, const ClipFileContent &content, QString *error = nullptr);

// The memo's lines from the bytes that follow the fields up to the end mark,
// each followed by a line break: decoded as the settings reader decodes each
// line (UTF-8, or Windows-1252 for a line that is not), a CR before an LF
// taken for part of the line end.
QString DecodeMemoLines(QByteArrayView bytes);

// The memo's text as file lines, UTF-8, each line as the user sees it ended
// by CR LF (a line feed, a line or a paragraph separator ends a line), from
// pieces of the text in turn, sent to a file a mebibyte at a time: a big memo
// is never copied whole, and its bytes never take new memory page by page.
class MemoFileWriter
{
public:
    // Writes to device, first the bytes given.
    MemoFileWriter(QIODevice *device, QByteArray start);
    void add(QStringView text);
    // Ends the last line (a line break at the very end starts no line of its
    // own) and writes what is left; false if any write failed.
    bool finish();

private:
    void encode(QStringView text);
    void send();

    QIODevice *m_device;
    QByteArray m_bytes;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    bool m_lineOpen = false;
    bool m_failed = false;
};

// The same, with the memo's lines given to the writer by writeMemo. A file the
// user named goes where its links lead; one of the program's naming is
// written by the rule given.
bool WriteClipFile(const QString &path, const std::array<QString, ClipLineFieldCount> &fields,
                   const std::function<void(MemoFileWriter &)> &writeMemo, QString *error = nullptr,
                   Platform::LinkRule links = Platform::LinkRule::Follow);

// The user's Save: as WriteClipFile, and a file that may be written in a
// folder that takes no new file is written in place, its old content kept
// in the data folder meanwhile. The reason of a failure names what refused:
// the folder, the file or the disk.
bool SaveClipFile(const QString &path, const std::array<QString, ClipLineFieldCount> &fields,
                  const std::function<void(MemoFileWriter &)> &writeMemo, const QString &dataDir,
                  QString *error);
