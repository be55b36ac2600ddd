#pragma once

#include "document/ClipFile.h"
#include "document/DiskStamp.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QTimer;
struct StartFields;

// Where the memo's text lives while a window shows it: the window's editor.
// The fields ask it rather than keep a second copy of a memo that may run to
// 64 Mi characters.
class MemoUtf8;

class MemoHolder
{
public:
    // The lines, ended by line feeds.
    virtual QString memoText() const = 0;
    // The same a piece at a time, the text never copied whole, until take
    // wants no more (returns false).
    virtual void forEachMemoPiece(const std::function<bool(QStringView)> &take) const = 0;
    // The pieces from the one numbered from on, as forEachMemoPiece gives
    // them, until about most characters went: the number to go on from, or
    // -1 once the end went. A holder that cannot stop gives them all at once.
    virtual qsizetype memoPiecesFrom(qsizetype from, qsizetype most,
                                     const std::function<void(QStringView)> &take) const
    {
        Q_UNUSED(most)
        if (from == 0)
            forEachMemoPiece([&take](QStringView piece) {
                take(piece);
                return true;
            });
        return -1;
    }
    // The memo becomes text (lines each followed by a line break): no edit.
    virtual void replaceMemo(const QString &text) = 0;
    // The same for a new version of the file the memo showed: the caret,
    // and where it can the undo history, stay.
    virtual void reloadMemo(const QString &text) { replaceMemo(text); }

protected:
    ~MemoHolder() = default;
};

// The five paste fields by number: 1 to 4 the single-line fields, 5 the
// memo. Holds their texts, the clipboard file they came from, whether they
// were edited since, and the files that keep them: clipboard files, the
// recovery file that keeps unsaved typing through an exit or a crash, and
// the recent list, all in the data folder given. Windows show the fields and
// tell them of typing; the tray menu, the copy keys and the requests of
// other starts read them here.
class PasteFields : public QObject
{
    Q_OBJECT

public:
    static constexpr int Count = ClipLineFieldCount + 1;
    static constexpr int MemoNumber = Count;
    static constexpr bool isNumber(int number) { return number >= 1 && number <= Count; }
    static constexpr bool isLineNumber(int number)
    {
        return isNumber(number) && number != MemoNumber;
    }

    explicit PasteFields(QObject *parent = nullptr);

    // Field number's text, the memo's lines ended by line feeds; empty for
    // any other number.
    QString text(int number) const;
    // The same as UTF-8, the memo read a piece at a time: its text is never
    // copied whole on the way.
    QByteArray utf8Text(int number) const;
    // The memo's UTF-8 of utf8Text a part at a time, appended to bytes with
    // the encoder given, from the piece numbered from on (0 at the start),
    // about most characters' worth: the piece to go on from, or -1 once the
    // memo is read. A change of the fields (revision()) means starting anew.
    qsizetype appendMemoUtf8(QByteArray &bytes, MemoUtf8 &utf8, qsizetype from,
                             qsizetype most) const;
    // Puts field number whole on a clipboard by put, which is false when the
    // clipboard would not take it. An empty field leaves the clipboard as it
    // was.
    enum class Copied { Yes, Empty, Refused };
    Copied copyField(int number, const std::function<bool(const QString &)> &put) const;
    // The memo's text a piece at a time, lines joined by line breaks, until
    // take returns false.
    void forEachMemoPiece(const std::function<bool(QStringView)> &take) const;
    // From now on the memo's text lives in holder (nullptr: with the fields
    // again).
    void setMemoHolder(MemoHolder *holder);

    // Single-line field number now holds text, from typing or not; typing
    // changed it to text.
    void setLineText(int number, const QString &text);
    void typeLine(int number, const QString &text);
    // Typing changed the memo; edited is false when undoing took it back
    // to the text last shown or saved.
    void typeMemo(bool edited);
    bool isEdited() const { return m_edited || m_memoEdited; }
    // Changes whenever a field's text may have changed: a text read for
    // one revision is the field's as long as the revision stays.
    quint64 revision() const { return m_revision; }

    // The clipboard file the fields belong to: the one opened last, or the
    // one the unsaved typing started from.
    const QString &clipFileName() const { return m_fileName; }
    // The fields came back from the recovery file and were not saved since.
    bool isRecovered() const { return m_recovered; }

    void setDataDir(const QString &dataDir) { m_dataDir = dataDir; }
    QString recoveryPath() const;

