// The main window in process: the clipboard commands, clipboard files, the
// start-up sequence and the way to and from the tray.
#include "AdvToolBar.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Jotbin.h"
#include "TrayIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"
#include <QToolBar>

#include <memory>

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

    void wholeFieldRule_data();
    void wholeFieldRule();
    void commandsWithoutFocusedField();
    void shortcutsWinInsideFields();
    void pasteIntoSingleLineField();
    void singleLineFieldsHaveNoCap();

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
    void reshowKeepsUnsavedTyping();
    void removeFromStartupSurvivesReshow();
    void closeHidesWithTray();
    void closeMinimisesWithoutTray();
    void toolbarMenu();
    void exitStartsRemover();
    void exitWithoutRemover();

private:
    QLineEdit *edit(int n) const { return m_window->findChild<QLineEdit *>(u"Edit%1"_s.arg(n)); }
    QPlainTextEdit *memo() const { return m_window->findChild<QPlainTextEdit *>(u"Memo1"_s); }
    QWidget *field(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    QString appDir() const { return m_dir.filePath(u"app"_s); }
    QString optionsPath() const { return appDir() + u"/Options.ini"_s; }
    void showWindow();

    QTemporaryDir m_dir;
    std::unique_ptr<TJotbin1> m_window;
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
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(appDir()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"share"_s)));
    *AppGlobals = TGlobals();
    m_messages.clear();
    TrayIcon::setAvailableForTesting(true);
    Dialogs::setFileAnswerForTesting({});
    QApplication::clipboard()->setText(Sentinel);
    m_window = std::make_unique<TJotbin1>();
    m_window->setExecutablePath(appDir() + u"/jotbin"_s);
}

void TestMainWindow::cleanup()
{
    m_window.reset();
    TrayIcon::setAvailableForTesting(std::nullopt);
}

void TestMainWindow::showWindow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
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
}

void TestMainWindow::singleLineFieldsHaveNoCap()
{
    const QString longText(100000, u'x');
    edit(4)->setText(longText);
    QCOMPARE(edit(4)->text().size(), longText.size());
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
    QCOMPARE(memo()->toPlainText(), memoText);
    QCOMPARE(AppGlobals->ClipFileName, path);
    QCOMPARE(m_window->windowTitle(), u"Jotbin - fixture.cpb"_s);

    // Saved again, the file reads the same: the memo's last line break
    // starts no line of its own.
    const QString again = m_dir.filePath(u"again.cpb"_s);
    QVERIFY(m_window->SaveClipFile(again));
    m_window->LoadClipFile(again);
    QCOMPARE(memo()->toPlainText(), memoText);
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
    m_window->LoadClipFile(path);
    QVERIFY(m_window->memoLoading());
    QVERIFY(memo()->isReadOnly());

    // Saved before all lines are in place, the file still gets them all.
    const QString saved = m_dir.filePath(u"saved.cpb"_s);
    QVERIFY(m_window->SaveClipFile(saved));
    QCOMPARE(readFile(saved), bytes);
    QVERIFY(!m_window->memoLoading());
    QVERIFY(!memo()->isReadOnly());
    QCOMPARE(memo()->blockCount(), 50002);

    // Left alone, the lines arrive by themselves.
    m_window->LoadClipFile(path);
    QTRY_VERIFY(!m_window->memoLoading());
    QVERIFY(!memo()->document()->isModified());
    QCOMPARE(memo()->toPlainText().size(), QString::fromLatin1(bytes).remove(u'\r').size() - 8);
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
    QCOMPARE(AppGlobals->DataDir, appDir());
    QCOMPARE(AppGlobals->HelpDir, appDir() + u"/HELP/"_s);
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
    QCOMPARE(AppGlobals->HelpDir, appDir() + u"/HELP/"_s);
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
    // The executable lies in autostart, and the fixed folder cannot be made.
    writeFile(m_dir.filePath(u"share"_s), "a file where a folder must go");
    m_window->setExecutablePath(m_dir.filePath(u"autostart/jotbin"_s));
    showWindow();
    QVERIFY(m_window->isVisible());
    QTRY_COMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].title, u"Jotbin"_s);
    QVERIFY2(m_messages[0].text.contains(u"Not a directory"_s), qPrintable(m_messages[0].text));
    // The rest of the start-up did not run: no colours were set.
    QCOMPARE(AppGlobals->MainColor, 0);
    QCOMPARE(AppGlobals->HelpDir, m_dir.filePath(u"autostart/HELP/"_s));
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
    QCOMPARE(AppGlobals->HelpPage, appDir() + u"/HELP/index.htm"_s);
    m_window->findChild<QAbstractButton *>(u"THelpBtn"_s)->click();
    QCOMPARE(AppGlobals->HelpPage, appDir() + u"/HELP/getting_started_with_jotbin.htm"_s);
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

void TestMainWindow::removeFromStartupSurvivesReshow()
{
    showWindow();
    AppGlobals->RemoveFromStartup = true;
    m_window->hide();
    m_window->LMDTrayIcon1Click();
    QVERIFY(AppGlobals->RemoveFromStartup);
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
    QVERIFY2(m_messages[0].text.contains(u"/home/u/.config/autostart/jotbin"_s),
             qPrintable(m_messages[0].text));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
