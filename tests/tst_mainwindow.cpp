// The main window in process: the clipboard commands, clipboard files, the
// start-up sequence and the way to and from the tray.
#include "document/InterruptedSaves.h"
#include "document/MemoUtf8.h"
#include "document/RecoveryFile.h"
#include "document/StartFields.h"
#include "globals/Globals.h"
#include "jotbin/main/Jotbin.h"
#include "platform/Platform.h"
#include "widgets/AdvToolBar.h"
#include "widgets/Dialogs.h"
#include "widgets/PasteLineEdit.h"
#include "widgets/TrayIcon.h"

#include <cstdio>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QHeaderView>
#include <QTreeView>
#include <QFileDialog>
#include <QTextBlock>

#include "tests/FreshMainWindow.h"
#include "platform/Files.h"
#include "tests/TestFiles.h"
#include <QToolBar>

#include <memory>

#include <csignal>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <QAbstractEventDispatcher>

#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString Sentinel = u"clipboard before"_s;

struct Message
{
    QString title;
    QString text;
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void desktopThemePictures();
    void wholeFieldRule_data();
    void wholeFieldRule();
    void commandsWithoutFocusedField();
    void shortcutsWinInsideFields();
    void pasteIntoSingleLineField();
    void fieldsRefuseTextPastTheirLimits();

    void loadClipFile_data();
    void loadClipFile();
    void loadKeepsFieldsWhenUnreadable();
    void longMemoComesInSteps();
    void saveClipFile();
    void saveFailureIsReported();

    void firstStartWithoutOptions();
    void startWithZeroByteOptions();
    void startRestoresOptionsAndFile();
    void dataFolderCannotBeCreated();
    void windowOffScreenComesBack();
    void helpKeysAndCommands();
    void hideShowCyclesKeepOptions();
    void maximisedWindowSavesItsNormalPlace_data();
    void maximisedWindowSavesItsNormalPlace();
    void reshowKeepsUnsavedTyping();
    void trayTripReadsOnlyAChangedFile_data();
    void trayTripReadsOnlyAChangedFile();
    void removeFromStartupSurvivesReshow();
    void startAtLoginAsAnotherProgramLeftIt_data();
    void startAtLoginAsAnotherProgramLeftIt();
    void closeHidesWithTray();
    void closeMinimisesWithoutTray();
    void toolbarMenu();
    void exitStartsRemover();
    void exitWithoutRemover();

    void typingIsKeptAfterPause();
    void recoveryAtStart_data();
    void recoveryAtStart();
    void afterRecovery_data();
    void afterRecovery();
    void openKeepsUnsavedTyping();
    void openFailuresAreTold_data();
    void openFailuresAreTold();
    void conflictCopyIsToldOnce();
    void oversizedFilesAreRefused_data();
    void oversizedFilesAreRefused();
    void damagedStartKeepsSettings_data();
    void damagedStartKeepsSettings();
    void floatingToolbarCommands();
    void floatingToolbarGoesWithTheWindow();
    void trayTripKeepsTypingAtOnce();
    void endRequestRunsOnce();
    void savedGeometryFitsTheScreens_data();
    void savedGeometryFitsTheScreens();
    void refusedDropKeepsItsSource_data();
    void refusedDropKeepsItsSource();
    void charactersAFileCannotKeep_data();
    void charactersAFileCannotKeep();
    void interruptedSaveIsOffered_data();
    void interruptedSaveIsOffered();
    void changeOnDiskIsTaken_data();
    void changeOnDiskIsTaken();
    void changeOnDiskUnderTyping_data();
    void changeOnDiskUnderTyping();
    void saveOverAnUnseenChangeAsks_data();
    void saveOverAnUnseenChangeAsks();
    void openDialogShowsNamesWhole();

private:
    QLineEdit *edit(int n) const { return m_window->findChild<QLineEdit *>(u"Edit%1"_s.arg(n)); }
    QPlainTextEdit *memo() const { return m_window->findChild<QPlainTextEdit *>(u"Memo1"_s); }
    QWidget *field(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    QString appDir() const { return FixtureAppDir(m_dir); }
    QString optionsPath() const { return appDir() + u"/Options.ini"_s; }
    QString recoveryPath() const { return appDir() + u"/Recovery.jotbin"_s; }
    QStringList fieldTexts() const
    {
        return {edit(1)->text(), edit(2)->text(), edit(3)->text(), edit(4)->text(),
                memo()->toPlainText()};
    }
    // Options.ini that reopens the clipboard file at start.
    void writeOptionsFor(const QString &clipFile)
    {
        writeFile(optionsPath(), "100\r\n100\r\n340\r\n483\r\n" + QFile::encodeName(clipFile) +
                                     "\r\n\r\n\r\n\r\nFALSE\r\n");
    }
    void showWindow();

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowUnderTest> m_window;
    QList<Message> m_messages;
};

void TestMainWindow::initTestCase()
{
    QApplication::setApplicationName(u"Jotbin"_s);
    QApplication::setQuitOnLastWindowClosed(false);
    Dialogs::setMessageSinkForTesting(
        [this](QMessageBox::Icon, const QString &title, const QString &text) {
            m_messages << Message{title, text};
        });
}

void TestMainWindow::init()
{
    m_messages.clear();
    MakeFreshMainWindow(m_dir, Sentinel, m_window);
}

void TestMainWindow::cleanup()
{
    DropMainWindow(m_window);
    Dialogs::setChoiceAnswerForTesting({});
    Dialogs::setFileAnswerForTesting({});
}

void TestMainWindow::showWindow()
{
    ShowActive(m_window.get());
}

void TestMainWindow::desktopThemePictures()
{
    // A desktop theme with one of the pictures: it takes our own one's place
    // once the window is up; the others stay ours.
    const QString theme = m_dir.filePath(u"themes/Fixture"_s);
    QVERIFY(QDir().mkpath(theme + u"/16x16/actions"_s));
    writeFile(theme + u"/index.theme"_s, "[Icon Theme]\nName=Fixture\nDirectories=16x16/actions\n"
                                         "\n[16x16/actions]\nSize=16\nType=Fixed\n");
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(theme + u"/16x16/actions/edit-copy.png"_s));
    const QStringList paths = QIcon::themeSearchPaths();
    const QString name = QIcon::themeName();
    const auto restore = qScopeGuard([&] {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(name);
    });
    QIcon::setThemeSearchPaths({m_dir.filePath(u"themes"_s)});
    QIcon::setThemeName(u"Fixture"_s);

    auto *copy = m_window->findChild<QAbstractButton *>(u"TCopyBtn"_s);
    auto *cut = m_window->findChild<QAbstractButton *>(u"TCutBtn"_s);
    QVERIFY(copy && cut);
    QCOMPARE(copy->icon().name(), QString());
    showWindow();
    QTRY_COMPARE(copy->icon().name(), u"edit-copy"_s);
    QCOMPARE(cut->icon().name(), QString());
    QVERIFY(!cut->icon().isNull());
}

void TestMainWindow::wholeFieldRule_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart"); // -1: nothing selected
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("afterCut");

    QTest::newRow("nothing selected")
        << u"Edit2"_s << u"two words"_s << -1 << 0 << u"two words"_s << QString();
    QTest::newRow("only the blank selected")
        << u"Edit1"_s << u"two words"_s << 3 << 1 << u"two words"_s << QString();
    QTest::newRow("blanks inside the selection")
        << u"Edit3"_s << u" a "_s << 0 << 3 << u" a "_s << QString();
    QTest::newRow("part selected")
        << u"Edit4"_s << u"two words"_s << 4 << 5 << u"words"_s << u"two "_s;
    QTest::newRow("empty field") << u"Edit1"_s << QString() << -1 << 0 << Sentinel << QString();
    QTest::newRow("memo, nothing selected")
        << u"Memo1"_s << u"line 1\nline 2"_s << -1 << 0 << u"line 1\nline 2"_s << QString();
    QTest::newRow("memo, a line break selected")
        << u"Memo1"_s << u"a\nb"_s << 1 << 1 << u"a\nb"_s << QString();
    QTest::newRow("memo, part selected")
        << u"Memo1"_s << u"a\nbc"_s << 2 << 2 << u"bc"_s << u"a\n"_s;
}

void TestMainWindow::wholeFieldRule()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, copied);
    QFETCH(QString, afterCut);

    showWindow();
    QWidget *target = field(fieldName);
    const auto prepare = [&] {
        QApplication::clipboard()->setText(Sentinel);
        if (auto *line = qobject_cast<QLineEdit *>(target)) {
            line->setText(text);
            line->deselect();
            if (selectionStart >= 0)
                line->setSelection(selectionStart, selectionLength);
        } else {
            memo()->setPlainText(text);
            QTextCursor cursor = memo()->textCursor();
            cursor.setPosition(qMax(0, selectionStart));
            if (selectionStart >= 0)
                cursor.setPosition(selectionStart + selectionLength, QTextCursor::KeepAnchor);
            memo()->setTextCursor(cursor);
        }
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
    };
    const auto fieldText = [&] {
        auto *line = qobject_cast<QLineEdit *>(target);
        return line ? line->text() : memo()->toPlainText();
    };

    // The toolbar buttons, which never take the focus from the field.
    prepare();
    m_window->findChild<QAbstractButton *>(u"TCopyBtn"_s)->click();
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QCOMPARE(fieldText(), text);
    QCOMPARE(QApplication::focusWidget(), target);

    prepare();
    m_window->findChild<QAbstractButton *>(u"TCutBtn"_s)->click();
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QCOMPARE(fieldText(), afterCut);

    // Paste puts the clipboard where the cut took it from.
    m_window->Paste1Click();
    if (copied != Sentinel)
        QCOMPARE(fieldText(), text);
}

void TestMainWindow::commandsWithoutFocusedField()
{
    showWindow();
    edit(1)->setText(u"kept"_s);
    m_window->findChild<QWidget *>(u"ToolBar1"_s)->setFocus();
    m_window->Copy1Click();
    m_window->Cut1Click();
    m_window->Paste1Click();
    QCOMPARE(QApplication::clipboard()->text(), Sentinel);
    QCOMPARE(edit(1)->text(), u"kept"_s);
}

