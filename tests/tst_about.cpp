// The About window: its colours and bold type, the calendar on today, a
// second show while it is up, Help, and the product's web page.
#include "globals/Globals.h"
#include "jotbin/about/About.h"
#include "tests/MainWindowUnderTest.h"
#include "widgets/AdvPanel.h"
#include "widgets/ColorValue.h"
#include "widgets/EllipsLabel.h"
#include "widgets/GlowButton.h"
#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QTest>

#include "tests/UrlCatcher.h"
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

// Each test gets a new main window and a new, still hidden About window. The About window works
// with the settings the main window owns, so it must go first; the order of the members keeps that
// too.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void colours();
    void boldOnAndOff();
    void calendarOnToday();
    void secondShowChangesNothing();
    void helpAndClose();
    void webPage();

private:
    // Gives null when no child has both this object name and this type; most tests use the result
    // unchecked.
    template <typename T> T *get(const char *name) const
    {
        return m_about->findChild<T *>(QString::fromLatin1(name));
    }
    void show();

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowUnderTest> m_window;
    std::unique_ptr<TAbout1> m_about;
    UrlCatcher m_catcher;
};

void TestAbout::initTestCase()
{
    QApplication::setApplicationName(u"Jotbin"_s);
    // The tests close windows, and closing the last one must not ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    // Web addresses go to the catcher, so no browser starts during the tests.
    QDesktopServices::setUrlHandler(u"https"_s, &m_catcher, "open");
}

// The record is overwritten in place, so anything that refers to it stays valid. It is filled
// before the windows are made from it.
void TestAbout::init()
{
    *AppGlobals = TGlobals();
    SetDefaultColors(*AppGlobals);
    AppGlobals->HelpDir = m_dir.filePath(u"HELP"_s) + u'/';
    TrayIcon::setAvailableForTesting(true);
    m_window = std::make_unique<MainWindowUnderTest>();
    m_about = std::make_unique<TAbout1>(m_window->settings());
    // Carries the Help button's request to the main window; helpAndClose depends on it.
    QObject::connect(m_about.get(), &TAbout1::helpRequested, m_window.get(),
                     &TJotbin1::ShowHelpPage);
}

void TestAbout::cleanup()
{
    m_about.reset();
    m_window.reset();
    TrayIcon::setAvailableForTesting(std::nullopt);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QDesktopServices::setUrlHandler(u"https"_s, &m_catcher, "open");
}

void TestAbout::show()
{
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
}

// Six different values, so that a colour used in the wrong place shows up. They are set before the
// window is shown, as showing it takes them over. Red is the lowest byte: 0x000101 is red 1, green
// 1, blue 0.
void TestAbout::colours()
{
    TGlobals &g = *AppGlobals;
    g.MainColor = 0x000101;
    g.MainTextColor = 0x000202;
    g.MainColorTo = 0x000303;
    g.ButtonColor = 0x000909;
    g.ButtonColorTo = 0x000A0A;
    g.ButtonTextColor = 0x000B0B;
    show();
    const auto c = [](TColor value) {
        return ToQColor(value);
    };
    QCOMPARE(m_about->palette().color(QPalette::Window), c(g.MainColor));
    QCOMPARE(m_about->palette().color(QPalette::WindowText), c(g.MainTextColor));
    QCOMPARE(get<AdvPanel>("Frame1")->Color, g.MainColor);
    QCOMPARE(get<AdvPanel>("Frame1")->ColorTo, g.MainColorTo);
    const QPalette calendar = get<QCalendarWidget>("MonthCalendar1")->palette();
    QCOMPARE(calendar.color(QPalette::Base), c(g.MainColor));
    QCOMPARE(calendar.color(QPalette::Text), c(g.MainTextColor));
    for (const char *name : {"Label1", "Label2"})
        QCOMPARE(get<EllipsLabel>(name)->palette().color(QPalette::WindowText), c(g.MainTextColor));
    for (const char *name : {"OKBtn1", "CancelBtn", "HelpBtn"}) {
        const Appearance a = get<GlowButton>(name)->appearance();
        // The lower half runs the other way from the main window's buttons.
        QCOMPARE((QList<TColor>{a.Color, a.ColorTo, a.ColorMirror, a.ColorMirrorTo}),
                 (QList<TColor>{g.ButtonColor, g.ButtonColorTo, g.ButtonColorTo, g.ButtonColor}));
        QCOMPARE(get<GlowButton>(name)->fontColor(), g.ButtonTextColor);
        // The pressed and hot colours are fixed and do not follow the record.
        QCOMPARE(a.ColorDown, 16111818);
        QCOMPARE(a.ColorMirrorHot, 5888767);
    }
}

// Goes from bold back to plain on the same window, so that taking bold off is tested as well. The
// calendar stays plain both times.
void TestAbout::boldOnAndOff()
{
    for (bool bold : {true, false}) {
        AppGlobals->BoldText = bold;
        m_about->InitColors();
        for (const char *name : {"Label1", "Label2", "OKBtn1", "CancelBtn", "HelpBtn"})
            QVERIFY2(get<QWidget>(name)->font().bold() == bold, name);
        QVERIFY(!get<QWidget>("MonthCalendar1")->font().bold());
    }
}

void TestAbout::calendarOnToday()
{
    show();
    auto *calendar = get<QCalendarWidget>("MonthCalendar1");
    QCOMPARE(calendar->selectedDate(), QDate::currentDate());
    QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    QCOMPARE(QApplication::focusWidget(), get<QWidget>("OKBtn1"));
    // Only the beginning is compared, so what follows the name may change.
    QVERIFY(get<EllipsLabel>("Label1")->text().startsWith(u"Jotbin "_s));
}

// The date and the colour are marks: if showing a visible window ran the show steps again, the
// date would jump back to today and the panel would turn 255.
void TestAbout::secondShowChangesNothing()
{
    show();
    get<QCalendarWidget>("MonthCalendar1")->setSelectedDate(QDate(2001, 2, 3));
    AppGlobals->MainColor = 255;
    m_about->show();
    QCOMPARE(get<QCalendarWidget>("MonthCalendar1")->selectedDate(), QDate(2001, 2, 3));
    QVERIFY(get<AdvPanel>("Frame1")->Color != 255);
}

// Help leaves the window open, while OK and Cancel both close it.
void TestAbout::helpAndClose()
{
    show();
    get<QAbstractButton>("HelpBtn")->click();
    QCOMPARE(AppGlobals->HelpPage, AppGlobals->HelpDir + u"about_jotbin.htm"_s);
    QVERIFY(m_about->isVisible());
    get<QAbstractButton>("OKBtn1")->click();
    QVERIFY(!m_about->isVisible());
    // Kept for the next show, which runs the show steps again.
    AppGlobals->MainColor = 255;
    show();
    QCOMPARE(get<AdvPanel>("Frame1")->Color, TColor(255));
    get<QAbstractButton>("CancelBtn")->click();
    QVERIFY(!m_about->isVisible());
}

// A double click on the first label opens the address once: the whole list is compared, so a
// second opening would fail.
void TestAbout::webPage()
{
    show();
    m_catcher.opened.clear();
    QTest::mouseDClick(get<QWidget>("Label1"), Qt::LeftButton);
    QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl(TAbout1::webAddress())});
    // The catcher noted the cursor while it was being called, so this tells of the moment of
    // opening; the next line checks that the busy cursor is gone afterwards.
    QVERIFY(m_catcher.cursorWasBusy);
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
