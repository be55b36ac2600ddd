// The help viewer: showing pages, its geometry, the search panel and topic
// list, and the help pages that ship with the program.
#include "globals/Globals.h"
#include "globals/Settings.h"
#include "jotbin/help/ChildWin9.h"
#include "tests/MainWindowUnderTest.h"
#include "widgets/Dialogs.h"
#include "widgets/HelpBrowser.h"
#include "widgets/TrayIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "tests/TestFiles.h"
#include "tests/UrlCatcher.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Runs the help viewer against a throwaway HELP folder, then checks the real help pages as text. A
// stub page is written once for each name in this list, and the shared globals are reset before
// every test and data row. open() puts the wanted page into those globals and shows the viewer,
// which cleanup() destroys again. The tests then call the viewer's handlers directly and compare
// its text, LastUrl and the globals. The last two tests use no viewer: they read page folders
// named by build-time macros, and the first of them requires these same names to exist there.
const char *const Pages[] = {"index.htm", "about_jotbin.htm", "setting_colors_and_options.htm",
                             "using_jotbin.htm", "getting_started_with_jotbin.htm"};

} // namespace

// The tests find the viewer's widgets by object name and type, so a renamed child widget breaks
// them even where the program itself still works.
class TestHelpViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clamps_data();
    void clamps();
    void search_data();
    void search();
    void enterAppends();
    void topics_data();
    void topics();
    void pageWhileOpen();
    void backAtStartAndHome();
    void missingPage();
    void dropPanel();
    void closeKeepsGeometry();
    void findButtonPictures();
    void webLinksGoToTheBrowser();
    void plantedPages_data();
    void plantedPages();
    void oneViewerThroughMainWindow();
    void linksTakeTheKeyboard();
    void shippedPagesLink();
    void pagesSpeakOfThisSystem();

private:
    TMDIChild9 *open(const QString &page = u"index.htm"_s);
    // findChild gives null unless both the type and the object name match, and the callers use the
    // result without a check.
    template <typename T> T *get(const char *name) const
    {
        return m_viewer->findChild<T *>(QString::fromLatin1(name));
    }
    QString text() const { return get<HelpBrowser>("WebBrowser1")->toPlainText(); }

    QTemporaryDir m_dir;
    // Built from the object AppGlobals points to when the fixture is constructed, so the pointer
    // must be set by then. init() assigns into that object and leaves the pointer alone.
    Settings m_settings{*AppGlobals};
    // Held as the program holds it.
    std::unique_ptr<TMDIChild9> m_viewer;
    // Texts of the messages shown since init(); tests that expect the viewer to stay quiet check
    // that it is empty.
    QStringList m_messages;
};

