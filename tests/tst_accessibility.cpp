// What a screen reader and a keyboard user meet in every window: each
// control a user can act on, found through the accessibility tree, has the
// role and the name of the table; the window itself is a window or a dialog
// with its title; and Tab goes through the controls in the page's order.
#include "jotbin/about/About.h"
#include "jotbin/help/ChildWin9.h"
#include "jotbin/setconf/SetConf.h"
#include "tests/FreshMainWindow.h"
#include "unjot/RemoveStartUp.h"
#include "widgets/ColorSwatch.h"
#include "widgets/ColorValue.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// Both table tests name a window in each row and let open() bring it up. The main window is made
// for every test, whichever window the row is about, because the settings, About and help windows
// use its settings.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void tabFollowsThePage_data();
    void tabFollowsThePage();
    void colourBoxesTakeTheKeyboard();

private:
    // The window the row names, shown.
    QWidget *open(const QString &window);

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowUnderTest> m_window;
    // Whichever window is open besides the main one, held by its base class; empty in the rows for
    // the main window.
    std::unique_ptr<QWidget> m_other;
};

namespace {

// Every interface under the one given, depth first.
void collect(QAccessibleInterface *from, QList<QAccessibleInterface *> &into)
{
    // A parent is listed before its children, and the starting interface itself is left out. A
    // child the tree cannot give is skipped with all that is under it.
    for (int i = 0; i < from->childCount(); ++i) {
        QAccessibleInterface *child = from->child(i);
        if (!child)
            continue;
        into << child;
        collect(child, into);
    }
}

// The widgets that Tab reaches, in turn, from the one with the focus.
QStringList tabOrder(QWidget *window, int count)
{
    // Each name is noted before Tab is pressed, so the first is where the focus was at the start.
    // With nothing focused it notes "(none)" and sends the key to the window.
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QWidget *focus = QApplication::focusWidget();
        names << (focus ? focus->objectName() : u"(none)"_s);
        QTest::keyClick(focus ? focus : window, Qt::Key_Tab);
    }
    return names;
}

} // namespace

void TestAccessibility::init()
{
    MakeFreshMainWindow(m_dir, u"on the clipboard"_s, m_window);
}

void TestAccessibility::cleanup()
{
    // Goes before the main window, whose settings it may still be using.
    m_other.reset();
    DropMainWindow(m_window);
}

// The name must be one of those tested below; any other leaves no window to show. The result stays
// owned by m_window or m_other, so it is valid until cleanup.
QWidget *TestAccessibility::open(const QString &window)
{
    QWidget *shown = nullptr;
    // Covers both modes: the window is shown in paste mode first, and then switched if the row
    // asks for favorites.
    if (window.startsWith(u"main"_s)) {
        shown = m_window.get();
        ShowActive(shown);
        if (window == u"main, favorites"_s)
            m_window->mnuToggle1Click();
    } else if (window == u"settings"_s) {
        m_other = std::make_unique<TSetConf1>(m_window->settings(), m_window.get());
        shown = m_other.get();
    } else if (window == u"about"_s) {
        m_other = std::make_unique<TAbout1>(m_window->settings());
        shown = m_other.get();
    } else if (window == u"help"_s) {
        // Set before the viewer is made, as the page gives the window its title, "Help with
        // using_jotbin".
        AppGlobals->HelpPage = u"using_jotbin.htm"_s;
        // Shown and brought forward as it is made.
        std::unique_ptr<TMDIChild9> viewer;
        // The viewer is made into a pointer of its own type and then handed to m_other; the plain
        // pointer in shown still points to it after the move.
        shown = ShowHelpViewer(viewer, m_window->settings());
        m_other = std::move(viewer);
        return shown;
    } else if (window == u"unjot"_s) {
        // Any request for a file is answered with none, so no file dialog comes up and waits for a
        // person.
        Dialogs::setFileAnswerForTesting([](const Dialogs::FileRequest &) { return std::nullopt; });
        m_other = std::make_unique<TUnjotUp1>(*AppGlobals);
        shown = m_other.get();
    }
    if (shown != m_window.get())
        ShowActive(shown);
    return shown;
}