void TestMainWindow::shortcutsWinInsideFields()
{
    showWindow();
    edit(2)->setText(u"two words"_s);
    edit(2)->setFocus();
    edit(2)->deselect();
    QTest::keyClick(edit(2), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), u"two words"_s);
    QTest::keyClick(edit(2), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit(2)->text(), QString());
    QTest::keyClick(edit(2), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit(2)->text(), u"two words"_s);

    memo()->setPlainText(u"a\nb"_s);
    memo()->setFocus();
    QApplication::clipboard()->setText(Sentinel);
    QTest::keyClick(memo(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), u"a\nb"_s);
}

void TestMainWindow::pasteIntoSingleLineField()
{
    showWindow();
    QApplication::clipboard()->setText(u"one\r\ntwo\nthree"_s);
    edit(1)->setFocus();
    m_window->Paste1Click();
    QCOMPARE(edit(1)->text(), u"one two three"_s);
    edit(3)->setText(u"a\nb"_s);
    QCOMPARE(edit(3)->text(), u"a b"_s);

    // A paste is a step of its own to undo, between the typing around it.
    edit(2)->setFocus();
    QApplication::clipboard()->setText(u"XY"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"ab"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"cd"_s);
    QCOMPARE(edit(2)->text(), u"abXYcd"_s);
    const QStringList undone{u"abXY"_s, u"ab"_s, QString()};
    for (const QString &text : undone) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit(2)->text(), text);
    }
    // A clipboard with no text (a picture, or nothing at all) changes no
    // field: the selection stays, as in the memo.
    for (const bool picture : {true, false}) {
        if (picture) {
            auto *image = new QMimeData;
            image->setImageData(QImage(4, 4, QImage::Format_RGB32));
            QApplication::clipboard()->setMimeData(image);
        } else {
            QApplication::clipboard()->clear();
        }
        edit(2)->setText(u"selected"_s);
        edit(2)->setFocus();
        edit(2)->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        m_window->Paste1Click();
        QCOMPARE(edit(2)->text(), u"selected"_s);
        QCOMPARE(edit(2)->selectedText(), u"selected"_s);
    }
    QVERIFY(m_messages.isEmpty());
}

void TestMainWindow::fieldsRefuseTextPastTheirLimits()
{
    // Text comes where a user's keys and clicks put it: a paste into the
    // field with the focus, a drop, typing. What would pass a limit changes
    // nothing, leaves the clipboard alone and is told of; what fits is taken.
    showWindow();
    const QString clipboard = QString(MaxLineFieldLength + 1, u'p');
    QApplication::clipboard()->setText(clipboard);
    edit(2)->setText(u"kept"_s);
    // The longest text the field was asked to take.
    qsizetype seen = 0;
    static_cast<PasteLineEdit *>(edit(2))->setTextRule([&seen](QString &text) {
        seen = std::max(seen, text.size());
        PutStandIns(text);
    });
    edit(2)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
    m_window->Paste1Click();
    // The field's own context menu.
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 5),
                              edit(2)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit(2), &context);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction *action) {
        return action->text().startsWith(u"&Paste"_s);
    });
    QVERIFY(paste != actions.end());
    (*paste)->trigger();
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
    showWindow();
    edit(2)->setFocus();
    QTRY_COMPARE(m_messages.size(), 4);
    QVERIFY2(m_messages[0].text.contains(u"32767"_s), qPrintable(m_messages[0].text));
    QCOMPARE(edit(2)->text(), u"kept"_s);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    // Refused before the field took it in a character at a time, each with
    // a step of its own to undo: a hundred million of them took most of a
    // minute and gigabytes.
    QVERIFY2(seen < clipboard.size(), qPrintable(QString::number(seen)));

    // Up to the limit, and then not one character more by typing.
    QApplication::clipboard()->setText(QString(MaxLineFieldLength - 4, u'p'));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit(2)->text().size(), MaxLineFieldLength);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QCOMPARE(edit(2)->text().size(), MaxLineFieldLength);
    QTRY_COMPARE(m_messages.size(), 5);

    // The memo: a line too long, by paste and by a drop.
    m_messages.clear();
    memo()->setPlainText(u"short\nline"_s);
    memo()->setFocus();
    const QString longLine = QString(MaxClipLineLength - 2, u'y') + u"\nz"_s;
    QApplication::clipboard()->setText(longLine);
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(3); // in "short": its 3 characters join the long line
    memo()->setTextCursor(cursor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(m_messages.size(), 1);
    QMimeData dropped;
    dropped.setText(QString(MaxClipLineLength + 1, u'y'));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo()->viewport(), &enter);
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo()->viewport(), &move);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo()->viewport(), &drop);
    QTRY_COMPARE(m_messages.size(), 2);
    QVERIFY2(m_messages[0].text.contains(QString::number(MaxClipLineLength)),
             qPrintable(m_messages[0].text));
    QCOMPARE(memo()->toPlainText(), u"short\nline"_s);

    // At the limit the same line is taken; joining it with the next line by
    // a Backspace is not.
    cursor.setPosition(0);
    memo()->setTextCursor(cursor);
    QApplication::clipboard()->setText(QString(MaxClipLineLength, u'y') + u'\n');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo()->document()->blockCount(), 3);
    QCOMPARE(memo()->textCursor().position(), MaxClipLineLength + 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(memo()->document()->blockCount(), 3);
    QTRY_COMPARE(m_messages.size(), 3);
}

void TestMainWindow::loadClipFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("memoText");

    QTest::newRow("zero bytes") << QByteArray() << QStringList(4) << QString();
    QTest::newRow("two lines") << QByteArray("first\r\nsecond\r\n")
                               << QStringList{u"first"_s, u"second"_s, {}, {}} << QString();
    QTest::newRow("six lines") << QByteArray("name\r\n\r\n\r\n42\r\nmemo 1\r\nmemo 2\r\n")
                               << QStringList{u"name"_s, {}, {}, u"42"_s} << u"memo 1\nmemo 2\n"_s;
    QTest::newRow("LF only") << QByteArray("name\n\n\n42\nmemo 1\nmemo 2\n")
                             << QStringList{u"name"_s, {}, {}, u"42"_s} << u"memo 1\nmemo 2\n"_s;
    QTest::newRow("end mark in a memo line")
        << QByteArray("a\r\nb\r\nc\r\nd\r\nmemo\x1a rest\r\nnever\r\n")
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << u"memo\n"_s;
    QTest::newRow("empty memo lines")
        << QByteArray("a\r\nb\r\nc\r\nd\r\n\r\nx\r\n\r\n")
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << u"\nx\n\n"_s;
    QTest::newRow("memo lines in two encodings")
        << QByteArray("a\r\nb\r\nc\r\nd\r\ncaf\xe9\r\nna\xc3\xafve\r\n\x80")
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << u"caf\u00e9\nna\u00efve\n\u20ac\n"_s;
    QTest::newRow("no-break space")
        << QByteArray("a\r\nb\r\nc\r\nd\r\nno\xc2\xa0"
                      "break\r\n")
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << u"no\u00a0break\n"_s;
}

void TestMainWindow::loadClipFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, fields);
    QFETCH(QString, memoText);

    const QString path = m_dir.filePath(u"fixture.cpb"_s);
    writeFile(path, file);
    memo()->setPlainText(u"from before"_s);
    m_window->LoadClipFile(path);
    QCOMPARE((QStringList{edit(1)->text(), edit(2)->text(), edit(3)->text(), edit(4)->text()}),
             fields);
    QCOMPARE(m_window->fields().text(5), memoText);
    QCOMPARE(AppGlobals->ClipFileName, path);
    QCOMPARE(m_window->windowTitle(), u"Jotbin - fixture.cpb"_s);
    if (!memoText.isEmpty()) {
        showWindow();
        memo()->setFocus();
        m_window->Copy1Click();
        QCOMPARE(QApplication::clipboard()->text(), memoText);
    }

    // Saved again, the file reads the same: the memo's last line break
    // starts no line of its own.
    const QString again = m_dir.filePath(u"again.cpb"_s);
    QVERIFY(m_window->SaveClipFile(again));
    m_window->LoadClipFile(again);
    QCOMPARE(m_window->fields().text(5), memoText);
    QCOMPARE(edit(4)->text(), fields[3]);
}

void TestMainWindow::loadKeepsFieldsWhenUnreadable()
{
    edit(1)->setText(u"typed"_s);
    memo()->setPlainText(u"typed memo"_s);
    m_window->LoadClipFile(m_dir.filePath(u"missing.cpb"_s));
    QVERIFY(QDir(m_dir.path()).mkdir(u"folder.cpb"_s));
    m_window->LoadClipFile(m_dir.filePath(u"folder.cpb"_s));
    QCOMPARE(edit(1)->text(), u"typed"_s);
    QCOMPARE(memo()->toPlainText(), u"typed memo"_s);
    QCOMPARE(AppGlobals->ClipFileName, QString());
    QCOMPARE(m_window->windowTitle(), u"Jotbin / Launch Favorites"_s);

    // A name without a folder: the caption shows all of it.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    writeFile(m_dir.filePath(u"plain.cpb"_s), "x\r\n");
    m_window->LoadClipFile(u"plain.cpb"_s);
    QCOMPARE(m_window->windowTitle(), u"Jotbin - plain.cpb"_s);
}