void TestHelpViewer::initTestCase()
{
    QApplication::setApplicationName(u"Jotbin"_s);
    // Installed once for the whole run. It captures this fixture, which outlives the tests.
    Dialogs::setMessageSinkForTesting(
        [this](QMessageBox::Icon, const QString &, const QString &text) { m_messages << text; });
    // The folder must exist first, since opening a QFile for writing creates no folders.
    QVERIFY(QDir().mkpath(m_dir.filePath(u"HELP"_s)));
    for (const char *page : Pages) {
        QFile file(m_dir.filePath(u"HELP/"_s + QString::fromLatin1(page)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The heading holds the page's own file name, so finding that name in the plain text
        // proves which page is shown. The link's target is not part of the plain text, so it
        // cannot give a false match.
        file.write("<html><body><h1>Page " + QByteArray(page) +
                   "</h1>"
                   "<p><a href=\"using_jotbin.htm\">using</a></p></body></html>");
    }
}

void TestHelpViewer::init()
{
    *AppGlobals = TGlobals();
    AppGlobals->DataDir = m_dir.path();
    // The trailing slash is needed: page names are appended to HelpDir as they are.
    AppGlobals->HelpDir = m_dir.filePath(u"HELP"_s) + u'/';
    // A geometry within the limits that clamps() tests, so that the other tests open the viewer
    // with these numbers unchanged.
    AppGlobals->HelpLeft = 543;
    AppGlobals->HelpTop = 10;
    AppGlobals->HelpHeight = 350;
    AppGlobals->HelpWidth = 450;
    m_messages.clear();
}

void TestHelpViewer::cleanup()
{
    // The viewer goes before the next init() overwrites the globals it was opened with.
    m_viewer.reset();
}

TMDIChild9 *TestHelpViewer::open(const QString &page)
{
    // HelpPage has to be set before the call, which is given no page of its own.
    AppGlobals->HelpPage = AppGlobals->HelpDir + page;
    return ShowHelpViewer(m_viewer, m_settings);
}

void TestHelpViewer::clamps_data()
{
    QTest::addColumn<QList<int>>("saved"); // left, top, height, width
    QTest::addColumn<QList<int>>("used");
    // The limits are inclusive: 1000 for left and top, 2000 for height and width.
    QTest::newRow("at the limits")
        << QList<int>{1000, 1000, 2000, 2000} << QList<int>{1000, 1000, 2000, 2000};
    // A value past its limit is replaced by a default, not cut to the limit: 1001 becomes 100, and
    // 2001 becomes 250.
    QTest::newRow("one past") << QList<int>{1001, 1001, 2001, 2001}
                              << QList<int>{100, 100, 250, 250};
    // Each number is judged alone: left and width fall back to 100 and 250, while top 50 and
    // height 2000 stay.
    QTest::newRow("mixed") << QList<int>{1001, 50, 2000, 2001} << QList<int>{100, 50, 2000, 250};
    // There is no lower limit on the position, so a viewer left partly off the top or left edge
    // keeps its place.
    QTest::newRow("negatives") << QList<int>{-40, -30, 300, 400} << QList<int>{-40, -30, 300, 400};
}

void TestHelpViewer::clamps()
{
    QFETCH(QList<int>, saved);
    QFETCH(QList<int>, used);
    AppGlobals->HelpLeft = saved[0];
    AppGlobals->HelpTop = saved[1];
    AppGlobals->HelpHeight = saved[2];
    AppGlobals->HelpWidth = saved[3];
    open();
    const TGlobals &g = *AppGlobals;
    // The corrected numbers are written back to the globals, not merely applied to the window.
    QCOMPARE((QList<int>{g.HelpLeft, g.HelpTop, g.HelpHeight, g.HelpWidth}), used);
    // QSize takes the width first, while the lists hold height before width: the "mixed" row
    // expects a window 250 wide and 2000 high.
    QCOMPARE(m_viewer->size(), QSize(used[3], used[2]));
    QVERIFY(g.HelpOpen);
    QVERIFY(!m_viewer->SearchShown);
}

void TestHelpViewer::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    // Row 5 answers to "setti" and so to "set" as well; the earlier match, row 4, wins.
    QTest::newRow("set") << u"set"_s << 4;
    QTest::newRow("setti") << u"setti"_s << 5;
    QTest::newRow("SAV") << u"SAV"_s << 3;
    // Nothing matches, so the row selected beforehand, 1, stays selected.
    QTest::newRow("x") << u"x"_s << 1;
    // An empty text is not a failed search: it goes to the first row.
    QTest::newRow("cleared") << QString() << 0;
    // Row 4's whole caption with more typed after it is no match, so row 1 stays.
    QTest::newRow("longer than every caption")
        << u"Set Clipboard File to Initially Load and more"_s << 1;
    QTest::newRow("only ASCII letters change case") << u"ABOUT JOTBIN"_s << 0;
}

void TestHelpViewer::search()
{
    QFETCH(QString, typed);
    open();
    auto *list = get<QListWidget>("ListBox1");
    QCOMPARE(list->count(), 6);
    QCOMPARE(list->item(4)->text(), u"Set Clipboard File to Initially Load"_s);
    // Starting from row 1 tells "no match", which leaves 1, from a move to row 0.
    list->setCurrentRow(1);
    m_viewer->CMBINDEXChange(typed);
    QTEST(list->currentRow(), "row");
}

void TestHelpViewer::enterAppends()
{
    open();
    // Without an active window there is no focus widget, and the check below could not succeed.
    QVERIFY(QTest::qWaitForWindowActive(m_viewer.get()));
    // Opens the search panel, which also moves the focus to the box.
    m_viewer->TFindBtnClick();
    auto *box = get<QComboBox>("CMBINDEX");
    // Keys go where the window system sends them: to the focus widget of the
    // viewer's window, which is the box itself, not its line edit.
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QWindow *window = m_viewer->windowHandle();
    for (char c : {'a', 'b', 'c'})
        QTest::keyClick(window, c);
    // Return and Enter each add the box's text. The text stays in the box after the first, so
    // "abc" is added twice: duplicates are kept.
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Enter);
    // Select all and Backspace empty the box; the Return that follows adds an empty item, the
    // third in the list.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
    QTest::keyClick(window, Qt::Key_Return);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    QCOMPARE(items, (QStringList{u"abc"_s, u"abc"_s, QString()}));
}