    // The fields become content, read from fileName when it had stamp: as
    // the file holds them, unedited, and the unsaved typing is dropped.
    void takeFile(const QString &fileName, const ClipFileContent &content, const DiskStamp &stamp);
    // The same for a new version of the file the fields belong to, which
    // they take where they are: the carets stay.
    void reloadFile(const ClipFileContent &content, const DiskStamp &stamp);
    // The fields as a start finds them: the unsaved typing (still unsaved),
    // or the file opened last; nothing changes with neither.
    void takeStart(const StartFields &start, const DiskStamp &stamp = {});
    // Whether reading fileName again would give the fields as they are: they
    // were read from it, not edited since, and the file holds what it did.
    bool holdsFileAsItIs(const QString &fileName);
    // The file the fields belong to now, against what was last read from it
    // or written to it.
    DiskStamp::Now clipFileOnDisk();
    // Whether fileName holds what nobody here has seen: it was read or
    // written before, and another program wrote other bytes to it since.
    // A file never read nor written here is nobody's news.
    bool changedUnseen(const QString &fileName);
    // What fileName was when it was last read or written here (null: never).
    DiskStamp seenStamp(const QString &fileName) const;

    // The user's Save: on success the fields are the file's, unedited, and
    // the unsaved typing is dropped.
    bool save(const QString &fileName, QString *error);
    // The fields into a file of the program's naming, the fields unchanged.
    bool writeCopy(const QString &path, QString *error, Platform::LinkRule links) const;
    // Keeps edited fields in the recovery file; true when there was nothing
    // to keep. A failure keeps the last good copy, and the next pause in
    // the typing tries again.
    bool saveRecovery(QString *error = nullptr);
    // Keeps the typing that waits for its pause now.
    void keepPendingTyping();
    void dropRecovery();

    // The recent list, most recent first; a file in front, or off it.
    QStringList recentFiles() const;
    void rememberRecentFile(const QString &fileName);
    void forgetRecentFile(const QString &fileName);

signals:
    // Every field took a new text (a file, the unsaved typing; a new version
    // of the same file with keepPlace, where the carets stay); the memo's
    // holder has it already.
    void replaced(bool keepPlace);
    void clipFileNameChanged(const QString &fileName);
    void editedChanged(bool edited);
    void recoveredChanged(bool recovered);
    // The recovery file could not be written after a pause in the typing:
    // told at the first failure, again only once a write worked meanwhile.
    void recoveryFailed(const QString &path, const QString &error);

private:
    void replace(const ClipFileContent &content, bool keepPlace = false);
    void see(const QString &fileName, const DiskStamp &stamp);
    void setEdited(bool edited, bool memoEdited);
    void setFileName(const QString &fileName);
    void setRecovered(bool recovered);
    // Gives a clipboard file the memo's lines.
    std::function<void(MemoFileWriter &)> memoWriter() const;
    QString recentFilesPath() const;
    void changeRecentFiles(QStringList (*change)(const QStringList &, const QString &),
                           const QString &fileName);

    // The memo as the fields keep it while no window does.
    class KeptMemo final : public MemoHolder
    {
    public:
        QString memoText() const override { return m_text; }
        void forEachMemoPiece(const std::function<bool(QStringView)> &take) const override
        {
            take(m_text);
        }
        void replaceMemo(const QString &text) override { m_text = text; }

    private:
        QString m_text;
    };

    std::array<QString, ClipLineFieldCount> m_lines;
    KeptMemo m_keptMemo;
    MemoHolder *m_memoHolder = &m_keptMemo;
    // The fields were edited since they were shown or saved; the memo, as
    // its editor's undo tells.
    bool m_edited = false;
    bool m_memoEdited = false;
    bool m_recovered = false;
    // A holder's own notes of typing while it is given a new text are none.
    bool m_replacing = false;
    QString m_fileName;
    // The stamp of m_fileName when the fields were read from it or saved to
    // it; null once they no longer are what it holds.
    DiskStamp m_stamp;
    // Every clipboard file read or written in this run, by its absolute
    // path, as it was then.
    QHash<QString, DiskStamp> m_seen;
    QString m_dataDir;
    // Unsaved typing goes to the recovery file once the typing pauses.
    QTimer *m_recoveryTimer;
    bool m_recoveryFailureTold = false;
    quint64 m_revision = 0;
};
