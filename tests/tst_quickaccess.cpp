// The short ways to the fields: the tray icon's menu, Ctrl+1 to Ctrl+5, the
// keys of Open, Save and the menus, and the files opened last; the smallest
// window; and the window's dialogs, which nothing from outside may hide.
#include "document/RecentFiles.h"
#include "globals/Globals.h"
#include "jotbin/main/Jotbin.h"
#include "widgets/Dialogs.h"
#include "widgets/TrayIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QToolBar>

#include "tests/FreshMainWindow.h"
#include "tests/TestFiles.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stands on the clipboard before an action, so that finding it there afterwards proves that
// nothing was copied.
const QString Sentinel = u"clipboard before"_s;

// A menu item's text as the user reads it: no direction marks, and an &
// where && stands, none where it marks the mnemonic.
QString shownText(QString text)
{
    // U+200E, U+2068 and U+2069 go; other direction characters stay. A U+202E from a field's text
    // that reached the menu would therefore make the comparison fail in the "direction overrides
    // in the text" row.
    text.remove(QChar(0x200E)).remove(QChar(0x2068)).remove(QChar(0x2069));
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An & is skipped and the character after it taken as it is, so "&2  a && b" becomes "2  a
        // & b". The index moves only once an & was found; a lone & at the end brings it to the
        // size, and the loop stops before reading past the text.
        if (text.at(i) == u'&' && ++i == text.size())
            break;
        shown += text.at(i);
    }
    return shown;
}

// Separators are left out, so the expected lists name just the items with text, in the menu's
// order.
QStringList shownItems(const QMenu *menu)
{
    QStringList items;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            items << shownText(action->text());
    }
    return items;
}

// The form QKeySequence::mnemonic() gives for a marked letter or digit. A digit's character code
// is also its Qt key, '2' being Qt::Key_2, so callers may pass either.
QKeySequence altKey(int key)
{
    return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
}

} // namespace

// Drives a real main window that init() makes anew for each test and each data row. The tests fill
// the fields, then press keys or open menus, and read the result from the clipboard, the menu's
// actions or m_messages. File dialogs are answered by a handler set in the test, so none waits for
// a user.
class TestQuickAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void trayMenuItems_data();
    void trayMenuItems();
    void rightToLeftKeepsTheNumberFirst();
    void trayMenuCopiesAndStaysHidden_data();
    void trayMenuCopiesAndStaysHidden();
    void copyKeys_data();
    void copyKeys();
    void openSaveAndMenuKeys_data();
    void openSaveAndMenuKeys();
    void recentFiles();
    void recentFileMissingOrListDamaged();
    void smallestWindow();
    void openDialogKeepsWindow();

private:
    // Looked up by object name, so renaming a widget breaks the tests. n runs from 1 to 4; the
    // fifth field is the memo, a different class with its own lookup.
    QLineEdit *edit(int n) const { return m_window->findChild<QLineEdit *>(u"Edit%1"_s.arg(n)); }
    QPlainTextEdit *memo() const { return m_window->findChild<QPlainTextEdit *>(u"Memo1"_s); }
    QString appDir() const { return FixtureAppDir(m_dir); }
    void showWindow();
    void fillFields(const QStringList &texts);
    // Opens the tray icon's menu as a right click would; the caller closes it.
    QMenu *openTrayMenu();
    // The files of Open Recent, as the File menu shows them on opening.
    QStringList recentItems();
    QString clipFile(const QString &name);
    void openThroughDialog(const QString &path);

    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the folder outlives a window still held at
    // the end.
    std::unique_ptr<MainWindowUnderTest> m_window;
    // The texts of messages in the order they came, filled by the sink set in initTestCase() and
    // emptied by init().
    QStringList m_messages;
};

void TestQuickAccess::initTestCase()
{
    QApplication::setApplicationName(u"Jotbin"_s);
    // Tests close the window and go on using the tray menu. With Qt's default, closing the last
    // window would make the application quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Set once for the whole run. The icon and title are dropped; the tests count the messages and
    // look into their text.
    Dialogs::setMessageSinkForTesting(
        [this](QMessageBox::Icon, const QString &, const QString &text) { m_messages << text; });
}

void TestQuickAccess::init()
{
    // Emptied before the window is made, so that a message that appears while it is being made
    // counts against the test that follows.
    m_messages.clear();
    MakeFreshMainWindow(m_dir, Sentinel, m_window);
}

