// The paste fields by number, as everything that reads them asks: the text
// printed, the field copied, a clipboard file shown and saved, and the
// unsaved typing kept and brought back; the memo read from the window's
// editor when one keeps it.
#include "document/ConflictCopies.h"
#include "document/PasteFields.h"
#include "document/RecoveryFile.h"
#include "document/StartFields.h"
#include "tests/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The memo as a window's editor keeps it, its text given back in pieces.
struct EditorMemo : MemoHolder
{
    QString text;
    int shown = 0;

    QString memoText() const override { return text; }
    void forEachMemoPiece(const std::function<bool(QStringView)> &take) const override
    {
        // In two pieces, as an editor gives its blocks.
        const qsizetype half = text.size() / 2;
        if (take(QStringView(text).left(half)))
            take(QStringView(text).mid(half));
    }
    void replaceMemo(const QString &shownText) override
    {
        text = shownText;
        ++shown;
    }
};

// Field number alone holds text, the memo's with a line break inside.
ClipFileContent onlyField(int number, const QString &text)
{
    ClipFileContent content;
    if (number < PasteFields::MemoNumber)
        content.fields[number - 1] = text;
    else
        content.memoText = text + u"\nsecond line\n"_s;
    return content;
}

QString expectedText(int number, const QString &text)
{
    return number < PasteFields::MemoNumber ? text : text + u"\nsecond line\n"_s;
}

} // namespace

class TestPasteFields : public QObject
{
    Q_OBJECT

private slots:
    void conflictCopies_data();
    void conflictCopies();
    void init();
    void everyField_data();
    void everyField();
    void typingKeptAndBroughtBack_data();
    void typingKeptAndBroughtBack();
    void numbersThatAreNoFields();
    void editedUntilSavedOrShown();
    void recoveryTakesTheMemoInPieces();

private:
    QTemporaryDir m_dir;
};

void TestPasteFields::init()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
}

void TestPasteFields::everyField_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("editor"); // the memo kept by a window's editor
    for (int n = 1; n <= PasteFields::Count; ++n) {
        QTest::addRow("field %d", n) << n << false;
        QTest::addRow("field %d, shown in a window", n) << n << true;
    }
}

void TestPasteFields::everyField()
{
    QFETCH(int, number);
    QFETCH(bool, editor);

    // A clipboard file with this field alone, read and shown.
    const QString text = u"field %1 \u20ac"_s.arg(number);
    const QString source = m_dir.filePath(u"source.cpb"_s);
    QVERIFY(WriteClipFile(source, onlyField(number, text)));
    const std::optional<ClipFileContent> read = ReadClipFile(source);
    QVERIFY(read);
    PasteFields fields;
    fields.setDataDir(m_dir.path());
    EditorMemo memo;
    if (editor)
        fields.setMemoHolder(&memo);
    QSignalSpy fileNames(&fields, &PasteFields::clipFileNameChanged);
    fields.takeFile(source, *read, DiskStamp::of(source));
    QCOMPARE(fileNames.size(), 1);
    QCOMPARE(fields.clipFileName(), source);
    QCOMPARE(memo.shown, editor ? 1 : 0);

    // Printed: this field's text, the others empty.
    for (int n = 1; n <= PasteFields::Count; ++n)
        QCOMPARE(fields.text(n), n == number ? expectedText(number, text) : QString());

    // Copied: this field's text goes on the clipboard; an empty field leaves
    // it alone; a clipboard that does not take it is told.
    QStringList clipboard;
    const auto take = [&clipboard](const QString &copied) {
        clipboard << copied;
        return true;
    };
    QCOMPARE(fields.copyField(number, take), PasteFields::Copied::Yes);
    QCOMPARE(clipboard, QStringList{expectedText(number, text)});
    const int other = number % PasteFields::Count + 1;
    QCOMPARE(fields.copyField(other, take), PasteFields::Copied::Empty);
    QCOMPARE(clipboard.size(), 1);
    QCOMPARE(fields.copyField(number, [](const QString &) { return false; }),
             PasteFields::Copied::Refused);

    // Saved: the file holds this field where it read it from.
    const QString saved = m_dir.filePath(u"saved.cpb"_s);
    QString error;
    QVERIFY2(fields.save(saved, &error), qPrintable(error));
    QCOMPARE(readFile(saved), readFile(source));
}