void TestMainWindow::longMemoComesInSteps()
{
    QByteArray bytes("a\r\nb\r\nc\r\nd\r\n");
    for (int i = 0; i < 50001; ++i)
        bytes += "line " + QByteArray::number(i) + "\r\n";
    const QString path = m_dir.filePath(u"long.cpb"_s);
    writeFile(path, bytes);
    showWindow();
    m_window->LoadClipFile(path);
    QVERIFY(m_window->memoLoading());
    QVERIFY(memo()->isReadOnly());

    // Saved before all lines are in place, the file still gets them all,
    // from the text in memory: the lines go on arriving.
    const QString saved = m_dir.filePath(u"saved.cpb"_s);
    QVERIFY(m_window->SaveClipFile(saved));
    QCOMPARE(readFile(saved), bytes);
    QVERIFY(m_window->memoLoading());

    // Copied whole meanwhile: all of it, and the lines still arrive.
    const QString whole = QString::fromLatin1(bytes).remove(u'\r').section(u'\n', 4);
    memo()->setFocus();
    m_window->Copy1Click();
    QCOMPARE(QApplication::clipboard()->text(), whole);
    QVERIFY(m_window->memoLoading());
    // Paste waits for the memo to be whole, as typing does.
    QApplication::clipboard()->setText(u"pasted"_s);
    QTextCursor caret = memo()->textCursor();
    caret.clearSelection();
    memo()->setTextCursor(caret);
    m_window->Paste1Click();
    QVERIFY(!m_window->memoLoading());
    QVERIFY(!memo()->isReadOnly());
    QCOMPARE(m_window->fields().text(5), whole + u"pasted"_s);

    // Cut whole while it arrives: the rest never comes back.
    m_window->LoadClipFile(path);
    QVERIFY(m_window->memoLoading());
    memo()->setFocus();
    m_window->Cut1Click();
    QCOMPARE(QApplication::clipboard()->text(), whole);
    QVERIFY(!m_window->memoLoading());
    QCOMPARE(memo()->toPlainText(), QString());
    QTest::qWait(50);
    QCOMPARE(memo()->toPlainText(), QString());
    QVERIFY(!memo()->isReadOnly());

    // Read a part at a time, as the prints of a running Jotbin read it, the
    // memo comes out as a whole reading gives it, while its lines arrive and
    // after, whatever the size of a part.
    const auto readInParts = [this](qsizetype most, int *parts) {
        QByteArray bytes;
        MemoUtf8 utf8(MemoUtf8::Form::Plain);
        qsizetype from = 0;
        *parts = 1;
        while ((from = m_window->fields().appendMemoUtf8(bytes, utf8, from, most)) >= 0)
            ++*parts;
        return bytes;
    };
    int parts = 0;
    m_window->LoadClipFile(path);
    QVERIFY(m_window->memoLoading());
    QCOMPARE(readInParts(100, &parts), whole.toUtf8());
    // Left alone, the lines arrive by themselves.
    QTRY_VERIFY(!m_window->memoLoading());
    QVERIFY(!memo()->document()->isModified());
    QCOMPARE(m_window->fields().text(5), whole);
    for (const qsizetype most : {qsizetype(1), qsizetype(1000), qsizetype(1) << 22}) {
        QCOMPARE(readInParts(most, &parts), m_window->fields().utf8Text(5));
        QVERIFY(parts >= (most == 1 ? 1000 : 1));
    }
    QVERIFY(m_window->SaveClipFile(saved));
    QCOMPARE(readFile(saved), bytes);

    // Each line is a line of its own to the user: a triple click takes one,
    // and a part copied has line feeds between its lines.
    memo()->moveCursor(QTextCursor::Start);
    const QRect line = memo()->cursorRect();
    const QPoint second(line.right() + 4, line.center().y() + line.height());
    QTest::mouseDClick(memo()->viewport(), Qt::LeftButton, {}, second);
    QTest::mousePress(memo()->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseRelease(memo()->viewport(), Qt::LeftButton, {}, second);
    memo()->setFocus();
    m_window->Copy1Click();
    QCOMPARE(QApplication::clipboard()->text(), u"line 1\n"_s);
    QTextCursor part = memo()->textCursor();
    part.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    memo()->setTextCursor(part);
    m_window->Copy1Click();
    QCOMPARE(QApplication::clipboard()->text(), u"line 1\nline 2\nline 3\n"_s);
}

void TestMainWindow::saveClipFile()
{
    const QString opened = m_dir.filePath(u"opened.cpb"_s);
    writeFile(opened, "o\r\n");
    m_window->LoadClipFile(opened);
    for (int n = 1; n <= 4; ++n)
        edit(n)->clear();

    // All fields empty: four empty lines.
    const QString empty = m_dir.filePath(u"empty.cpb"_s);
    QVERIFY(m_window->SaveClipFile(empty));
    QCOMPARE(readFile(empty), QByteArray("\r\n\r\n\r\n\r\n"));

    edit(1)->setText(u"José"_s);
    edit(4)->setText(u"4"_s);
    memo()->setPlainText(u"m1\n\nm3\n"_s);
    // Through the save command, with a name typed without an extension;
    // an existing file is replaced without a question.
    Dialogs::setFileAnswerForTesting([&](const Dialogs::FileRequest &request) {
        [&] {
            QVERIFY(request.save);
            QCOMPARE(request.folder, AppGlobals->ClipDir);
            QCOMPARE(request.filter, u"Clipboard Files (*.cpb)"_s);
            QCOMPARE(request.defaultSuffix, u"cpb"_s);
        }();
        return std::optional<QString>(empty);
    });
    m_window->TSaveBtnClick();
    QCOMPARE(readFile(empty), QByteArray("Jos\xC3\xA9\r\n\r\n\r\n4\r\nm1\r\n\r\nm3\r\n"));
    // Saving changes neither the file to reopen nor the caption.
    QCOMPARE(AppGlobals->ClipFileName, opened);
    QCOMPARE(m_window->windowTitle(), u"Jotbin - opened.cpb"_s);
    QVERIFY(m_messages.isEmpty());
}

void TestMainWindow::saveFailureIsReported()
{
    const QString target = m_dir.filePath(u"no folder/x.cpb"_s);
    edit(1)->setText(u"precious"_s);
    QVERIFY(!m_window->SaveClipFile(target));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].title, u"Jotbin"_s);
    QVERIFY2(m_messages[0].text.contains(target), qPrintable(m_messages[0].text));
    QCOMPARE(edit(1)->text(), u"precious"_s);
}

void TestMainWindow::firstStartWithoutOptions()
{
    showWindow();
    QCOMPARE(m_window->size(), QSize(483, 340));
    QCOMPARE(m_window->windowTitle(), u"Jotbin / Launch Favorites"_s);
    QVERIFY(!m_window->findChild<QAbstractButton *>(u"TUpBtn"_s)->isEnabled());
    QVERIFY(m_window->findChild<QWidget *>(u"Edit1"_s)->isVisible());
    QVERIFY(!m_window->findChild<QWidget *>(u"PTShellList1"_s)->isVisible());
    QCOMPARE(AppGlobals->DataDir, nativePath(appDir()));
    QCOMPARE(AppGlobals->HelpDir, nativePath(appDir() + u"/HELP/"_s));
    QCOMPARE(AppGlobals->HelpLeft, 543);
    QCOMPARE(AppGlobals->MainColor, -16777211); // the defaults are in force
    QVERIFY(QFileInfo(appDir() + u"/ClipBoards"_s).isDir());
    QVERIFY(m_messages.isEmpty());
}

void TestMainWindow::startWithZeroByteOptions()
{
    writeFile(optionsPath(), QByteArray());
    showWindow();
    QCOMPARE(m_window->pos(), QPoint(0, 0));
    QVERIFY(m_window->width() < 483);
    QCOMPARE(AppGlobals->ClipFileName, QString());
    // Read back blank, the help folder falls back to the program's.
    QCOMPARE(AppGlobals->HelpDir, nativePath(appDir() + u"/HELP/"_s));
}

void TestMainWindow::startRestoresOptionsAndFile()
{
    const QString clip = m_dir.filePath(u"last.cpb"_s);
    writeFile(clip, "one\r\ntwo\r\n\r\n\r\nmemo\r\n");
    writeFile(optionsPath(), "120\r\n90\r\n400\r\n600\r\n" + QFile::encodeName(clip) +
                                 "\r\n\r\n/c\r\n/h/\r\nTRUE\r\n");
    writeFile(appDir() + u"/Colors.Ini"_s, "255\r\n");
    showWindow();
    QCOMPARE(m_window->pos(), QPoint(120, 90));
    QCOMPARE(m_window->size(), QSize(600, 400));
    QCOMPARE(edit(2)->text(), u"two"_s);
    QCOMPARE(m_window->windowTitle(), u"Jotbin - last.cpb"_s);
    QVERIFY(AppGlobals->UseStartup);
    QCOMPARE(AppGlobals->HelpDir, u"/h/"_s);
    QCOMPARE(AppGlobals->MainColor, 255);
    QCOMPARE(AppGlobals->HelpLeft, 543);
    // FormResize: the fields follow the window's width.
    QCOMPARE(edit(1)->width(), 600 - 130);
    QCOMPARE(memo()->height(), 400 - 240);
}

void TestMainWindow::dataFolderCannotBeCreated()
{
    // The executable lies in the start-at-login folder, and the fixed folder
    // cannot be made: its parent is a file.
    writeFile(m_dir.filePath(u"share"_s), "a file where a folder must go");
#ifdef Q_OS_WIN
    const QString startup = m_dir.filePath(u"Startup"_s);
    const QString program = startup + u"/Jotbin.exe"_s;
#else
    const QString startup = m_dir.filePath(u"autostart"_s);
    const QString program = startup + u"/jotbin"_s;
#endif
    m_window->setExecutablePath(program);
    showWindow();
    QVERIFY(m_window->isVisible());
    QTRY_COMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].title, u"Jotbin"_s);
    QVERIFY2(m_messages[0].text.contains(nativePath(m_dir.filePath(u"share/Jotbin2"_s))),
             qPrintable(m_messages[0].text));
#ifdef Q_OS_UNIX
    QVERIFY2(m_messages[0].text.contains(u"Not a directory"_s), qPrintable(m_messages[0].text));
#endif
    // The rest of the start-up did not run: no colours were set.
    QCOMPARE(AppGlobals->MainColor, 0);
    QCOMPARE(AppGlobals->HelpDir, nativePath(startup + u"/HELP/"_s));
}

void TestMainWindow::windowOffScreenComesBack()
{
    writeFile(optionsPath(), "-9000\r\n9000\r\n340\r\n483\r\n\r\n\r\n/c\r\n/h/\r\nFALSE\r\n");
    showWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.intersects(m_window->frameGeometry()));
}

void TestMainWindow::helpKeysAndCommands()
{
    showWindow();
    // F1 in a field asks for the contents.
    edit(1)->setFocus();
    QTest::keyClick(edit(1), Qt::Key_F1);
    QCOMPARE(AppGlobals->HelpPage, nativePath(appDir() + u"/HELP/index.htm"_s));
    m_window->findChild<QAbstractButton *>(u"THelpBtn"_s)->click();
    QCOMPARE(AppGlobals->HelpPage,
             nativePath(appDir() + u"/HELP/getting_started_with_jotbin.htm"_s));
}

void TestMainWindow::hideShowCyclesKeepOptions()
{
    showWindow();
    m_window->move(150, 120);
    m_window->resize(520, 360);
    m_window->hide();
    const QByteArray first = readFile(optionsPath());
    QVERIFY(first.startsWith("150\r\n120\r\n360\r\n520\r\n"));
    for (int cycle = 0; cycle < 5; ++cycle) {
        m_window->LMDTrayIcon1Click();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->hide();
        QCOMPARE(readFile(optionsPath()), first);
    }
}