void TestQuickAccess::cleanup()
{
    DropMainWindow(m_window);
}

void TestQuickAccess::showWindow()
{
    ShowActive(m_window.get());
}

void TestQuickAccess::fillFields(const QStringList &texts)
{
    // The text at index n - 1 belongs to field n, index 4 to the memo. value() gives an empty
    // string past the end, so a short list clears the remaining fields.
    for (int n = 1; n <= 4; ++n)
        edit(n)->setText(texts.value(n - 1));
    memo()->setPlainText(texts.value(4));
}

QMenu *TestQuickAccess::openTrayMenu()
{
    QMenu *menu = m_window->trayIcon()->menu();
    // popup() returns at once, where exec() would wait until the menu closes, and the test could
    // send it no keys.
    menu->popup(QPoint(1000, 10));
    // QVERIFY leaves its function with a bare return, which a function returning a pointer cannot
    // have, so it stands in a lambda. A failure is recorded, but the menu is still returned and
    // the caller goes on.
    [&] {
        QVERIFY(QTest::qWaitForWindowExposed(menu));
    }();
    return menu;
}

QStringList TestQuickAccess::recentItems()
{
    auto *file = m_window->findChild<QMenu *>(u"File1"_s);
    auto *recent = m_window->findChild<QMenu *>(u"OpenRecent1"_s);
    // Opening the File menu is what brings the list up to date, so the actions of Open Recent are
    // read after this. Their tool tips are used because the texts also carry a number and mnemonic
    // marks.
    file->popup(QPoint(10, 10));
    QStringList paths;
    // Shown as the system writes paths; compared as Qt names them.
    for (const QAction *action : recent->actions())
        paths << QDir::fromNativeSeparators(action->toolTip());
    // Checked at every call, whatever the test: Open Recent is enabled exactly when it has files,
    // and stands right after the Save item. The lambda is there for the macros' bare return, as in
    // openTrayMenu().
    [&] {
        QCOMPARE(recent->menuAction()->isEnabled(), !paths.isEmpty());
        QCOMPARE(file->actions().indexOf(recent->menuAction()),
                 file->actions().indexOf(m_window->findChild<QAction *>(u"SaveClipboardFile1"_s)) +
                     1);
    }();
    file->hide();
    return paths;
}

QString TestQuickAccess::clipFile(const QString &name)
{
    const QString path = m_dir.filePath(name);
    // The file's first line is its own name, so the text of field 1 tells which file was opened.
    writeFile(path, QFile::encodeName(name) + "\r\n");
    return path;
}

void TestQuickAccess::openThroughDialog(const QString &path)
{
    Dialogs::setFileAnswerForTesting(
        [path](const Dialogs::FileRequest &) { return std::optional<QString>(path); });
    m_window->TOpenBtnClick();
    // The handler is taken away again, so that a later dialog is not answered with this path.
    Dialogs::setFileAnswerForTesting({});
}

