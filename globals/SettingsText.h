#pragma once

#include "platform/Files.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QIODevice;

// Reads the line files of both programs (Options.ini, Colors.Ini and the
// clipboard files) by one set of rules:
// - LF ends a line, and a CR right before it belongs to the line end;
// - a byte 26 (Ctrl+Z) is the end of the file;
// - a number read passes over every code up to 32 (blank lines included),
//   takes at most 32 characters up to the next such code and converts them:
//   sign and decimal digits, or hexadecimal after "$", "x" or "0x"; anything
//   else, or a value outside 32 bits signed, is an error; at the end of the
//   file it gives 0 and is no error;
// - a text read takes the rest of the current line and leaves its line break;
//   at the end of the file it gives an empty text.
// Each text is decoded on its own: UTF-8 when it is valid UTF-8, Windows-1252
// otherwise, so files written by the old Windows versions keep their accents.
// A UTF-8 byte-order mark at the very start is dropped.
class SettingsReader
{
public:
    // The device must be open for reading; the reader does not own it.
    explicit SettingsReader(QIODevice *device);

    // False when the characters do not convert; value is then left alone.
    bool readNumber(qint32 &value);
    QString readText();
    // Moves past the next line break, or to the end of the file.
    void skipLine();
    bool atEnd();
    // True once reading the device failed, or a limit below was passed; what
    // was read so far stays valid.
    bool hasError() const { return m_error; }

    // A reader with limits stops with an error once it has read more bytes
    // than maxBytes, or a text line of more than maxLineLength characters;
    // a line never holds much more memory than its limit.
    enum class Limit { None, File, Line };
    void setLimits(qint64 maxBytes, qsizetype maxLineLength);
    Limit pastLimit() const { return m_pastLimit; }

    // A number or text and then the rest of its line, the way every settings
    // line is read.
    bool readNumberLine(qint32 &value);
    QString readTextLine();
    // The bytes left up to the end of the file or the end mark, undecoded,
    // in one piece: for a big rest, far quicker than line by line.
    QByteArray readRest();

private:
    // The next byte, or -1 at the end of the file.
    int peek();
    bool fill();

    QIODevice *m_device;
    QByteArray m_buffer;
    qint64 m_maxBytes = -1;
    qint64 m_bytesRead = 0;
    qsizetype m_maxLineLength = -1;
    Limit m_pastLimit = Limit::None;
    qsizetype m_pos = 0;
    bool m_end = false;
    bool m_error = false;
    bool m_started = false;
};

// Converts one number token by the rules above.
bool ParseSettingsNumber(QByteArrayView token, qint32 &value);

QString DecodeSettingsText(QByteArrayView bytes);

// Writes the lines as UTF-8, each ended by CR LF, replacing the file in one
// step: on any failure the file keeps what it held before. Returns false on
// failure; errorString (when given) then tells why. A new file is the user's
// alone, a file already there keeps its mode (Platform::FileAccess).
bool WriteSettingsLines(const QString &path, const QStringList &lines, QString *error = nullptr);
// The same, with who may read the file given: Private for the program's own
// files, which hold the user's folders and texts. A link at the name of such
// a file is followed only when it and the file it leads to are the user's
// own; otherwise nothing is written, and the notice below is told once.
bool WriteSettingsLines(const QString &path, const QStringList &lines, Platform::FileAccess access,
                        QString *error = nullptr);

// Replaces the file with the bytes in one step; on failure the file keeps
// what it held before.
bool WriteFileAtomically(const QString &path, const QByteArray &content, QString *error = nullptr);
bool WriteFileAtomically(const QString &path, const QByteArray &content,
                         Platform::FileAccess access, QString *error = nullptr);
// The same with the bytes written by write, which returns false when a write
// fails: a big file need not be held whole.
// The links of the file are followed by the rule given: the user's own file
// goes where its links lead, a file of the program's naming only where the
// user's own links lead.
bool WriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write,
                         Platform::LinkRule links, QString *error = nullptr);
// The same for one of the program's own files, with who may read it given,
// its links followed as the bytes' version follows them.
bool WriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write,
                         Platform::FileAccess access, QString *error = nullptr);

// What was left out of the program's own files, told once a run for each: a
// file not written because of a link at its name, a text that a line file
// cannot keep. The files are written deep down, at every trip to the tray;
// whoever tells the user listens here.
class RefusedWrites : public QObject
{
    Q_OBJECT

public:
    // The program's one.
    static RefusedWrites &notices();

    // Tells the reason, unless the same key was told of this run. Nothing is
    // kept as told while nobody listens.
    void tellOnce(const QString &key, const QString &reason);
    // Everything may be told again.
    void forgetTold() { m_told.clear(); }

signals:
    // The text says why.
    void writeRefused(const QString &reason);

private:
    QStringList m_told;
};