void TestMainWindow::maximisedWindowSavesItsNormalPlace_data()
{
    QTest::addColumn<bool>("exit");

    QTest::newRow("to the tray") << false;
    QTest::newRow("exit") << true;
}

// What Options.ini keeps is where the window comes back to when restored,
// not the screen it fills while maximised.
void TestMainWindow::maximisedWindowSavesItsNormalPlace()
{
    QFETCH(bool, exit);

    writeFile(optionsPath(), "150\r\n120\r\n360\r\n520\r\n\r\n\r\n\r\n\r\nFALSE\r\n");
    showWindow();
    QCOMPARE(QRect(m_window->pos(), m_window->size()), QRect(150, 120, 520, 360));
    m_window->setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY2(m_window->width() > 520 && m_window->height() > 360,
                 qPrintable(u"%1x%2"_s.arg(m_window->width()).arg(m_window->height())));
    if (exit)
        m_window->Exit1Click();
    else
        m_window->close();
    QVERIFY(!m_window->isVisible());
    // Lines 1 to 4: left, top, height, width.
    const QByteArray saved = readFile(optionsPath()).replace("\r\n", "\n");
    QCOMPARE(saved.split('\n').first(4).join(' '), QByteArray("150 120 360 520"));
}

void TestMainWindow::reshowKeepsUnsavedTyping()
{
    const QString clip = m_dir.filePath(u"last.cpb"_s);
    writeFile(clip, "from file\r\n");
    writeFile(optionsPath(), "100\r\n100\r\n340\r\n483\r\n" + QFile::encodeName(clip) +
                                 "\r\n\r\n/c\r\n/h/\r\nFALSE\r\n");
    showWindow();
    QCOMPARE(edit(1)->text(), u"from file"_s);

    // Unsaved typing survives a trip to the tray.
    edit(1)->setFocus();
    edit(1)->selectAll();
    QTest::keyClicks(edit(1), u"typed"_s);
    m_window->hide();
    m_window->LMDTrayIcon1Click();
    QCOMPARE(edit(1)->text(), u"typed"_s);

    // Once saved elsewhere, the file opened last is reopened as before.
    QVERIFY(m_window->SaveClipFile(m_dir.filePath(u"other.cpb"_s)));
    m_window->hide();
    m_window->LMDTrayIcon1Click();
    QCOMPARE(edit(1)->text(), u"from file"_s);
}

void TestMainWindow::trayTripReadsOnlyAChangedFile_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("first"); // field 1 once back
    QTest::addColumn<bool>("readAgain");
    QTest::newRow("unchanged") << u"none"_s << u"from file"_s << false;
    // The same bytes written again, as a sync engine does, are no change.
    QTest::newRow("written again, same bytes") << u"same"_s << u"from file"_s << false;
    QTest::newRow("written, same size") << u"other"_s << u"from disk"_s << true;
    QTest::newRow("another file renamed over it") << u"renamed"_s << u"from file"_s << false;
}

void TestMainWindow::trayTripReadsOnlyAChangedFile()
{
    QFETCH(QString, change);
    QFETCH(QString, first);
    QFETCH(bool, readAgain);
    const QString clip = m_dir.filePath(u"notes.cpb"_s);
    writeFile(clip, "from file\r\n\r\n\r\n\r\nline 1\r\nline 2\r\n");
    writeOptionsFor(clip);
    showWindow();
    // Where the user left the cursor, which reading the file again moves.
    QTextCursor end = memo()->textCursor();
    end.movePosition(QTextCursor::End);
    memo()->setTextCursor(end);
    const int position = end.position();
    QVERIFY(position > 0);

    for (int trip = 0; trip < 3; ++trip) {
        m_window->hide();
        if (trip == 0) {
            // Stamps of the same second still differ.
            QTest::qWait(20);
            if (change == u"same")
                writeFile(clip, readFile(clip));
            else if (change == u"other")
                writeFile(clip, "from disk\r\n\r\n\r\n\r\nline 1\r\nline 2\r\n");
            else if (change == u"renamed") {
                writeFile(clip + u".new"_s, readFile(clip));
                QVERIFY(QFile::remove(clip) && QFile::rename(clip + u".new"_s, clip));
            }
        }
        m_window->LMDTrayIcon1Click();
        QCOMPARE(edit(1)->text(), trip == 0 ? first : edit(1)->text());
        QCOMPARE(memo()->toPlainText(), u"line 1\nline 2\n"_s);
        const bool moved = memo()->textCursor().position() != position;
        QCOMPARE(moved, readAgain && trip == 0);
        memo()->setTextCursor(end);
    }
}

void TestMainWindow::removeFromStartupSurvivesReshow()
{
    showWindow();
    AppGlobals->RemoveFromStartup = true;
    m_window->hide();
    m_window->LMDTrayIcon1Click();
    QVERIFY(AppGlobals->RemoveFromStartup);
}

void TestMainWindow::startAtLoginAsAnotherProgramLeftIt_data()
{
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<bool>("ticked");      // in the window, before the remover's run
    QTest::addColumn<bool>("removerRuns");
    QTest::newRow("to the tray, the remover run meanwhile") << u"tray"_s << false << true;
    QTest::newRow("by Exit, the remover run meanwhile") << u"exit"_s << false << true;
    // The user's own tick in this run is no one else's change.
    QTest::newRow("to the tray, ticked in the window") << u"tray"_s << true << false;
    // Ticked, then taken away by the remover before the file knew of the
    // tick: the line reads as before, but the file was written and the
    // entry is gone.
    QTest::newRow("ticked, then the remover run") << u"tray"_s << true << true;
}

// The remover, run while Jotbin runs, writes FALSE on the start-at-login
// line: leaving the window (to the tray, or by Exit) keeps it FALSE, and the
// record, which the settings dialog shows, takes it in.
void TestMainWindow::startAtLoginAsAnotherProgramLeftIt()
{
    QFETCH(QString, leaving);
    QFETCH(bool, ticked);
    QFETCH(bool, removerRuns);
    const QByteArray lines = "120\r\n90\r\n400\r\n600\r\n\r\n\r\n\r\n\r\n";
    writeFile(optionsPath(), lines + (ticked ? "FALSE" : "TRUE") + "\r\n");
    showWindow();
    QCOMPARE(AppGlobals->UseStartup, !ticked);
    if (ticked)
        AppGlobals->UseStartup = true;
    if (removerRuns) {
        QTest::qWait(20); // a write of another moment
        writeFile(optionsPath(), lines + "FALSE\r\n");
    }
    if (leaving == u"exit"_s)
        m_window->findChild<QAction *>(u"Exit1"_s)->trigger();
    else
        m_window->hide();
    const QByteArray want = removerRuns ? "FALSE\r\n" : "TRUE\r\n";
    QVERIFY2(readFile(optionsPath()).endsWith(want), readFile(optionsPath()).constData());
    QCOMPARE(AppGlobals->UseStartup, !removerRuns);
}

void TestMainWindow::closeHidesWithTray()
{
    showWindow();
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QVERIFY(QFile::exists(optionsPath()));
    QCOMPARE(readFile(optionsPath()).count("\r\n"), 9);
}

void TestMainWindow::closeMinimisesWithoutTray()
{
    TrayIcon::setAvailableForTesting(false);
    showWindow();
    m_window->move(140, 130);
    m_window->close();
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->isMinimized());
    QVERIFY(readFile(optionsPath()).startsWith("140\r\n130\r\n"));
}

void TestMainWindow::toolbarMenu()
{
    auto *toolBar = m_window->findChild<AdvToolBar *>(u"ToolBar1"_s);
    QVERIFY(toolBar);
    QVERIFY(toolBar->isFloatable());
    std::unique_ptr<QMenu> menu(toolBar->createOptionMenu(nullptr));
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), u"Add or Remove Buttons"_s);
    QCOMPARE(actions[1]->text(), u"Options"_s);
    QMenu *buttons = actions[0]->menu();
    QCOMPARE(buttons->actions().size(), 8);
    // Unticking a button hides it.
    QAction *cut = buttons->findChild<QAction *>(u"TCutBtn"_s);
    QVERIFY(cut && cut->isChecked());
    cut->setChecked(false);
    showWindow();
    QVERIFY(!m_window->findChild<QWidget *>(u"TCutBtn"_s)->isVisible());
}

void TestMainWindow::exitStartsRemover()
{
#ifndef Q_OS_UNIX
    QSKIP("The stand-in remover is a shell script; under Wine, wine.sh starts the real one.");
#endif
    // A stand-in for the remover, beside the data, that notes its arguments.
    const QString notes = m_dir.filePath(u"arguments"_s);
    const QString remover = appDir() + u"/unjot"_s;
    writeFile(remover, "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" +
                           QFile::encodeName(notes) + "\"\n");
    QFile::setPermissions(remover, QFile::permissions(remover) | QFile::ExeOwner);
    showWindow();
    AppGlobals->RemoveFromStartup = true;
    AppGlobals->StartupDir = u"/home/u/my start; rm -rf x"_s;
    m_window->Exit1Click();
    QTRY_COMPARE(readFile(notes), QByteArray("[/home/u/my start; rm -rf x/jotbin]\n"));
    QVERIFY(QFile::exists(optionsPath()));
    QVERIFY(m_messages.isEmpty());
}

void TestMainWindow::exitWithoutRemover()
{
    // Nowhere to be found, not even on the PATH: the user is told.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_dir.filePath(u"empty"_s)));
    showWindow();
    AppGlobals->RemoveFromStartup = true;
    AppGlobals->StartupDir = u"/home/u/.config/autostart"_s;
    m_window->Exit1Click();
    qputenv("PATH", path);
    QCOMPARE(m_messages.size(), 1);
    const QString entry =
        AppGlobals->StartupDir + Platform::pathSeparator() + Platform::startupEntryFileName();
    QVERIFY2(m_messages[0].text.contains(entry), qPrintable(m_messages[0].text));
}