void TestQuickAccess::trayMenuItems_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("items");

    const QStringList empty{u"Show Jotbin"_s, u"(all fields empty)"_s, u"Exit"_s};
    QTest::newRow("all empty") << QStringList(5) << empty;
    QTest::newRow("only blanks") << QStringList{u" "_s, u"\t"_s, {}, u"  "_s, u"\n \n\t\n"_s}
                                 << empty;
    QTest::newRow("one field") << QStringList{{}, u"two words"_s, {}, {}, {}}
                               << QStringList{u"Show Jotbin"_s, u"2  two words"_s, u"Exit"_s};
    QTest::newRow("every field") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}
                                 << QStringList{u"Show Jotbin"_s, u"1  a"_s, u"2  b"_s, u"3  c"_s,
                                                u"4  d"_s,        u"5  e"_s, u"Exit"_s};
    // A hundred characters become 39 and the ellipsis, 40 in all. The next row has exactly 40 and
    // stays whole, which pins the limit from both sides.
    QTest::newRow("long") << QStringList{QString(100, u'x'), {}, {}, {}, {}}
                          << QStringList{u"Show Jotbin"_s, u"1  "_s + QString(39, u'x') + u"…"_s,
                                         u"Exit"_s};
    QTest::newRow("forty characters, not cut")
        << QStringList{QString(40, u'y'), {}, {}, {}, {}}
        << QStringList{u"Show Jotbin"_s, u"1  "_s + QString(40, u'y'), u"Exit"_s};
    // The emoji and its skin tone take four UTF-16 units but count as one character: 38 letters,
    // the emoji and the ellipsis make 40. Counting units would cut the emoji apart.
    QTest::newRow("cut between characters, not inside one")
        << QStringList{QString(38, u'a') + u"👍🏽bbbb"_s, {}, {}, {}, {}}
        << QStringList{u"Show Jotbin"_s, u"1  "_s + QString(38, u'a') + u"👍🏽…"_s,
                       u"Exit"_s};
    // Blank lines are passed over, the one of spaces too; the tab inside the line chosen becomes a
    // space, and the second line with text is not shown.
    QTest::newRow("memo: its first line with text")
        << QStringList{{}, {}, {}, {}, u"\n  \nfirst line\tof the memo\nsecond line"_s}
        << QStringList{u"Show Jotbin"_s, u"5  first line of the memo"_s, u"Exit"_s};
    QTest::newRow("tabs") << QStringList{{}, {}, u"col1\tcol2\t\tcol3\t"_s, {}, {}}
                          << QStringList{u"Show Jotbin"_s, u"3  col1 col2 col3"_s, u"Exit"_s};
    // The text is expected back unchanged after shownText(), so each & of the field has to stand
    // doubled in the menu: "&Tom" as "&&Tom", the closing "&&" as four.
    QTest::newRow("ampersands") << QStringList{{}, {}, {}, u"&Tom & Jerry &&"_s, {}}
                                << QStringList{u"Show Jotbin"_s, u"4  &Tom & Jerry &&"_s,
                                               u"Exit"_s};
    QTest::newRow("right to left")
        << QStringList{u"שלום עולם"_s, {}, {}, {}, u"مرحبا\nhello"_s}
        << QStringList{u"Show Jotbin"_s, u"1  שלום עולם"_s, u"5  مرحبا"_s, u"Exit"_s};
    QTest::newRow("direction overrides in the text")
        << QStringList{{}, u"\u202Eabc\u2069 d"_s, {}, {}, {}}
        << QStringList{u"Show Jotbin"_s, u"2  abc d"_s, u"Exit"_s};
}

void TestQuickAccess::trayMenuItems()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, items);

    // Built when it opens: what was there before does not linger.
    fillFields({u"old 1"_s, u"old 2"_s, u"old 3"_s, u"old 4"_s, u"old 5"_s});
    openTrayMenu()->hide();
    fillFields(fields);
    QMenu *menu = openTrayMenu();
    QCOMPARE(shownItems(menu), items);
    const QList<QAction *> actions = menu->actions();
    // Show and Exit can be chosen in every row, even when all fields are empty.
    QCOMPARE(actions.first()->isEnabled(), true);
    QCOMPARE(actions.last()->isEnabled(), true);
    for (const QAction *action : actions) {
        // An item without text, such as a separator, gives an empty string here; hence the check
        // for that before its first character is read below.
        const QString shown = shownText(action->text());
        if (shown == u"(all fields empty)"_s)
            QVERIFY(!action->isEnabled());
        // The number is the item's mnemonic, never an & of the text.
        if (!shown.isEmpty() && shown.at(0).isDigit())
            QCOMPARE(QKeySequence::mnemonic(action->text()), altKey(shown.at(0).unicode()));
    }
    menu->hide();
}

void TestQuickAccess::rightToLeftKeepsTheNumberFirst()
{
    // A desktop that draws the menu itself takes the direction of a line from
    // its first letter: the number must still come first, on the left.
    for (const QString &text : {u"שלום"_s, u"שלום 123"_s, u"مرحبا بك"_s}) {
        // None of the texts holds a 7, so the search below finds the item's number and not a digit
        // of the text, as a 1 could in "שלום 123".
        QString label = TrayMenuLabel(7, text);
        // The mnemonic's & is not drawn, and left in it would take up room in the layout.
        label.remove(u'&');
        QTextLayout layout(label);
        QTextOption option;
        // Auto takes the line's direction from its first strongly directed character, which is the
        // behaviour the label has to withstand.
        option.setTextDirection(Qt::LayoutDirectionAuto);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const int number = int(label.indexOf(u'7'));
        const int letter = int(label.indexOf(text.at(0)));
        // The positions are horizontal, so the smaller one lies further left. The order of
        // characters in the string would prove nothing, as right-to-left text is drawn the other
        // way round.
        QVERIFY2(line.cursorToX(number) < line.cursorToX(letter), qPrintable(text));
    }
}