void TestPasteFields::typingKeptAndBroughtBack_data()
{
    QTest::addColumn<int>("number");
    for (int n = 1; n <= PasteFields::Count; ++n)
        QTest::addRow("field %d", n) << n;
}

void TestPasteFields::typingKeptAndBroughtBack()
{
    QFETCH(int, number);

    // Typing reaches the fields from a window, whose editor keeps the memo.
    PasteFields fields;
    fields.setDataDir(m_dir.path());
    EditorMemo memo;
    fields.setMemoHolder(&memo);
    fields.takeFile(u"/clip/opened.cpb"_s, {}, {});

    // Typed into this field alone.
    const QString typed = u"typed into %1\ttab"_s.arg(number);
    if (number < PasteFields::MemoNumber) {
        fields.typeLine(number, typed);
    } else {
        memo.text = typed;
        fields.typeMemo(true);
    }
    QVERIFY(fields.isEdited());
    QString error;
    QVERIFY2(fields.saveRecovery(&error), qPrintable(error));

    // The next start finds it in place of the file opened last.
    const StartFields start = ReadStartFields(m_dir.path(), true, QString());
    QCOMPARE(start.source, StartFields::Source::Recovery);
    QCOMPARE(start.clipFileName, u"/clip/opened.cpb"_s);
    PasteFields next;
    QSignalSpy recovered(&next, &PasteFields::recoveredChanged);
    next.takeStart(start);
    QCOMPARE(recovered.size(), 1);
    QVERIFY(next.isRecovered());
    QVERIFY(next.isEdited());
    QCOMPARE(next.clipFileName(), u"/clip/opened.cpb"_s);
    for (int n = 1; n <= PasteFields::Count; ++n)
        QCOMPARE(next.text(n), n == number ? typed : QString());

    // Saved, the typing is no longer kept aside.
    QVERIFY2(fields.save(m_dir.filePath(u"saved.cpb"_s), &error), qPrintable(error));
    QVERIFY(!QFile::exists(fields.recoveryPath()));
    QVERIFY(!fields.isEdited());
}

void TestPasteFields::numbersThatAreNoFields()
{
    PasteFields fields;
    ClipFileContent content;
    content.fields.fill(u"x"_s);
    content.memoText = u"memo\n"_s;
    fields.takeFile(QString(), content, {});
    for (int number : {-1, 0, PasteFields::Count + 1, 10}) {
        QVERIFY(!PasteFields::isNumber(number));
        QCOMPARE(fields.text(number), QString());
        QCOMPARE(fields.copyField(number, [](const QString &) { return true; }),
                 PasteFields::Copied::Empty);
    }
}

void TestPasteFields::editedUntilSavedOrShown()
{
    PasteFields fields;
    fields.setDataDir(m_dir.path());
    EditorMemo memo;
    fields.setMemoHolder(&memo);
    QSignalSpy edited(&fields, &PasteFields::editedChanged);

    // A new text that is no typing leaves the fields unedited.
    fields.setLineText(2, u"set"_s);
    QVERIFY(!fields.isEdited());
    QCOMPARE(fields.text(2), u"set"_s);

    // The memo's undo back to the text shown takes its edit back; a
    // single-line field's typing stays typing.
    fields.typeMemo(true);
    fields.typeMemo(false);
    QVERIFY(!fields.isEdited());
    fields.typeLine(1, u"a"_s);
    fields.typeMemo(false);
    QVERIFY(fields.isEdited());
    QVERIFY(fields.saveRecovery());
    QVERIFY(QFile::exists(fields.recoveryPath()));

    // Another file shown drops the typing kept aside.
    fields.takeFile(u"/other.cpb"_s, {}, DiskStamp());
    QVERIFY(!fields.isEdited());
    QVERIFY(!QFile::exists(fields.recoveryPath()));
    QCOMPARE(edited.size(), 4);
}