void TestMainWindow::typingIsKeptAfterPause()
{
    const QString clip = m_dir.filePath(u"notes.cpb"_s);
    const QByteArray clipBytes("one\r\ntwo\r\n\r\n\r\nmemo\r\n");
    writeFile(clip, clipBytes);
    writeOptionsFor(clip);
    showWindow();
    // Opening the file is no typing: nothing is kept.
    QTest::qWait(1800);
    QVERIFY(!QFile::exists(recoveryPath()));

    edit(2)->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), u" more"_s);
    memo()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"typed"_s);
    QVERIFY(!QFile::exists(recoveryPath()));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recoveryPath()), 5000);
#ifdef Q_OS_UNIX
    // Unsaved snippets are as personal as saved ones, whatever the umask.
    QCOMPARE(QFile::permissions(recoveryPath()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
#endif
    const std::optional<RecoveryContent> kept = ReadRecoveryFile(recoveryPath());
    QVERIFY(kept);
    QCOMPARE(kept->clipFileName, clip);
    QCOMPARE(kept->fields[1], u"two more"_s);
    QCOMPARE(kept->memoText, u"memo\ntyped"_s);
    // Typing never writes into the user's file.
    QCOMPARE(readFile(clip), clipBytes);
    QCOMPARE(m_window->windowTitle(), u"Jotbin - notes.cpb"_s);
}

void TestMainWindow::recoveryAtStart_data()
{
    QTest::addColumn<int>("damage"); // 0 whole, 1 cut short, 2 garbage, 3 zero bytes, 4 a folder
    QTest::addColumn<bool>("recovered");
    QTest::addColumn<bool>("keptAside"); // as .damaged, and the user told
    QTest::newRow("whole") << 0 << true << false;
    QTest::newRow("cut short") << 1 << false << true;
    QTest::newRow("garbage") << 2 << false << true;
    QTest::newRow("zero bytes") << 3 << false << false;
    QTest::newRow("a folder") << 4 << false << true;
}

void TestMainWindow::recoveryAtStart()
{
    QFETCH(int, damage);
    QFETCH(bool, recovered);
    QFETCH(bool, keptAside);
    const QString clip = m_dir.filePath(u"notes.cpb"_s);
    writeFile(clip, "from file\r\n");
    writeOptionsFor(clip);
    RecoveryContent content;
    content.clipFileName = clip;
    content.fields = {u"typed"_s, u"back\\slash"_s, {}, u"end mark \x1a"_s};
    content.memoText = u"line 1\r\nline 2\n"_s;
    const QByteArray bytes = RecoveryBytes(content);
    if (damage == 4)
        QVERIFY(QDir().mkpath(recoveryPath()));
    else
        writeFile(recoveryPath(), damage == 0   ? bytes
                                  : damage == 1 ? bytes.chopped(5)
                                  : damage == 2 ? QByteArray("\xff\xfe garbage\r\n")
                                                : QByteArray());
    const QByteArray damaged = damage == 4 ? QByteArray() : readFile(recoveryPath());
    showWindow();
    if (recovered) {
        // A Ctrl+Z that an earlier version kept comes back as its stand-in.
        QCOMPARE(
            fieldTexts(),
            (QStringList{
                u"typed"_s, u"back\\slash"_s, {}, u"end mark \u241a"_s, u"line 1\nline 2\n"_s}));
        QCOMPARE(m_window->windowTitle(), u"Jotbin - notes.cpb *"_s);
        // Still unsaved: a trip to the tray does not reload the file over it.
        m_window->hide();
        m_window->LMDTrayIcon1Click();
        QCOMPARE(edit(1)->text(), u"typed"_s);
    } else {
        QCOMPARE(edit(1)->text(), u"from file"_s);
        QCOMPARE(m_window->windowTitle(), u"Jotbin - notes.cpb"_s);
    }
    if (keptAside) {
        // What typing it still holds can be read by hand.
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.constFirst().text.contains(nativePath(recoveryPath() + u".damaged"_s)),
                 qPrintable(m_messages.constFirst().text));
        QVERIFY(!QFileInfo::exists(recoveryPath()));
        if (damage != 4)
            QCOMPARE(readFile(recoveryPath() + u".damaged"_s), damaged);
    } else {
        QTest::qWait(50);
        QVERIFY(m_messages.isEmpty());
    }
}

void TestMainWindow::afterRecovery_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("recoveryKept");
    QTest::addColumn<QString>("caption");
    QTest::newRow("save") << u"save"_s << false << u"Jotbin - notes.cpb"_s;
    QTest::newRow("failed save") << u"failed save"_s << true << u"Jotbin - notes.cpb *"_s;
    QTest::newRow("open") << u"open"_s << false << u"Jotbin - other.cpb"_s;
    QTest::newRow("exit") << u"exit"_s << true << u"Jotbin - notes.cpb *"_s;
}

void TestMainWindow::afterRecovery()
{
    QFETCH(QString, action);
    QFETCH(bool, recoveryKept);
    QFETCH(QString, caption);
    const QString clip = m_dir.filePath(u"notes.cpb"_s);
    const QByteArray clipBytes("from file\r\n");
    writeFile(clip, clipBytes);
    writeOptionsFor(clip);
    RecoveryContent content;
    content.clipFileName = clip;
    content.fields[0] = u"typed"_s;
    writeFile(recoveryPath(), RecoveryBytes(content));
    showWindow();
    QCOMPARE(edit(1)->text(), u"typed"_s);

    if (action == u"save") {
        QVERIFY(m_window->SaveClipFile(m_dir.filePath(u"saved.cpb"_s)));
    } else if (action == u"failed save") {
        QVERIFY(!m_window->SaveClipFile(m_dir.filePath(u"no folder/saved.cpb"_s)));
    } else if (action == u"open") {
        writeFile(m_dir.filePath(u"other.cpb"_s), "other\r\n");
        Dialogs::setFileAnswerForTesting([&](const Dialogs::FileRequest &) {
            return std::optional<QString>(m_dir.filePath(u"other.cpb"_s));
        });
        m_window->TOpenBtnClick();
        QCOMPARE(edit(1)->text(), u"other"_s);
    } else {
        m_window->Exit1Click();
    }
    QCOMPARE(QFile::exists(recoveryPath()), recoveryKept);
    if (recoveryKept)
        QCOMPARE(ReadRecoveryFile(recoveryPath()), std::optional<RecoveryContent>(content));
    QCOMPARE(m_window->windowTitle(), caption);
    QCOMPARE(readFile(clip), clipBytes);
}

void TestMainWindow::openKeepsUnsavedTyping()
{
    const QString clipDir = appDir() + u"/ClipBoards"_s;
    const QString other = m_dir.filePath(u"other.cpb"_s);
    writeFile(other, "other\r\n");
    Dialogs::setFileAnswerForTesting(
        [&](const Dialogs::FileRequest &) { return std::optional<QString>(other); });
    showWindow();

    // Nothing typed: nothing to keep.
    m_window->TOpenBtnClick();
    QCOMPARE(QDir(clipDir).entryList(QDir::Files), QStringList());
    QVERIFY(m_messages.isEmpty());

    // Typed twice within a second: two files, neither over the other.
    for (const QString &typed : {u"first"_s, u"second"_s}) {
        edit(3)->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), typed);
        m_window->TOpenBtnClick();
        QCOMPARE(edit(3)->text(), QString());
    }
    const QStringList kept = QDir(clipDir).entryList(QDir::Files, QDir::Name);
    QCOMPARE(kept.size(), 2);
    QVERIFY2(kept[0].startsWith(u"Unsaved "_s) && kept[0].endsWith(u".cpb"_s), qPrintable(kept[0]));
    QCOMPARE(m_messages.size(), 2);
    const QByteArray contents =
        readFile(clipDir + u'/' + kept[0]) + readFile(clipDir + u'/' + kept[1]);
    QVERIFY(contents.contains("other\r\n\r\nfirst\r\n") && contents.contains("second"));
    for (const QString &file : kept)
        QVERIFY(m_messages[0].text.contains(nativePath(clipDir + u'/' + file)) ||
                m_messages[1].text.contains(nativePath(clipDir + u'/' + file)));

    // Where the typing cannot be kept, the file is not opened.
    m_messages.clear();
    AppGlobals->ClipDir = m_dir.filePath(u"other.cpb/below"_s);
    edit(3)->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), u"third"_s);
    m_window->TOpenBtnClick();
    QCOMPARE(edit(3)->text(), u"third"_s);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].text.contains(u"not opened"_s), qPrintable(m_messages[0].text));
}

void TestMainWindow::openFailuresAreTold_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << u"missing"_s;
    QTest::newRow("folder") << u"folder"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("pipe") << u"pipe"_s;
#endif
}

void TestMainWindow::openFailuresAreTold()
{
    QFETCH(QString, kind);
    const QString path = m_dir.filePath(u"target.cpb"_s);
    if (kind == u"folder")
        QVERIFY(QDir().mkpath(path));
#ifdef Q_OS_UNIX
    else if (kind == u"pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    edit(1)->setText(u"kept"_s);
    // The quiet reopening of the file opened last, as the window shows,
    // stays quiet; so does every trip to the tray.
    writeOptionsFor(path);
    showWindow();
    m_window->hide();
    m_window->LMDTrayIcon1Click();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(edit(1)->text(), u"kept"_s);
    Dialogs::setFileAnswerForTesting(
        [&](const Dialogs::FileRequest &) { return std::optional<QString>(path); });
    m_window->TOpenBtnClick();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].text.contains(path), qPrintable(m_messages[0].text));
    QCOMPARE(edit(1)->text(), u"kept"_s);
}