void TestQuickAccess::trayMenuCopiesAndStaysHidden_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("number");

    // The blanks at both ends and the double one inside must reach the clipboard, though the menu
    // shows the text with its blanks tidied.
    QTest::newRow("field 2") << QStringList{u"one"_s, u"  two  words "_s, u"three"_s, u"four"_s,
                                            u"five"_s}
                             << 2;
    QTest::newRow("the memo, whole")
        << QStringList{u"one"_s, u"two"_s, u"three"_s, u"four"_s, u"\nfirst\n\tsecond & third\n"_s}
        << 5;
    // Fields without text have no item, so the items after them stand higher
    // in the menu than their numbers: the number decides what is copied.
    QTest::newRow("field 4, fields 1 and 3 empty")
        << QStringList{{}, u"two"_s, {}, u"four"_s, u"five"_s} << 4;
    // Fields of blanks get no item either, so the memo's is the only field item, and it still
    // answers to 5.
    QTest::newRow("the memo, fields 1 to 4 blank")
        << QStringList{u" "_s, {}, u"\t"_s, {}, u"five"_s} << 5;
}

void TestQuickAccess::trayMenuCopiesAndStaysHidden()
{
    QFETCH(QStringList, fields);
    QFETCH(int, number);
    const QString copied = fields.at(number - 1);

    showWindow();
    fillFields(fields);
    // From here on the fields are used while their window is hidden; copying from the tray must
    // not bring it back.
    m_window->close();
    QVERIFY(!m_window->isVisible());

    // Chosen by its number, with the keys of the open menu.
    QMenu *menu = openTrayMenu();
    // Qt's digit keys are consecutive, so Key_0 + 4 is Key_4. The key goes to the open popup, as
    // the menu takes the keyboard while it is shown.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key(Qt::Key_0 + number));
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QVERIFY(!m_window->isVisible());
    // Lets events still waiting in the queue run, so that a window shown a moment late is caught
    // too.
    QTest::qWait(50);
    QVERIFY(!m_window->isVisible());
}

void TestQuickAccess::copyKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("favorites");

    for (const QString &name : {u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"Memo1"_s})
        QTest::newRow(qPrintable(name)) << name << false;
    QTest::newRow("toolbar") << u"ToolBar1"_s << false;
    // The row where the keys must copy nothing: with the favorites shown, the clipboard is
    // expected to keep the sentinel.
    QTest::newRow("favorites mode") << u"PTShellList1"_s << true;
}

void TestQuickAccess::copyKeys()
{
    QFETCH(QString, focus);
    QFETCH(bool, favorites);

    const QStringList texts{u"one"_s, u"two 2"_s, u"three"_s, u"four"_s, u"five\n\tlines\n"_s};
    showWindow();
    fillFields(texts);
    if (favorites)
        m_window->mnuToggle1Click();
    auto *target = m_window->findChild<QWidget *>(focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // Part of the focused field selected: the selection stays as it is.
    auto *line = qobject_cast<QLineEdit *>(target);
    if (line)
        line->setSelection(1, 2);
    // Positions 1 to 3 select "iv" of "five". A line edit's setSelection(1, 2) takes a start and a
    // length instead, and selects "ne" of "one".
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
    // When the focus is on no line edit, the memo's selection is the one compared, also for the
    // toolbar and the favorites.
    const auto selection = [&] {
        return line ? line->selectedText() : memo()->textCursor().selectedText();
    };
    const QString selected = selection();

    for (int n = 1; n <= 5; ++n) {
        // Put back before each key, so that every press has to do its own copying and none passes
        // on the text of the one before.
        QApplication::clipboard()->setText(Sentinel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + n), Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), favorites ? Sentinel : texts[n - 1]);
        QCOMPARE(QApplication::focusWidget(), target);
    }
    QCOMPARE(selection(), selected);
    // The digits must not have been typed into the focused field, nor any text changed by the
    // copying.
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(edit(n)->text(), texts[n - 1]);
    QCOMPARE(memo()->toPlainText(), texts[4]);
}

void TestQuickAccess::openSaveAndMenuKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifier");
    QTest::addColumn<QString>("expected"); // a file dialog, or the menu shown

    QTest::newRow("Ctrl+O in a field")
        << u"Edit2"_s << int(Qt::Key_O) << int(Qt::ControlModifier) << u"open"_s;
    QTest::newRow("Ctrl+S in the memo")
        << u"Memo1"_s << int(Qt::Key_S) << int(Qt::ControlModifier) << u"save"_s;
    QTest::newRow("Alt+O") << u"Edit1"_s << int(Qt::Key_O) << int(Qt::AltModifier) << u"Options1"_s;
    QTest::newRow("Alt+H") << u"Memo1"_s << int(Qt::Key_H) << int(Qt::AltModifier) << u"Help1"_s;
}