void TestAccessibility::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("windowRole");
    QTest::addColumn<QString>("windowName");
    // object name = role, name: every control a user can act on
    QTest::addColumn<QStringList>("controls");

    // Packs a control into one string for the table: the OK button, whose role is number 43,
    // becomes "OKBtn1=43,OK". The test takes it apart again.
    const auto button = [](const QString &object, const QString &name) {
        return u"%1=%2,%3"_s.arg(object).arg(int(QAccessible::PushButton)).arg(name);
    };
    const auto role = [](const QString &object, QAccessible::Role r, const QString &name) {
        return u"%1=%2,%3"_s.arg(object).arg(int(r)).arg(name);
    };
    // Shared by both main window rows: the toolbar has to be there in either mode.
    const QStringList toolbar{
        button(u"TTpggleBtn"_s, u"Toggle Between Favorites and Paste Mode"_s),
        button(u"TUpBtn"_s, u"Up One Level"_s),
        button(u"TOpenBtn"_s, u"Open"_s),
        button(u"TSaveBtn"_s, u"Save"_s),
        button(u"TCutBtn"_s, u"Cut"_s),
        button(u"TCopyBtn"_s, u"Copy"_s),
        button(u"TPasteBtn"_s, u"Paste"_s),
        button(u"THelpBtn"_s, u"Help"_s),
    };
    QTest::newRow("main window, paste mode")
        << u"main"_s << int(QAccessible::Window) << u"Jotbin / Launch Favorites"_s
        << toolbar + QStringList{role(u"Edit1"_s, QAccessible::EditableText, u"Field 1"_s),
                                 role(u"Edit2"_s, QAccessible::EditableText, u"Field 2"_s),
                                 role(u"Edit3"_s, QAccessible::EditableText, u"Field 3"_s),
                                 role(u"Edit4"_s, QAccessible::EditableText, u"Field 4"_s),
                                 role(u"Memo1"_s, QAccessible::EditableText, u"Field 5"_s)};
    QTest::newRow("main window, favorites mode")
        << u"main, favorites"_s << int(QAccessible::Window) << u"Jotbin / Launch Favorites"_s
        << toolbar + QStringList{role(u"PTShellList1"_s, QAccessible::Tree, u"Favorites"_s)};
    QStringList swatches;
    // Pairs of object name and spoken label, read two at a time by the loop below.
    const QStringList boxes{u"BText1"_s, u"Main window background start colour"_s,
                            u"EText1"_s, u"Main window background end colour"_s,
                            u"TText1"_s, u"Main window text colour"_s,
                            u"BText4"_s, u"List box background colour"_s,
                            u"TText4"_s, u"List box text colour"_s};
    // The "#" at the end tells the test to compare only the beginning, because the box's current
    // colour follows it.
    for (qsizetype i = 0; i < boxes.size(); i += 2)
        swatches << role(boxes[i], QAccessible::EditableText, boxes[i + 1] + u", #"_s);
    QTest::newRow("settings dialog")
        << u"settings"_s << int(QAccessible::Dialog) << u"Set Stock Quote Options"_s
        << swatches + QStringList{role(u"CHKBOLD"_s, QAccessible::CheckBox,
                                       u"Use Bold Type on Program Text"_s),
                                  role(u"CHKSTARTUP"_s, QAccessible::CheckBox,
                                       u"Use Windows Startup Folder to Load Jotbin"_s),
                                  button(u"OKBtn1"_s, u"OK"_s), button(u"CancelBtn"_s, u"Cancel"_s),
                                  button(u"HelpBtn"_s, u"Help"_s)};
    QTest::newRow("about") << u"about"_s << int(QAccessible::Window) << u"About Jotbin"_s
                           << QStringList{button(u"OKBtn1"_s, u"OK"_s),
                                          button(u"CancelBtn"_s, u"Cancel"_s),
                                          button(u"HelpBtn"_s, u"Help"_s)};
    QTest::newRow("help viewer") << u"help"_s << int(QAccessible::Window)
                                 << u"Help with using_jotbin"_s
                                 << QStringList{button(u"TBackBtn"_s, u"Back"_s),
                                                button(u"TfrwdBtn"_s, u"Forward"_s),
                                                button(u"THomeBtn"_s, u"Home"_s),
                                                button(u"TFindBtn"_s, u"Search"_s)};
    QTest::newRow("unjot") << u"unjot"_s << int(QAccessible::Window)
                           << u"Remove Jotbin from StartUp"_s
                           << QStringList{button(u"OKBtn"_s, u"OK"_s)};
}

void TestAccessibility::everyControlIsNamed()
{
    QFETCH(QString, window);
    QFETCH(int, windowRole);
    QFETCH(QString, windowName);
    QFETCH(QStringList, controls);

    QWidget *shown = open(window);
    // The tree is read from the shown window downwards, so what is found belongs to this window
    // and not to another one that is open.
    QAccessibleInterface *top = QAccessible::queryAccessibleInterface(shown);
    QVERIFY(top);
    QCOMPARE(int(top->role()), windowRole);
    QCOMPARE(top->text(QAccessible::Name), windowName);
    QList<QAccessibleInterface *> all;
    collect(top, all);
    for (const QString &control : controls) {
        // "TText1=42,Main window text colour, #" gives the object TText1, the role 42 and the name
        // "Main window text colour, #". The name is all that follows the first comma, so commas
        // inside it are kept.
        const QString object = control.section(u'=', 0, 0);
        const int role = control.section(u'=', 1).section(u',', 0, 0).toInt();
        const QString name = control.section(u'=', 1).section(u',', 1);
        QAccessibleInterface *found = nullptr;
        // A hidden control does not count, even if it is in the tree. If several match, the last
        // one is taken.
        for (QAccessibleInterface *candidate : all) {
            if (candidate->object() && candidate->object()->objectName() == object &&
                candidate->state().invisible == false)
                found = candidate;
        }
        QVERIFY2(found, qPrintable(object + u" is not in the tree, or not shown"_s));
        QCOMPARE(int(found->role()), role);
        const QString said = found->text(QAccessible::Name);
        // A name ending in "#" must only begin the spoken one: "Main window text colour, #"
        // accepts "Main window text colour, #123456". Every other name must match in full.
        QVERIFY2(name.endsWith(u'#') ? said.startsWith(name) : said == name,
                 qPrintable(object + u" is named '"_s + said + u"', not '"_s + name + u"'"_s));
    }
}