// A sync engine's conflict copy beside the file opened is told once, named,
// at the start and at an Open alike; the next start of the run, a trip to
// the tray or the same file opened again say nothing more.
void TestMainWindow::conflictCopyIsToldOnce()
{
    const QString team = m_dir.filePath(u"team.cpb"_s);
    writeFile(team, "one\r\n\r\n\r\n\r\n");
    const QString copy = m_dir.filePath(u"team.sync-conflict-20270103-073941-4TZYE2J.cpb"_s);
    writeFile(copy, "two\r\n\r\n\r\n\r\n");
    writeFile(m_dir.filePath(u"other.cpb"_s), "\r\n");
    writeOptionsFor(team);
    showWindow();
    QTRY_COMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].text.contains(QDir::toNativeSeparators(copy)),
             qPrintable(m_messages[0].text));
    m_window->hide();
    m_window->LMDTrayIcon1Click();
    Dialogs::setFileAnswerForTesting(
        [&](const Dialogs::FileRequest &) { return std::optional<QString>(team); });
    m_window->TOpenBtnClick();
    QTest::qWait(0);
    QCOMPARE(m_messages.size(), 1);
    // A second copy, made later, is told when the file is opened again.
    const QString later = m_dir.filePath(u"team (conflicted copy 2027-01-03 080000).cpb"_s);
    writeFile(later, "three\r\n\r\n\r\n\r\n");
    m_window->TOpenBtnClick();
    QTRY_COMPARE(m_messages.size(), 2);
    QVERIFY(m_messages[1].text.contains(QDir::toNativeSeparators(later)));
    QVERIFY(!m_messages[1].text.contains(QDir::toNativeSeparators(copy)));
    // One that a sync engine brings beside the open file while it is open,
    // the file itself unchanged, is told as it comes.
    const QString third = m_dir.filePath(u"team.sync-conflict-20270103-090000-ABCDEFG.cpb"_s);
    writeFile(third, "four\r\n\r\n\r\n\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 3, 5000);
    QVERIFY(m_messages[2].text.contains(QDir::toNativeSeparators(third)));
}

void TestMainWindow::oversizedFilesAreRefused_data()
{
    QTest::addColumn<qint64>("sparseSize"); // 0: a real file with the lines below
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("limit");
    QTest::newRow("200 MiB, sparse")
        << qint64(200) * 1024 * 1024 << QByteArray() << u"67108864 characters"_s;
    QTest::newRow("a memo line of 32768 characters")
        << qint64(0) << "a\r\nb\r\nc\r\nd\r\nshort\r\n" + QByteArray(32768, 'x') + "\r\n"
        << u"32767 characters"_s;
    QTest::newRow("a field of 32768 characters")
        << qint64(0) << "a\r\n" + QByteArray(32768, 'x') + "\r\nc\r\nd\r\nmemo\r\n"
        << u"32767 characters"_s;
}

void TestMainWindow::oversizedFilesAreRefused()
{
    QFETCH(qint64, sparseSize);
    QFETCH(QByteArray, lines);
    QFETCH(QString, limit);
    const QString path = m_dir.filePath(u"big.cpb"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (sparseSize > 0)
            QVERIFY(file.resize(sparseSize));
        else
            file.write(lines);
    }
    // At start, as the file opened last: the window comes up, the fields
    // empty, and the user is told once, not at every trip to the tray.
    writeOptionsFor(path);
    showWindow();
    QCOMPARE(fieldTexts(), QStringList(5));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].text.contains(path) && m_messages[0].text.contains(limit),
             qPrintable(m_messages[0].text));
    m_window->hide();
    m_window->LMDTrayIcon1Click();
    QCOMPARE(m_messages.size(), 1);

    // Through Open, the fields stay as they are.
    edit(2)->setText(u"kept"_s);
    Dialogs::setFileAnswerForTesting(
        [&](const Dialogs::FileRequest &) { return std::optional<QString>(path); });
    m_window->TOpenBtnClick();
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(edit(2)->text(), u"kept"_s);
}

void TestMainWindow::damagedStartKeepsSettings_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("keptAs"); // empty: kept in place
    QTest::newRow("bad number line") << u"bad number"_s << u"Options.ini.damaged"_s;
    QTest::newRow("bad number, a damaged copy already there")
        << u"second damage"_s << u"Options.ini.damaged.2"_s;
    QTest::newRow("bad colour line") << u"bad colour"_s << u"Colors.Ini.damaged"_s;
    // Read again at every trip to the tray: a huge one would stall each.
    QTest::newRow("good lines, then past 64 KiB") << u"oversized"_s << u"Options.ini.damaged"_s;
    QTest::newRow("ClipBoards is a file") << u"clip file"_s << QString();
    QTest::newRow("ClipBoards is a dangling link") << u"dangling"_s << QString();
}

void TestMainWindow::damagedStartKeepsSettings()
{
    QFETCH(QString, damage);
    QFETCH(QString, keptAs);
    const QByteArray options(
        "300\r\n10x\r\n400\r\n600\r\n/home/u/last.cpb\r\n/s\r\n/c\r\n/h/\r\nTRUE\r\n");
    const QByteArray good(
        "300\r\n200\r\n400\r\n600\r\n/home/u/last.cpb\r\n/s\r\n/c\r\n/h/\r\nTRUE\r\n");
    const QByteArray colors("255\r\nred\r\n");
    const QString colorsPath = appDir() + u"/Colors.Ini"_s;
    QByteArray original = damage == u"bad colour" ? colors : options;
    if (damage == u"bad colour") {
        writeFile(optionsPath(), good);
        writeFile(colorsPath, colors);
    } else {
        writeFile(optionsPath(),
                  damage.startsWith(u"bad") || damage == u"second damage" ? options : good);
        if (!damage.startsWith(u"bad") && damage != u"second damage")
            original = good;
    }
    if (damage == u"second damage")
        writeFile(optionsPath() + u".damaged"_s, "earlier");
    if (damage == u"oversized") {
        original = good + QByteArray(64 * 1024, '\n');
        writeFile(optionsPath(), original);
    }
    if (damage == u"clip file")
        writeFile(appDir() + u"/ClipBoards"_s, "a file");
    if (damage == u"dangling")
        QVERIFY(QFile::link(m_dir.filePath(u"unplugged/stick"_s), appDir() + u"/ClipBoards"_s));

    showWindow();
    m_window->hide();
    m_window->LMDTrayIcon1Click();
    m_window->Exit1Click();

    if (keptAs.isEmpty()) {
        QCOMPARE(readFile(optionsPath()), original);
        QTRY_COMPARE(m_messages.size(), 1); // the folder error
    } else {
        QCOMPARE(readFile(appDir() + u'/' + keptAs), original);
        if (damage == u"second damage")
            QCOMPARE(readFile(optionsPath() + u".damaged"_s), QByteArray("earlier"));
        // Told once, naming both files; a new file is saved as usual.
        QTRY_COMPARE(m_messages.size(), 1);
        const QString damaged = keptAs.startsWith(u"Colors") ? colorsPath : optionsPath();
        QVERIFY2(m_messages[0].text.contains(nativePath(damaged)) &&
                     m_messages[0].text.contains(nativePath(appDir() + u'/' + keptAs)),
                 qPrintable(m_messages[0].text));
        QCOMPARE(readFile(optionsPath()).count("\r\n"), 9);
        QTest::qWait(50);
        QCOMPARE(m_messages.size(), 1);
    }
}

void TestMainWindow::floatingToolbarCommands()
{
    showWindow();
    edit(4)->setText(u"fourth field"_s);
    edit(4)->setFocus();
    // The floating toolbar is a window of its own, and the active one once
    // clicked: the commands still act on the field the user was in.
    QWidget floating(nullptr, Qt::Tool);
    floating.setFocusPolicy(Qt::StrongFocus);
    floating.show();
    floating.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&floating));
    floating.setFocus();
    QCOMPARE(QApplication::focusWidget(), &floating);
    m_window->findChild<QAbstractButton *>(u"TCopyBtn"_s)->click();
    QCOMPARE(QApplication::clipboard()->text(), u"fourth field"_s);
}

// A toolbar dragged off the window goes with it to the tray and when it is
// minimised, and comes back with it, again and again.
void TestMainWindow::floatingToolbarGoesWithTheWindow()
{
    showWindow();
    auto *toolBar = m_window->findChild<QToolBar *>(u"ToolBar1"_s);
    // Floating, as a drag off the window leaves it: a window of its own.
    toolBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    toolBar->show();
    QVERIFY(toolBar->isFloating());
    for (int round = 0; round < 3; ++round) {
        m_window->showMinimized();
        QTRY_VERIFY(m_window->isMinimized());
        QVERIFY2(!toolBar->isVisible(), "shown while the window is minimised");
        m_window->showNormal();
        QTRY_VERIFY(!m_window->isMinimized());
        QVERIFY(toolBar->isVisible());
        m_window->hide();
        QVERIFY(!toolBar->isVisible());
        showWindow();
        QVERIFY(toolBar->isVisible());
    }
}

// Typing is kept at once when the window goes to the tray: a kill or a
// logout may come before the pause in the typing is over.
void TestMainWindow::trayTripKeepsTypingAtOnce()
{
    showWindow();
    for (int round = 1; round <= 3; ++round) {
        edit(1)->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QString::number(round));
        m_window->hide();
        const std::optional<RecoveryContent> kept = ReadRecoveryFile(recoveryPath());
        QVERIFY(kept);
        QCOMPARE(kept->fields[0], QStringLiteral("123").left(round));
        showWindow();
    }
}

void TestMainWindow::endRequestRunsOnce()
{
    int calls = 0;
    QObject context;
    Platform::onEndRequest(&context, [&] { ++calls; });
#ifdef Q_OS_WIN
    // Told to every top-level window, as Windows tells it; a logout called
    // off after all is no end. Handed to the filters as the window system
    // hands them its messages: an offscreen window has no handle to send to.
    const auto endSession = [](bool ending) {
        MSG message = {};
        message.message = WM_ENDSESSION;
        message.wParam = ending;
        message.lParam = ENDSESSION_LOGOFF;
        qintptr result = 1;
        QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &message,
                                                                &result);
    };
    endSession(false);
    QCOMPARE(calls, 0);
    endSession(true);
    QCOMPARE(calls, 1);
    endSession(true);
    QCOMPARE(calls, 1);
#else
    ::raise(SIGTERM);
    QTRY_COMPARE(calls, 1);
    ::raise(SIGHUP);
    ::raise(SIGINT);
    QTest::qWait(50);
    QCOMPARE(calls, 1);
#endif
}

QTEST_MAIN(TestMainWindow)
void TestMainWindow::savedGeometryFitsTheScreens_data()
{
    QTest::addColumn<QByteArray>("saved"); // lines 1 to 4: left, top, height, width
    QTest::addColumn<bool>("kept");        // written back as it was

    QTest::newRow("a place and size on the screen")
        << QByteArray("100\r\n100\r\n340\r\n483") << true;
    QTest::newRow("partly off the screen") << QByteArray("-50\r\n30\r\n340\r\n483") << true;
    QTest::newRow("the largest numbers")
        << QByteArray("-2147483648\r\n2147483647\r\n2147483647\r\n2147483647") << false;
    QTest::newRow("far away, the size of a wall")
        << QByteArray("90000\r\n-90000\r\n50000\r\n70000") << false;
}