void TestQuickAccess::openSaveAndMenuKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifier);
    QFETCH(QString, expected);

    QStringList asked;
    Dialogs::setFileAnswerForTesting([&](const Dialogs::FileRequest &request) {
        asked << (request.save ? u"save"_s : u"open"_s);
        // An answer without a path: the test needs to know which dialog was asked for, and wants
        // no file opened or saved.
        return std::optional<QString>();
    });
    showWindow();
    auto *target = m_window->findChild<QWidget *>(focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifier));
    // "open" and "save" are no menu's object name, so those rows find nothing here and compare the
    // dialog asked for. The Alt rows find their menu, and must not have asked for a file: Alt+O is
    // not Ctrl+O.
    if (auto *menu = m_window->findChild<QMenu *>(expected)) {
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        QVERIFY(asked.isEmpty());
    } else {
        QCOMPARE(asked, QStringList{expected});
    }
}

void TestQuickAccess::recentFiles()
{
    // The & in the folder's name has to be doubled in the menu item, or the path would lose it and
    // the item could get a wrong mnemonic.
    QVERIFY(QDir(m_dir.path()).mkdir(u"one & two"_s));
    showWindow();
    QCOMPARE(recentItems(), QStringList());

    // Opened and saved, most recent first.
    const QString a = clipFile(u"a.cpb"_s);
    const QString b = m_dir.filePath(u"one & two/b.cpb"_s);
    openThroughDialog(a);
    Dialogs::setFileAnswerForTesting(
        [&](const Dialogs::FileRequest &) { return std::optional<QString>(b); });
    m_window->TSaveBtnClick();
    QCOMPARE(recentItems(), (QStringList{b, a}));
    auto *recent = m_window->findChild<QMenu *>(u"OpenRecent1"_s);
    QCOMPARE(shownText(recent->actions().first()->text()), u"1 "_s + nativePath(b));
    QCOMPARE(QKeySequence::mnemonic(recent->actions().first()->text()), altKey(Qt::Key_1));

    // Eight at most: the oldest goes.
    QStringList opened{b, a};
    // Seven more after b and a make nine. The list then reads i, h, g, f, e, d, c, b, and a,
    // opened first, has dropped out.
    for (const QString &name : {u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"i"_s}) {
        const QString path = clipFile(name + u".cpb"_s);
        openThroughDialog(path);
        opened.prepend(path);
    }
    QCOMPARE(recentItems(), opened.first(8));

    // Chosen from the menu with the keys: opened, and first again.
    auto *file = m_window->findChild<QMenu *>(u"File1"_s);
    file->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    // R is the mnemonic of Open Recent within the File menu and opens the submenu.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
    QTRY_VERIFY(recent->isVisible());
    // With i as number 1, the seventh file is c. Once chosen it moves to the front: c, i, h, g, f,
    // e, d, b.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_7);
    QTRY_VERIFY(!file->isVisible());
    QCOMPARE(edit(1)->text(), u"c.cpb"_s);
    QCOMPARE(m_window->windowTitle(), u"Jotbin - c.cpb"_s);
    opened.move(opened.indexOf(m_dir.filePath(u"c.cpb"_s)), 0);
    QCOMPARE(recentItems(), opened.first(8));
    QVERIFY(m_messages.isEmpty());
}