void TestHelpViewer::topics_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("page");
    QTest::newRow("0") << 0 << u"about_jotbin.htm"_s;
    for (int row : {1, 4, 5})
        QTest::addRow("%d", row) << row << u"setting_colors_and_options.htm"_s;
    for (int row : {2, 3})
        QTest::addRow("%d", row) << row << u"using_jotbin.htm"_s;
}

void TestHelpViewer::topics()
{
    QFETCH(int, row);
    QFETCH(QString, page);
    open();
    // The double-click handler takes no row, so it has to work from the list's current one.
    get<QListWidget>("ListBox1")->setCurrentRow(row);
    m_viewer->ListBox1DblClick();
    QCOMPARE(LastUrl, AppGlobals->HelpDir + page);
    QVERIFY(text().contains(page));
    // Choosing a topic moves LastUrl only. HelpPage still names the page the viewer was asked for.
    QCOMPARE(AppGlobals->HelpPage, AppGlobals->HelpDir + u"index.htm"_s);
}

void TestHelpViewer::pageWhileOpen()
{
    open(u"getting_started_with_jotbin.htm"_s);
    // The caption carries the full path with the ".htm" left off.
    const QString caption =
        u"Help with "_s + AppGlobals->HelpDir + u"getting_started_with_jotbin"_s;
    QCOMPARE(m_viewer->windowTitle(), caption);
    // Reported as asked: no second navigation at the next activation.
    QCOMPARE(LastUrl, AppGlobals->HelpPage);
    // Created after open(), so the first navigation is not counted.
    QSignalSpy navigations(get<HelpBrowser>("WebBrowser1"), &HelpBrowser::navigateComplete);
    m_viewer->FormActivate();
    QCOMPARE(navigations.size(), 0);

    // Another page asked for while the viewer is open: shown, caption kept.
    AppGlobals->HelpPage = AppGlobals->HelpDir + u"about_jotbin.htm"_s;
    m_viewer->FormActivate();
    QVERIFY(text().contains(u"about_jotbin.htm"_s));
    QCOMPARE(m_viewer->windowTitle(), caption);
}

void TestHelpViewer::backAtStartAndHome()
{
    open(u"about_jotbin.htm"_s);
    // With no history yet, Back and Forward must leave the page alone and raise no message.
    m_viewer->TBackBtnClick();
    m_viewer->TfrwdBtnClick();
    QVERIFY(text().contains(u"about_jotbin.htm"_s));
    QVERIFY(m_messages.isEmpty());

    // Home asks for "Index.htm"; the folder has it as "index.htm".
    m_viewer->THomeBtnClick();
    QVERIFY(text().contains(u"Page index.htm"_s));
    // LastUrl keeps the spelling that was asked for, not that of the file found.
    QCOMPARE(LastUrl, AppGlobals->HelpDir + u"Index.htm"_s);
    m_viewer->TBackBtnClick();
    QVERIFY(text().contains(u"about_jotbin.htm"_s));
    m_viewer->TfrwdBtnClick();
    QVERIFY(text().contains(u"Page index.htm"_s));
}

void TestHelpViewer::missingPage()
{
    open(u"no_such_page.htm"_s);
    // A missing page is reported inside the viewer, naming the file, and not by a message box.
    QVERIFY(text().contains(u"Page not found"_s));
    QVERIFY(text().contains(u"no_such_page.htm"_s));
    QVERIFY(m_messages.isEmpty());
}