// Each order ends with the control it began with, which shows that Tab comes round in a circle and
// nothing is left out in between.
void TestAccessibility::tabFollowsThePage_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order"); // from the control with the focus at the start

    // The toolbar buttons are not in the circle. Memo1 leads back to Edit1 only as long as Tab
    // leaves the field instead of typing a tab into it.
    QTest::newRow("main window") << u"main"_s << QStringList{u"Edit1"_s, u"Edit2"_s, u"Edit3"_s,
                                                             u"Edit4"_s, u"Memo1"_s, u"Edit1"_s};
    // The list alone takes the keys; the hidden fields take none.
    QTest::newRow("main window, favorites mode")
        << u"main, favorites"_s << QStringList{u"PTShellList1"_s, u"PTShellList1"_s};
    // The calendar's inner view carries a name that Qt gives it, and so does the tab bar in the
    // settings row below.
    QTest::newRow("about") << u"about"_s
                           << QStringList{u"OKBtn1"_s, u"CancelBtn"_s, u"HelpBtn"_s,
                                          u"qt_calendar_calendarview"_s, u"OKBtn1"_s};
    QTest::newRow("unjot") << u"unjot"_s << QStringList{u"OKBtn"_s, u"OKBtn"_s};
    // 19 controls and then the first again; the colour boxes come after the tab bar.
    QTest::newRow("settings dialog")
        << u"settings"_s
        << QStringList{u"CHKBOLD"_s, u"Text1"_s,     u"CHKSTARTUP"_s, u"Text2"_s,
                       u"OKBtn1"_s,  u"CancelBtn"_s, u"HelpBtn"_s,    u"qt_tabwidget_tabbar"_s,
                       u"BText1"_s,  u"EText1"_s,    u"TText1"_s,     u"BText2"_s,
                       u"EText2"_s,  u"TText2"_s,    u"BText3"_s,     u"EText3"_s,
                       u"TText3"_s,  u"BText4"_s,    u"TText4"_s,     u"CHKBOLD"_s};
}

void TestAccessibility::tabFollowsThePage()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    QWidget *shown = open(window);
    QWidget *first = shown->findChild<QWidget *>(order.first());
    QVERIFY(first);
    // Where the keys are as the window shows, but in the main window, whose
    // first field takes them once the window manager makes it active.
    if (window == u"main"_s)
        first->setFocus();
    // In the other windows nothing has set the focus, so this also checks which control has it
    // when the window opens.
    QCOMPARE(tabOrder(shown, int(order.size())), order);
    // The same after a trip away and back. Offscreen, nothing gives the
    // focus back to the field that had it, as a window manager does.
    shown->hide();
    QTest::qWait(50);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QApplication::setActiveWindow(shown);
    // tabOrder presses Tab once for every name, so it ends one control past the start: six presses
    // in the main window go round to Edit1 and on to Edit2. The second pass needs the first
    // control again.
    first->setFocus();
    QCOMPARE(tabOrder(shown, int(order.size())), order);
}

// Return and Space on a focused colour box each ask for a colour, and a letter does not.
void TestAccessibility::colourBoxesTakeTheKeyboard()
{
    QList<QColor> asked;
    // Answers in place of the colour dialog: it notes the colour it was offered and always chooses
    // #123456. The size of the list is then the number of times the user was asked.
    Dialogs::setColorAnswerForTesting([&asked](const QColor &current) {
        asked << current;
        return std::optional<QColor>(QColor(u"#123456"_s));
    });
    // The cast holds because open() makes a TSetConf1 for this name.
    auto *dialog = static_cast<TSetConf1 *>(open(u"settings"_s));
    auto *box = dialog->findChild<ColorSwatch *>(u"TText1"_s);
    QVERIFY(box);
    box->setFocus();
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(asked.size(), 1);
    // The chosen colour, and the name that says it.
    QCOMPARE(ToQColor(box->color()), QColor(u"#123456"_s));
    QCOMPARE(box->accessibleName(), u"Main window text colour, #123456"_s);
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(asked.size(), 2);
    // Other keys change nothing.
    QTest::keyClick(box, Qt::Key_A);
    QCOMPARE(asked.size(), 2);
    // The answer above writes to a list that ends with this test, so it is taken out before the
    // list goes.
    Dialogs::setColorAnswerForTesting({});
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