void TestQuickAccess::recentFileMissingOrListDamaged()
{
    showWindow();
    const QString a = clipFile(u"a.cpb"_s);
    const QString b = clipFile(u"b.cpb"_s);
    openThroughDialog(b);
    openThroughDialog(a);
    QCOMPARE(recentItems(), (QStringList{a, b}));

    // Gone when chosen: taken off the list, with a message; nothing opens.
    QVERIFY(QFile::remove(b));
    // Called to refill the menu, not for its result: the action triggered below must come from a
    // list filled after the file was removed. a is first, so b is at index 1.
    recentItems();
    auto *recent = m_window->findChild<QMenu *>(u"OpenRecent1"_s);
    recent->actions().at(1)->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(nativePath(b)), qPrintable(m_messages[0]));
    QCOMPARE(recentItems(), QStringList{a});
    // Field 1 still shows the file opened before, so the failed choice left the fields alone.
    QCOMPARE(edit(1)->text(), u"a.cpb"_s);

    // A damaged list shows as none, without a word, and the next open
    // writes a good one in its place.
    const QString list = appDir() + u"/"_s + RecentFilesFileName;
    // Three bytes go and three others come, so the file keeps its length and only its content is
    // wrong. The length is given to QByteArray because the bytes hold a zero, at which it would
    // otherwise stop.
    QByteArray damaged = readFile(list);
    damaged.chop(3);
    damaged += QByteArray("\xFF\x00\x01", 3);
    writeFile(list, damaged);
    QCOMPARE(recentItems(), QStringList());
    // Made anew, as the test removed it above. Afterwards it is alone on the list: nothing of the
    // damaged one, such as a, is carried over.
    const QString again = clipFile(u"b.cpb"_s);
    openThroughDialog(again);
    QCOMPARE(recentItems(), QStringList{again});
    // Still the one message about the missing file; the damaged list added none.
    QCOMPARE(m_messages.size(), 1);
}

void TestQuickAccess::smallestWindow()
{
    auto *toolBar = m_window->findChild<QToolBar *>(u"ToolBar1"_s);
    auto *frame = m_window->findChild<QWidget *>(u"Frame1"_s);
    showWindow();
    // Qt holds a resize to the window's minimum size, so asking for one pixel gives the smallest
    // window a user can reach.
    m_window->resize(1, 1);
    QTRY_VERIFY(m_window->height() < 340);
    // The memo keeps a line above its scroll bar, inside the window.
    QVERIFY2(memo()->viewport()->height() >= memo()->fontMetrics().height(),
             qPrintable(QString::number(memo()->viewport()->height())));
    // The frame's rect is in its own coordinates, the memo's geometry in its parent's; the two
    // compare rightly only while the memo is a direct child of the frame.
    QVERIFY(frame->rect().contains(memo()->geometry()));
    QVERIFY(edit(1)->width() > 50);
    // The toolbar stays in sight, its first buttons too.
    QVERIFY(toolBar->isVisible());
    QVERIFY(toolBar->height() >= 25);
    QVERIFY(m_window->findChild<QWidget *>(u"TOpenBtn"_s)->isVisible());
}

void TestQuickAccess::openDialogKeepsWindow()
{
    showWindow();
    fillFields({u"one"_s, u"two"_s, {}, {}, {}});
    QDialog dialog(m_window.get());
    // Blocks the dialog's own window alone, so the other window below can still take the focus.
    // open() then returns at once and the test goes on with the dialog showing.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Another program has the focus.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // Exit cannot be chosen; a field can.
    QMenu *menu = openTrayMenu();
    QCOMPARE(menu->actions().last()->text(), u"Exit"_s);
    QVERIFY(!menu->actions().last()->isEnabled());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_2);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(QApplication::clipboard()->text(), u"two"_s);

    // Show brings the dialog forward, and so does every ask from outside,
    // while another program has the focus; nothing hides the window under
    // its dialog.
    menu = openTrayMenu();
    menu->actions().first()->trigger();
    // trigger() runs the action without closing the menu, as a click would, so the test hides it.
    menu->hide();
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    using Ask = void (TJotbin1::*)();
    // Toggle is asked twice in a row, so that one which shows and hides by turns would be caught
    // hiding the window.
    const Ask asks[] = {&TJotbin1::toggleFromOutside, &TJotbin1::toggleFromOutside,
                        &TJotbin1::showFromOutside};
    for (const Ask ask : asks) {
        // The focus is taken from the dialog before each ask, so each has to bring it back by
        // itself.
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        (m_window.get()->*ask)();
        QVERIFY(m_window->isVisible());
        QVERIFY(dialog.isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    }

    // Closed, the window is its own again: Exit is there, toggle hides.
    dialog.accept();
    // Opened again after the dialog has closed, so that Exit is judged by the menu's new state.
    menu = openTrayMenu();
    QVERIFY(menu->actions().last()->isEnabled());
    menu->hide();
    // The other window may still be open, so this one is made active first: toggling an active
    // window without a dialog is expected to hide it.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->toggleFromOutside();
    QVERIFY(!m_window->isVisible());
}

// Unlike a guiless main, this one creates a QApplication, which widgets, menus and the clipboard
// need.
QTEST_MAIN(TestQuickAccess)
#include "tst_quickaccess.moc"