void TestHelpViewer::dropPanel()
{
    open();
    auto *panel = get<QWidget>("Panel1");
    QVERIFY(!panel->isVisible());
    // The browser accepts a drag of the search panel and refuses one of the topic list.
    QVERIFY(m_viewer->WebBrowser1DragOver(panel));
    QVERIFY(!m_viewer->WebBrowser1DragOver(get<QWidget>("ListBox1")));
    const QPoint before = panel->pos();
    // Dropping another widget must not move the panel; dropping the panel puts its corner exactly
    // at the given point.
    m_viewer->WebBrowser1DragDrop(get<QWidget>("ToolBar1"), QPoint(300, 120));
    QCOMPARE(panel->pos(), before);
    m_viewer->WebBrowser1DragDrop(panel, QPoint(300, 120));
    QCOMPARE(panel->pos(), QPoint(300, 120));
}

void TestHelpViewer::closeKeepsGeometry()
{
    open();
    m_viewer->resize(500, 320);
    m_viewer->close();
    QVERIFY(!m_viewer->isVisible());
    QVERIFY(!AppGlobals->HelpOpen);
    QCOMPARE(AppGlobals->HelpWidth, 500);
    QCOMPARE(AppGlobals->HelpHeight, 320);
    // The next opening starts afresh, where the last one was left.
    const TMDIChild9 *closed = m_viewer.get();
    open();
    // The old pointer is only compared, not followed, because the viewer it names may be gone by
    // now.
    QVERIFY(m_viewer.get() != closed);
    QCOMPARE(m_viewer->size(), QSize(500, 320));
}

void TestHelpViewer::findButtonPictures()
{
    // No Bmps folder in the data folder: the program's own pictures.
    open();
    auto *find = get<QAbstractButton>("TFindBtn");
    m_viewer->TFindBtnClick();
    QVERIFY(m_viewer->SearchShown);
    QVERIFY(get<QWidget>("Panel1")->isVisible());
    QVERIFY(!find->icon().isNull());
    m_viewer->TFindBtnClick();
    QVERIFY(!m_viewer->SearchShown);
    QVERIFY(!get<QWidget>("Panel1")->isVisible());
    QVERIFY(!find->icon().isNull());
    // A missing picture folder is no error for the user to hear about.
    QVERIFY(m_messages.isEmpty());
}

void TestHelpViewer::webLinksGoToTheBrowser()
{
    UrlCatcher catcher;
    // Stands in for the desktop's browser: https addresses go to the catcher's open slot, so the
    // test starts no real program.
    QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
    open();
    auto *browser = get<HelpBrowser>("WebBrowser1");
    emit browser->anchorClicked(QUrl(u"https://example.org/page"_s));
    // The handler is process-wide, so it is removed before the checks, which leave the test early
    // when they fail.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(u"https://example.org/page"_s)});
    QVERIFY(text().contains(u"Page index.htm"_s));

    // A local link is followed inside the viewer.
    emit browser->anchorClicked(QUrl(u"using_jotbin.htm"_s));
    QVERIFY(text().contains(u"Page using_jotbin.htm"_s));
    QCOMPARE(LastUrl, AppGlobals->HelpDir + u"using_jotbin.htm"_s);
}

void TestHelpViewer::plantedPages_data()
{
    QTest::addColumn<QString>("link");   // in a page planted in HELP
    QTest::addColumn<QString>("plant");  // what else is planted: fifo, zero, none
    QTest::addColumn<QString>("shown");  // a text of the page shown after the click
    QTest::addColumn<bool>("asked");     // the address question came first

    QTest::newRow("a page that leads to /dev/zero") << u"zero.htm"_s << u"zero"_s
                                                    << u"Page not found"_s << false;
    QTest::newRow("a file outside the folder") << u"file:///etc/passwd"_s << u"none"_s
                                               << u"Page not found"_s << false;
    QTest::newRow("a picture that is a pipe") << u"fifo.htm"_s << u"fifo"_s << u"After the pipe"_s
                                              << false;
    // The question is answered no, so the planted page must still be showing afterwards.
    for (const char *address : {"x-test:run", "smb://host/share", "javascript:alert(1)",
                                "data:text/html,hi"})
        QTest::newRow(address) << QString::fromLatin1(address) << u"none"_s
                               << u"Planted"_s << true;
}