// Numbers in Options.ini that no screen can show never reach the window: it
// comes up within the screens, and what is written back is what it shows,
// so the next start is no different.
void TestMainWindow::savedGeometryFitsTheScreens()
{
    QFETCH(QByteArray, saved);
    QFETCH(bool, kept);

    writeFile(optionsPath(), saved + "\r\n\r\n\r\n\r\n\r\nFALSE\r\n");
    showWindow();
    const QRect screen = m_window->screen()->availableGeometry();
    QVERIFY2(m_window->width() <= screen.width() && m_window->height() <= screen.height(),
             qPrintable(u"%1x%2"_s.arg(m_window->width()).arg(m_window->height())));
    m_window->hide();
    const QList<QByteArray> lines = readFile(optionsPath()).split('\n').first(4);
    QList<qint64> written;
    for (const QByteArray &line : lines)
        written << line.trimmed().toLongLong();
    if (kept) {
        QCOMPARE(lines.join('\n').replace('\r', ""), saved.replace('\r', ""));
        return;
    }
    // Left and top within a window's reach of the screen; height and width
    // at most the screen's.
    QVERIFY2(written[0] >= screen.left() - written[3] && written[0] <= screen.right() &&
                 written[1] >= screen.top() - written[2] && written[1] <= screen.bottom() &&
                 written[2] <= screen.height() && written[3] <= screen.width(),
             readFile(optionsPath()).constData());
}

void TestMainWindow::refusedDropKeepsItsSource_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("taken");

    const QString twoLongLines = QString(20000, u'a') + u'\n' + QString(20000, u'b');
    QTest::newRow("a line into a line field") << u"Edit1"_s << u"two"_s << true;
    QTest::newRow("two long lines into a line field") << u"Edit1"_s << twoLongLines << false;
    QTest::newRow("a line into the memo") << u"Memo1"_s << u"two"_s << true;
    QTest::newRow("two long lines into the memo") << u"Memo1"_s << twoLongLines << true;
    QTest::newRow("a line too long into the memo")
        << u"Memo1"_s << QString(MaxClipLineLength, u'a') << false;
}

// A drop a field does not take answers the drag with no action: a move would
// otherwise take the text away from the field it came from (the drag's
// source deletes what it moved), and the text would be nowhere.
void TestMainWindow::refusedDropKeepsItsSource()
{
    QFETCH(QString, target);
    QFETCH(QString, dropped);
    QFETCH(bool, taken);

    showWindow();
    const QString before = u"one"_s;
    edit(1)->setText(before);
    memo()->setPlainText(before);
    QMimeData data;
    data.setText(dropped);
    constexpr Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDropEvent drop(QPointF(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    if (target == u"Memo1"_s) {
        // The memo's viewport takes a drop once it took the drag's entry.
        QDragEnterEvent enter(QPoint(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo()->viewport(), &enter);
        QDragMoveEvent move(QPoint(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo()->viewport(), &move);
        QApplication::sendEvent(memo()->viewport(), &drop);
    } else {
        // To the field itself, as the drag's target gets it once it took
        // the drag's entry.
        static_cast<QObject *>(edit(1))->event(&drop);
    }
    const Qt::DropAction action = drop.dropAction();
    const bool accepted = drop.isAccepted();
    const QString after = target == u"Memo1"_s ? memo()->toPlainText() : edit(1)->text();
    if (taken) {
        QVERIFY(after.contains(dropped));
        QVERIFY(action != Qt::IgnoreAction);
        QVERIFY(accepted);
    } else {
        QCOMPARE(after, before);
        QCOMPARE(action, Qt::IgnoreAction);
        QVERIFY(!accepted);
    }
    // Told once the change is over.
    QTRY_COMPARE(m_messages.size(), taken ? 0 : 1);
}

void TestMainWindow::charactersAFileCannotKeep_data()
{
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("inMemo");

    // A Ctrl+Z ends a clipboard file: everything after it was lost.
    QTest::newRow("Ctrl+Z") << u"A\x1a"
                               "B"_s
                            << u"A\u241a"
                               "B"_s
                            << u"A\u241a"
                               "B"_s;
    QTest::newRow("Ctrl+Z alone") << u"\x1a"_s << u"\u241a"_s << u"\u241a"_s;
    // A reader drops a byte-order mark at the very start of a file, where
    // the first field begins.
    QTest::newRow("byte-order mark first") << u"\ufeffA"_s << u"\ufeffA"_s << u"\ufeffA"_s;
    QTest::newRow("line breaks") << u"a\r\nb\nc"_s << u"a b c"_s << u"a\nb\nc"_s;
}

// Whatever a field takes comes back the same through a clipboard file, the
// recovery file and what --print reads, in every field: a character that a
// file cannot keep as it is becomes a visible stand-in as it comes in, by
// paste, drop or an input method alike.
void TestMainWindow::charactersAFileCannotKeep()
{
    QFETCH(QString, incoming);
    QFETCH(QString, line);
    QFETCH(QString, inMemo);

    showWindow();
    const QString clip = m_dir.filePath(u"kept.cpb"_s);
    QStringList expected;
    for (int n = 1; n <= 4; ++n)
        expected << line;
    expected << inMemo + u'\n' + inMemo;

    // Pasted into each field where the user's keys go, then the same by a
    // drop at the end and by an input method's commit.
    QApplication::clipboard()->setText(incoming);
    for (int n = 1; n <= 4; ++n) {
        edit(n)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    }
    memo()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QInputMethodEvent commit;
    commit.setCommitString(incoming);
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    QCOMPARE(fieldTexts(), expected);

    QMimeData dropped;
    dropped.setText(incoming);
    QDropEvent drop(QPointF(edit(2)->width() - 2, 5), Qt::CopyAction, &dropped, Qt::LeftButton,
                    Qt::NoModifier);
    static_cast<QObject *>(edit(2))->event(&drop);
    QCOMPARE(edit(2)->text(), expected[1] + line);
    edit(2)->setText(expected[1]);
    QVERIFY(m_messages.isEmpty());

    // The model, which --print from a running Jotbin reads, holds what shows.
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(m_window->fields().text(n), expected[n - 1]);
    // The recovery file, and what --print reads with none running.
    QVERIFY(m_window->fields().saveRecovery());
    const StartFields start = NextStartFields(FixtureAppDir(m_dir) + u"/jotbin"_s);
    QCOMPARE(start.source, StartFields::Source::Recovery);
    PasteFields printed;
    printed.takeStart(start);
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(printed.text(n), expected[n - 1]);

    // Saved and opened again; no end mark is ever written.
    QVERIFY(m_window->SaveClipFile(clip));
    QVERIFY(!readFile(clip).contains('\x1a'));
    for (int n = 1; n <= 4; ++n)
        edit(n)->setText(u"other"_s);
    memo()->setPlainText(u"other"_s);
    m_window->LoadClipFile(clip);
    expected[4] += u'\n';
    QCOMPARE(fieldTexts(), expected);
    QVERIFY(m_messages.isEmpty());
}

void TestMainWindow::interruptedSaveIsOffered_data()
{
    QTest::addColumn<bool>("atOpen");
    QTest::addColumn<bool>("putBack");
    QTest::newRow("at start, put back") << false << true;
    QTest::newRow("at start, left as it is") << false << false;
    QTest::newRow("at an Open, put back") << true << true;
}

// A save in place that a kill cut short is found at the next start, or when
// the file is opened: the user is asked, and the copy of what the file held
// goes back, or the file stays as it is with the copy kept.
void TestMainWindow::interruptedSaveIsOffered()
{
    QFETCH(bool, atOpen);
    QFETCH(bool, putBack);

    const QString clip = m_dir.filePath(u"notes.cpb"_s);
    const QString backup = appDir() + u"/Before saving notes.cpb"_s;
    const QByteArray whole("whole\r\n\r\n\r\n\r\nmemo\r\n");
    writeFile(clip, "cut");
    writeFile(backup, whole);
    if (!atOpen)
        writeOptionsFor(clip);
    QStringList asked;
    Dialogs::setQuestionAnswerForTesting([&](const QString &, const QString &text) {
        asked << text;
        return putBack;
    });
    const auto answered = qScopeGuard([] { Dialogs::setQuestionAnswerForTesting({}); });
    const auto cutShort = [&] {
        QVERIFY(NoteInPlaceSave(appDir(), {clip, backup}));
    };
    if (!atOpen)
        cutShort();
    showWindow();
    if (atOpen) {
        QVERIFY(asked.isEmpty());
        cutShort();
        Dialogs::setFileAnswerForTesting(
            [&](const Dialogs::FileRequest &) { return std::optional<QString>(clip); });
        m_window->TOpenBtnClick();
    }
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].contains(QDir::toNativeSeparators(clip)) &&
                 asked[0].contains(QDir::toNativeSeparators(backup)),
             qPrintable(asked[0]));
    QCOMPARE(readFile(clip), putBack ? whole : QByteArray("cut"));
    QCOMPARE(edit(1)->text(), putBack ? u"whole"_s : u"cut"_s);
    QCOMPARE(QFileInfo::exists(backup), !putBack);
    QVERIFY(!QFileInfo::exists(appDir() + u'/' + InPlaceSavesFileName));
    QVERIFY(m_messages.isEmpty());
    // Asked once: the next trip to the tray and back finds nothing open.
    m_window->hide();
    showWindow();
    QCOMPARE(asked.size(), 1);
}

namespace {

// Another program's write: over the file where it is, or (as sync engines
// write) a new file renamed over it.
void writeAsAnotherProgram(const QString &path, const QByteArray &bytes, bool renamed)
{
    if (!renamed) {
        writeFile(path, bytes);
        return;
    }
    writeFile(path + u".syncing"_s, bytes);
    QString error;
    QVERIFY2(Platform::replaceFile(path + u".syncing"_s, path, &error), qPrintable(error));
}

struct Asked
{
    QString text;
    QStringList answers;
};

} // namespace

void TestMainWindow::changeOnDiskIsTaken_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("shown, written in place") << true << false;
    QTest::newRow("shown, renamed over") << true << true;
    QTest::newRow("hidden, written in place") << false << false;
    QTest::newRow("hidden, renamed over") << false << true;
}

// Fields with no typing take the file's new version at once, shown or in
// the tray, the carets where they were; again after a rename ended the
// watch on the file itself. Typing then saved keeps the other side's edit.
void TestMainWindow::changeOnDiskIsTaken()
{
    QFETCH(bool, shown);
    QFETCH(bool, renamed);
    QList<Asked> asked;
    Dialogs::setChoiceAnswerForTesting(
        [&](const QString &, const QString &text, const QStringList &answers) {
            asked << Asked{text, answers};
            return int(answers.size()) - 1;
        });
    const QString team = m_dir.filePath(u"team-%1%2.cpb"_s.arg(shown).arg(renamed));
    writeFile(team, "one\r\ntwo\r\nthree\r\n\r\nline 1\r\nline 2\r\n");
    writeOptionsFor(team);
    showWindow();
    edit(2)->setCursorPosition(2);
    QTextCursor caret = memo()->textCursor();
    caret.setPosition(3);
    memo()->setTextCursor(caret);
    if (!shown)
        m_window->hide();

    for (const QByteArray &third : {QByteArray("three from A"), QByteArray("three again")}) {
        writeAsAnotherProgram(
            team, "one\r\ntwo\r\n" + third + "\r\n\r\nline 1\r\nline 2\r\nline 3\r\n", renamed);
        QTRY_COMPARE_WITH_TIMEOUT(edit(3)->text(), QString::fromLatin1(third), 5000);
        QCOMPARE(memo()->toPlainText(), u"line 1\nline 2\nline 3\n"_s);
        QCOMPARE(edit(2)->cursorPosition(), 2);
        QCOMPARE(memo()->textCursor().position(), 3);
    }
    QVERIFY(asked.isEmpty());
    QVERIFY(m_messages.isEmpty());
    // The memo's new version is one step of its undo history: taken back,
    // the memo is as before, and counts as typing.
    if (shown) {
        memo()->setFocus();
        memo()->undo();
        QCOMPARE(memo()->toPlainText(), u"line 1\nline 2\n"_s);
        QVERIFY(m_window->findChild<QPlainTextEdit *>(u"Memo1"_s)->document()->isModified());
        memo()->redo();
        QCOMPARE(memo()->toPlainText(), u"line 1\nline 2\nline 3\n"_s);
    }

    // B's own edit, saved over the file, keeps A's.
    if (!shown)
        m_window->LMDTrayIcon1Click();
    QCOMPARE(edit(3)->text(), u"three again"_s);
    edit(4)->setFocus();
    QTest::keyClicks(edit(4), u"four from B"_s);
    QVERIFY(m_window->SaveClipFile(team));
    QVERIFY(asked.isEmpty());
    QCOMPARE(readFile(team),
             QByteArray("one\r\ntwo\r\nthree again\r\nfour from B\r\nline 1\r\nline 2\r\nline 3\r\n"));
}

void TestMainWindow::changeOnDiskUnderTyping_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("answer"); // 0 take the file's version, 1 keep the typing
    QTest::newRow("shown, file's version taken") << true << 0;
    QTest::newRow("shown, typing kept") << true << 1;
    QTest::newRow("hidden, file's version taken") << false << 0;
}