// The recovery file takes the memo as its editor hands it out, a piece at a
// time: a character cut in two between pieces, a backslash, a CR and a line
// separator come back as they were typed.
void TestPasteFields::recoveryTakesTheMemoInPieces()
{
    PasteFields fields;
    fields.setDataDir(m_dir.path());
    EditorMemo memo;
    fields.setMemoHolder(&memo);
    // Cut in two between the halves of the emoji.
    memo.text = u"\\\r\U0001F600\u2028y"_s;
    fields.typeMemo(true);
    QString error;
    QVERIFY2(fields.saveRecovery(&error), qPrintable(error));
    const std::optional<RecoveryContent> kept = ReadRecoveryFile(fields.recoveryPath());
    QVERIFY(kept);
    QCOMPARE(kept->memoText, u"\\\r\U0001F600\ny"_s);
    // And so does what --print sends.
    QCOMPARE(fields.utf8Text(PasteFields::MemoNumber), u"\\\r\U0001F600\ny"_s.toUtf8());

    // Plain ASCII goes out in runs: whatever needs more than a copy, at
    // every place in a run and between runs of every length.
    QString longer, typed;
    for (int at = 0; at < 18; ++at) {
        for (const QString &odd : {u"\\"_s, u"\r"_s, u"\n"_s, u"\u2028"_s, u"\u00e9"_s,
                                   u"\U0001F600"_s, u"\u007f\u0080"_s}) {
            longer += QString(at, u'a') + odd + QString(17 - at, u'b');
            typed +=
                QString(at, u'a') + (odd == u"\u2028"_s ? u"\n"_s : odd) + QString(17 - at, u'b');
        }
    }
    memo.text = longer;
    fields.typeMemo(true);
    QVERIFY2(fields.saveRecovery(&error), qPrintable(error));
    const std::optional<RecoveryContent> longerKept = ReadRecoveryFile(fields.recoveryPath());
    QVERIFY(longerKept);
    QCOMPARE(longerKept->memoText, typed);
}

// The copies sync engines leave beside a file both sides changed, told
// from other files of the folder.
void TestPasteFields::conflictCopies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("copy");
    QTest::newRow("Syncthing") << u"team.sync-conflict-20270103-073941-4TZYE2J.cpb"_s << true;
    QTest::newRow("Nextcloud") << u"team (conflicted copy 2027-01-03 073941).cpb"_s << true;
    QTest::newRow("Dropbox") << u"team (Ann's conflicted copy 2027-01-03).cpb"_s << true;
    QTest::newRow("the file itself") << u"team.cpb"_s << false;
    QTest::newRow("another file") << u"team notes.cpb"_s << false;
    QTest::newRow("a copy of another file")
        << u"teams.sync-conflict-20270103-073941-4TZYE2J.cpb"_s << false;
    QTest::newRow("another kind of file")
        << u"team.sync-conflict-20270103-073941-4TZYE2J.txt"_s << false;
    QTest::newRow("a copy in name only") << u"team (copy).cpb"_s << false;
}

void TestPasteFields::conflictCopies()
{
    QFETCH(QString, name);
    QFETCH(bool, copy);
    const QStringList names{u"other.cpb"_s, name, u"team.cpb"_s};
    QCOMPARE(ConflictCopiesOf(u"team.cpb"_s, names), copy ? QStringList{name} : QStringList());
}

QTEST_GUILESS_MAIN(TestPasteFields)
#include "tst_pastefields.moc"