// A page another hand put in the HELP folder: what it links to and shows is
// read only from plain files inside the folder, and every other address is
// asked about, as a favourite's is.
void TestHelpViewer::plantedPages()
{
    QFETCH(QString, link);
    QFETCH(QString, plant);
    QFETCH(QString, shown);
    QFETCH(bool, asked);
    const QString help = m_dir.filePath(u"HELP"_s);
    // The HELP folder lasts for the whole run. Files left by an earlier row would make link() or
    // mkfifo() fail because the name is taken.
    QFile::remove(help + u"/zero.htm"_s);
    QFile::remove(help + u"/fifo.htm"_s);
    QFile::remove(help + u"/pipe.png"_s);
#ifndef Q_OS_UNIX
    if (plant != u"none"_s)
        QSKIP("Windows has no pipes or devices among the files of a folder.");
#else
    if (plant == u"zero"_s)
        QVERIFY(QFile::link(u"/dev/zero"_s, help + u"/zero.htm"_s));
    if (plant == u"fifo"_s) {
        // Opening a pipe that has no writer normally blocks, so a viewer that tried to read this
        // picture could hang.
        QVERIFY(::mkfifo(QFile::encodeName(help + u"/pipe.png"_s).constData(), 0600) == 0);
        writeFile(help + u"/fifo.htm"_s,
                  "<html><body><img src=\"pipe.png\"><p>After the pipe</p></body></html>");
    }
#endif
    writeFile(help + u"/planted.htm"_s, "<html><body><h1>Planted</h1></body></html>");
    QStringList questions;
    // Notes each question and answers no, so no address may reach the catcher.
    Dialogs::setQuestionAnswerForTesting([&](const QString &, const QString &text) {
        questions << text;
        return false;
    });
    UrlCatcher catcher;
    // "x-test:run" gives "x-test", while a plain name such as "zero.htm" gives an empty scheme and
    // needs no handler.
    const QString scheme = QUrl(link).scheme();
    if (!scheme.isEmpty() && scheme != u"file"_s)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    // Runs on an early return too. It is declared after the catcher and the question list, so it
    // removes both hooks before those are destroyed.
    const auto restore = qScopeGuard([&] {
        Dialogs::setQuestionAnswerForTesting({});
        if (!scheme.isEmpty() && scheme != u"file"_s)
            QDesktopServices::unsetUrlHandler(scheme);
    });
    open(u"planted.htm"_s);
    auto *browser = get<HelpBrowser>("WebBrowser1");
    emit browser->anchorClicked(QUrl(link));
    QTRY_VERIFY2(text().contains(shown), qPrintable(text()));
    // "root:" would show that the text of /etc/passwd had reached the page.
    QVERIFY(!text().contains(u"root:"_s));
    QCOMPARE(questions.size(), asked ? 1 : 0);
    QVERIFY(catcher.opened.isEmpty());
}

void TestHelpViewer::linksTakeTheKeyboard()
{
    // Tab reaches a page's link, and Enter follows it, as a click does.
    open();
    auto *browser = get<HelpBrowser>("WebBrowser1");
    m_viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_viewer.get()));
    browser->setFocus();
    // Tab must select the link inside the page and not move the focus to the next widget.
    QTest::keyClick(browser, Qt::Key_Tab);
    QVERIFY(browser->hasFocus());
    QCOMPARE(browser->textCursor().selectedText(), u"using"_s);
    QTest::keyClick(browser, Qt::Key_Return);
    QTRY_VERIFY(text().contains(u"Page using_jotbin.htm"_s));
    QCOMPARE(LastUrl, AppGlobals->HelpDir + u"using_jotbin.htm"_s);
}