// Typing is never written over by a change on disk: the user is asked, at
// once or when the window comes back from the tray. Taking the file's
// version keeps the typing in a file of its own; keeping the typing is not
// asked about again, and a save then asks before it writes over the file.
void TestMainWindow::changeOnDiskUnderTyping()
{
    QFETCH(bool, shown);
    QFETCH(int, answer);
    QList<Asked> asked;
    int giving = answer;
    Dialogs::setChoiceAnswerForTesting(
        [&](const QString &, const QString &text, const QStringList &answers) {
            asked << Asked{text, answers};
            return giving;
        });
    const QString clipDir = appDir() + u"/ClipBoards"_s;
    const QStringList keptBefore = QDir(clipDir).entryList(QDir::Files);
    const QString team = m_dir.filePath(u"typed-%1%2.cpb"_s.arg(shown).arg(answer));
    writeFile(team, "one\r\n\r\nthree\r\n\r\n");
    writeOptionsFor(team);
    showWindow();
    edit(4)->setFocus();
    QTest::keyClicks(edit(4), u"typed by B"_s);
    if (!shown)
        m_window->hide();

    writeAsAnotherProgram(team, "one\r\n\r\nthree from A\r\n\r\n", true);
    if (!shown) {
        QTest::qWait(1000);
        QVERIFY(asked.isEmpty());
        m_window->LMDTrayIcon1Click();
    }
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 5000);
    QVERIFY2(asked[0].text.contains(nativePath(team)), qPrintable(asked[0].text));
    if (answer == 0 && shown) {
        // Changed again while another dialog of the window is open: asked
        // once it is closed, not over it.
        QDialog other(m_window.get());
        other.setModal(true);
        other.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &other);
        edit(4)->setFocus();
        QTest::keyClicks(edit(4), u"typed again"_s);
        writeAsAnotherProgram(team, "one\r\n\r\nthree from A again\r\n\r\n", true);
        QTest::qWait(1500);
        QCOMPARE(asked.size(), 1);
        other.close();
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 5000);
        QCOMPARE(edit(3)->text(), u"three from A again"_s);
    }
    if (answer == 0) {
        QCOMPARE(edit(3)->text(), shown ? u"three from A again"_s : u"three from A"_s);
        QCOMPARE(edit(4)->text(), QString());
        QStringList kept = QDir(clipDir).entryList(QDir::Files);
        for (const QString &before : keptBefore)
            kept.removeOne(before);
        QCOMPARE(kept.size(), shown ? 2 : 1);
        QVERIFY(readFile(clipDir + u'/' + kept[0]).contains("typed by B"));
        return;
    }
    QCOMPARE(edit(4)->text(), u"typed by B"_s);
    QCOMPARE(edit(3)->text(), u"three"_s);
    // The same bytes written again are no news.
    writeAsAnotherProgram(team, "one\r\n\r\nthree from A\r\n\r\n", true);
    QTest::qWait(1000);
    QCOMPARE(asked.size(), 1);
    // A save asks first: cancelled, the file keeps A's edit.
    giving = 2;
    QVERIFY(!m_window->SaveClipFile(team));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1].answers.first(), u"Overwrite"_s);
    QCOMPARE(readFile(team), QByteArray("one\r\n\r\nthree from A\r\n\r\n"));
}

void TestMainWindow::saveOverAnUnseenChangeAsks_data()
{
    QTest::addColumn<int>("answer"); // Overwrite, Save As, Cancel
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("savedAs");
    QTest::newRow("overwrite") << 0 << QByteArray("mine\r\n\r\n\r\n\r\n") << false;
    QTest::newRow("save as") << 1 << QByteArray("theirs\r\n\r\n\r\n\r\n") << true;
    QTest::newRow("cancel") << 2 << QByteArray("theirs\r\n\r\n\r\n\r\n") << false;
}

// A change the program has not looked at yet (written a moment before the
// save) is never written over unasked; a file never read here is no news.
void TestMainWindow::saveOverAnUnseenChangeAsks()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, written);
    QFETCH(bool, savedAs);
    QList<Asked> asked;
    Dialogs::setChoiceAnswerForTesting(
        [&](const QString &, const QString &text, const QStringList &answers) {
            asked << Asked{text, answers};
            return answer;
        });
    const QString team = m_dir.filePath(u"unseen-%1.cpb"_s.arg(answer));
    const QString elsewhere = m_dir.filePath(u"elsewhere-%1.cpb"_s.arg(answer));
    Dialogs::setFileAnswerForTesting(
        [&](const Dialogs::FileRequest &) { return std::optional<QString>(elsewhere); });
    writeFile(team, "ours\r\n\r\n\r\n\r\n");
    writeOptionsFor(team);
    showWindow();
    edit(1)->setFocus();
    edit(1)->selectAll();
    QTest::keyClicks(edit(1), u"mine"_s);
    writeAsAnotherProgram(team, "theirs\r\n\r\n\r\n\r\n", false);
    QCOMPARE(m_window->SaveClipFile(team), answer == 0);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].answers, QStringList({u"Overwrite"_s, u"Save As..."_s, u"Cancel"_s}));
    QCOMPARE(readFile(team), written);
    QCOMPARE(QFile::exists(elsewhere), savedAs);
    if (savedAs)
        QCOMPARE(readFile(elsewhere), QByteArray("mine\r\n\r\n\r\n\r\n"));
}

// A conflict copy's name differs from its file's in the middle: the Open
// dialog shows every name whole.
void TestMainWindow::openDialogShowsNamesWhole()
{
    QTemporaryDir folder;
    const QString copy = u"team.sync-conflict-20270103-073941-4TZYE2J.cpb"_s;
    writeFile(folder.filePath(u"team.cpb"_s), "one\r\n");
    writeFile(folder.filePath(copy), "two\r\n");
    showWindow();
    bool looked = false;
    QString why;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        const auto done = qScopeGuard([&] {
            if (dialog)
                dialog->reject();
        });
        if (!dialog) {
            why = u"no file dialog"_s;
            return;
        }
        auto *view = dialog->findChild<QTreeView *>(u"treeView"_s);
        if (!view || !view->isVisible()) {
            why = u"the dialog shows no details"_s;
            return;
        }
        // Once the folder is read.
        QModelIndex index;
        QTRY_VERIFY_WITH_TIMEOUT(
            (index = view->model()->match(view->rootIndex().model()->index(0, 0, view->rootIndex()),
                                          Qt::DisplayRole, copy, 1, Qt::MatchExactly)
                         .value(0))
                .isValid(),
            5000);
        QTest::qWait(100);
        const int needed = view->fontMetrics().horizontalAdvance(copy);
        const QRect shown = view->visualRect(index);
        looked = view->textElideMode() == Qt::ElideNone && shown.width() >= needed &&
                 view->header()->sectionSize(0) >= needed &&
                 view->viewport()->width() >= view->header()->sectionSize(0);
        if (!looked)
            why = u"name %1 wide, shown %2, column %3, view %4"_s.arg(needed)
                      .arg(shown.width())
                      .arg(view->header()->sectionSize(0))
                      .arg(view->viewport()->width());
    });
    Dialogs::FileRequest request;
    request.title = u"Open"_s;
    request.folder = folder.path();
    request.filter = u"Clipboard Files (*.cpb)"_s;
    QVERIFY(!Dialogs::askForFile(m_window.get(), request));
    QVERIFY2(looked, qPrintable(why));
}

#include "tst_mainwindow.moc"