void TestHelpViewer::oneViewerThroughMainWindow()
{
    // Set before the main window is built; the inner block destroys that window before the forced
    // answer is lifted.
    TrayIcon::setAvailableForTesting(true);
    {
        MainWindowUnderTest window;
        window.ShowHelpPage(AppGlobals->HelpDir + u"index.htm"_s);
        const auto count = [] {
            int n = 0;
            // Adds 1 for each visible viewer among the top-level windows; hidden ones do not
            // count.
            for (QWidget *widget : QApplication::topLevelWidgets())
                n += qobject_cast<TMDIChild9 *>(widget) && widget->isVisible();
            return n;
        };
        QCOMPARE(count(), 1);
        // A second request must reuse the open viewer, so the count stays at 1.
        window.ShowHelpPage(AppGlobals->HelpDir + u"about_jotbin.htm"_s);
        QCOMPARE(count(), 1);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *viewer = qobject_cast<TMDIChild9 *>(widget)) {
                // Called by hand so that the open viewer takes up the newly requested page without
                // waiting for a real activation.
                viewer->FormActivate();
                QVERIFY(viewer->findChild<HelpBrowser *>()->toPlainText().contains(
                    u"about_jotbin.htm"_s));
                viewer->close();
            }
        }
    }
    TrayIcon::setAvailableForTesting(std::nullopt);
}

void TestHelpViewer::shippedPagesLink()
{
    // Every page the program asks for is there, and every link between the
    // pages and to their pictures leads somewhere.
    const QDir help(QStringLiteral(JOTBIN_SOURCE_DIR "/HELP"));
    for (const char *page : Pages)
        QVERIFY2(help.exists(QString::fromLatin1(page)), page);
    // Captures the file part of a quoted link: "page.htm#part" gives "page.htm". A bare "#part"
    // and anything with a colon before the "#", such as a web address, do not match and are not
    // checked.
    const QRegularExpression link(uR"((?:href|src)\s*=\s*"([^"#:]+)(?:#[^"]*)?")"_s);
    for (const QString &name : help.entryList({u"*.htm"_s})) {
        QFile file(help.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            QVERIFY2(QFileInfo::exists(help.filePath(target)),
                     qPrintable(name + u" links to a missing "_s + target));
        }
    }
}

void TestHelpViewer::pagesSpeakOfThisSystem()
{
    // The pages beside the program name this system's folders, files and
    // programs, none of the other's, and the fields' real limits.
#ifdef Q_OS_WIN
    const QStringList foreign{u"~/"_s,       u"jotbin.desktop"_s, u"autostart"_s, u"Linux"_s,
                              u"terminal"_s, u".local/share"_s,   u"/usr/bin"_s,  u"log in"_s};
    const QStringList own{u"Jotbin.lnk"_s, u"%LOCALAPPDATA%\\Jotbin2"_s, u"unjot.exe"_s};
#else
    const QStringList foreign{u"Jotbin.lnk"_s, u"%LOCALAPPDATA%"_s, u"%APPDATA%"_s, u"unjot.exe"_s,
                              u"jotbin.exe"_s};
    const QStringList own{u"jotbin.desktop"_s, u"~/.config/autostart"_s,
                          u"~/.local/share/Jotbin2"_s};
#endif
    const QDir help(QStringLiteral(JOTBIN_HELP_DIR));
    // Foreign words are refused page by page, but this system's own words need to appear only
    // somewhere in the joined text.
    QString all;
    for (const QString &name : help.entryList({u"*.htm"_s})) {
        QFile file(help.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (const QString &word : foreign)
            QVERIFY2(!html.contains(word), qPrintable(name + u" speaks of "_s + word));
        // The marks around parts meant for one system must be gone from the finished pages.
        QVERIFY2(!html.contains(u"<!--linux"_s) && !html.contains(u"<!--windows"_s) &&
                     !html.contains(u"<!--/"_s),
                 qPrintable(name + u" keeps a system's mark"_s));
        all += html;
    }
    // With no pages found, the loop above would have checked nothing.
    QVERIFY(!all.isEmpty());
    for (const QString &word : own)
        QVERIFY2(all.contains(word), qPrintable(u"no page speaks of "_s + word));
    QVERIFY(!all.contains(u"no length limit"_s));
    QVERIFY(all.contains(u"32,767 characters"_s));
}

// Supplies a main() with the application object that widgets need. The moc output is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
