// The colour scheme on the main window: every target of ApplyColors read back
// from the controls, bold type, design colours before the first apply, and the
// default scheme following a light and a dark desktop.
#include "globals/Globals.h"
#include "tests/MainWindowUnderTest.h"
#include "widgets/ColorValue.h"
#include "widgets/EllipsLabel.h"
#include "widgets/GlowButton.h"
#include "widgets/OfficeStylers.h"
#include "widgets/Shader.h"
#include "widgets/ShellList.h"
#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const char *const GlowButtons[] = {"TTpggleBtn", "TUpBtn",   "TOpenBtn",  "TSaveBtn",
                                   "TCutBtn",    "TCopyBtn", "TPasteBtn", "THelpBtn"};
const char *const BoldTargets[] = {"PTShellList1", "Edit1",     "Edit2",    "Edit3",    "Edit4",
                                   "Memo1",        "Label1",    "Label2",   "Label3",   "Label4",
                                   "Label5",       "Label6",    "TOpenBtn", "TSaveBtn", "TCutBtn",
                                   "TCopyBtn",     "TPasteBtn", "THelpBtn"};

// Eleven colours, each different from the others and from every design value.
void setScheme(TGlobals &g)
{
    g.MainColor = 0x000101;
    g.MainTextColor = 0x000202;
    g.MainColorTo = 0x000303;
    g.ToolbarColor = 0x000404;
    g.ToolbarColorTo = 0x000505;
    g.ToolbarTextColor = 0x000606;
    g.ListColor = 0x000707;
    g.ListTextColor = 0x000808;
    g.ButtonColor = 0x000909;
    g.ButtonColorTo = 0x000A0A;
    g.ButtonTextColor = 0x000B0B;
}

} // namespace

class TestColors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void designColoursBeforeApply();
    void everyTarget();
    void boldOnAndOff();
    void defaultSchemeFollowsPalette_data();
    void defaultSchemeFollowsPalette();

private:
    template <typename T> T *get(const char *name) const
    {
        T *widget = m_window->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowUnderTest> m_window;
};

void TestColors::initTestCase()
{
    QApplication::setApplicationName(u"Jotbin"_s);
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"share"_s)));
}

void TestColors::init()
{
    *AppGlobals = TGlobals();
    TrayIcon::setAvailableForTesting(true);
    m_window = std::make_unique<MainWindowUnderTest>();
}

void TestColors::cleanup()
{
    m_window.reset();
    TrayIcon::setAvailableForTesting(std::nullopt);
}

void TestColors::designColoursBeforeApply()
{
    const auto *frame = get<Shader>("Frame1");
    QCOMPARE(frame->FromColor, 15793151); // cream
    QCOMPARE(frame->ToColor, 15780518);   // sky blue
    QCOMPARE(frame->FromColorMirror, 15780518);
    QCOMPARE(frame->ToColorMirror, 15793151);
    const Appearance a = get<GlowButton>("TOpenBtn")->appearance();
    QCOMPARE((QList<TColor>{a.Color, a.ColorTo, a.ColorMirror, a.ColorMirrorTo}),
             (QList<TColor>{15653832, 16178633, 15586496, 16245200}));
    QCOMPARE(a.BorderColor, 14727579);
    QCOMPARE(a.ColorMirrorDisabled, 11974326);
    QCOMPARE(m_window->palette().color(QPalette::Window), ToQColor(TColor(0xFF000005)));
}

void TestColors::everyTarget()
{
    setScheme(*AppGlobals);
    m_window->ApplyColors();
    const TGlobals &g = *AppGlobals;
    const auto c = [](TColor value) {
        return ToQColor(value);
    };

    QCOMPARE(m_window->palette().color(QPalette::Window), c(g.MainColor));
    QCOMPARE(m_window->palette().color(QPalette::WindowText), c(g.MainTextColor));

    const AdvMenuOfficeStyler *menu = m_window->AdvMenuOfficeStyler1;
    QCOMPARE(menu->Background.Color, g.ToolbarColor);
    QCOMPARE(menu->Background.ColorTo, g.ToolbarColorTo);
    QCOMPARE(menu->Font.Color, g.ToolbarTextColor);
    QCOMPARE(menu->RootItem.Color, g.ToolbarColorTo);
    QCOMPARE(menu->RootItem.ColorTo, g.ToolbarColor);
    QCOMPARE(menu->RootItem.Font.Color, g.ToolbarTextColor);
    QCOMPARE(menu->Separator.Color, g.ToolbarTextColor);
    QCOMPARE(menu->Separator.ColorTo, g.ToolbarTextColor);
    QCOMPARE(menu->IconBar.Color, g.MainColor);
    QCOMPARE(menu->IconBar.ColorTo, g.MainColorTo);

    const AdvToolBarOfficeStyler *toolBar = m_window->AdvToolBarOfficeStyler1;
    QCOMPARE(toolBar->Color.Color, g.ToolbarColor);
    QCOMPARE(toolBar->Color.ColorTo, g.ToolbarColorTo);
    QCOMPARE(toolBar->DockColor.Color, g.ToolbarColor);
    QCOMPARE(toolBar->DockColor.ColorTo, g.ToolbarColorTo);
    QCOMPARE(toolBar->Font.Color, g.ButtonTextColor);
    QCOMPARE(get<QWidget>("ToolBar1")->palette().color(QPalette::ButtonText), c(g.ButtonTextColor));

    const auto *frame = get<Shader>("Frame1");
    QCOMPARE((QList<TColor>{frame->FromColor, frame->ToColor, frame->FromColorMirror,
                            frame->ToColorMirror}),
             (QList<TColor>{g.MainColor, g.MainColorTo, g.MainColorTo, g.MainColor}));
    QCOMPARE(frame->fontColor(), g.MainTextColor);

    const auto *list = get<ShellList>("PTShellList1");
    QCOMPARE(list->palette().color(QPalette::Base), c(g.ListColor));
    QCOMPARE(list->palette().color(QPalette::Text), c(g.ListTextColor));

    for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
        const auto *label = get<EllipsLabel>(name);
        QCOMPARE(label->palette().color(QPalette::WindowText), c(g.MainTextColor));
        QVERIFY(label->transparent());
    }
    for (const char *name : GlowButtons) {
        const auto *button = get<GlowButton>(name);
        const Appearance a = button->appearance();
        QCOMPARE((QList<TColor>{a.Color, a.ColorTo, a.ColorMirror, a.ColorMirrorTo}),
                 (QList<TColor>{g.ButtonColor, g.ButtonColorTo, g.ButtonColor, g.ButtonColorTo}));
        QCOMPARE(button->fontColor(), g.ButtonTextColor);
        // The other appearance values stay as designed.
        QCOMPARE(a.ColorHot, 15465983);
        QCOMPARE(a.BorderColorDown, 4548219);
    }

    // The paste fields keep their own colours.
    QCOMPARE(get<QWidget>("Edit1")->palette().color(QPalette::Base), c(TColor(0xFF00000F)));
    QCOMPARE(get<QPlainTextEdit>("Memo1")->palette().color(QPalette::Base), c(TColor(0xFF000014)));
}

void TestColors::boldOnAndOff()
{
    SetDefaultColors(*AppGlobals);
    for (bool bold : {true, false}) {
        AppGlobals->BoldText = bold;
        m_window->ApplyColors();
        for (const char *name : BoldTargets)
            QVERIFY2(get<QWidget>(name)->font().bold() == bold, name);
        QVERIFY(!get<QWidget>("TTpggleBtn")->font().bold());
        QVERIFY(!get<QWidget>("TUpBtn")->font().bold());
        QVERIFY(!get<QMenuBar>("AdvMainMenu1")->font().bold());
        QVERIFY(!m_window->font().bold());
    }
}

void TestColors::defaultSchemeFollowsPalette_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(0xff, 0xff, 0xff) << QColor(0, 0, 0);
    QTest::newRow("dark") << QColor(0x20, 0x20, 0x24) << QColor(0xee, 0xee, 0xee);
}

void TestColors::defaultSchemeFollowsPalette()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);

    const QPalette original = QApplication::palette();
    QPalette desktop = original;
    desktop.setColor(QPalette::Base, base);
    desktop.setColor(QPalette::Text, text);
    desktop.setColor(QPalette::Button, base.lighter(120));
    desktop.setColor(QPalette::ButtonText, text);
    QApplication::setPalette(desktop);

    SetDefaultColors(*AppGlobals);
    m_window->ApplyColors();
    QCOMPARE(m_window->palette().color(QPalette::Window), base);
    QCOMPARE(m_window->palette().color(QPalette::WindowText), text);
    QCOMPARE(ToQColor(get<Shader>("Frame1")->FromColor), base);
    QCOMPARE(get<EllipsLabel>("Label1")->palette().color(QPalette::WindowText), text);
    // The fields' own system colours follow the desktop too, once it has
    // told the window of the change.
    QTRY_COMPARE(get<QWidget>("Edit1")->palette().color(QPalette::Base),
                 desktop.color(QPalette::Button));
    QCOMPARE(get<QPlainTextEdit>("Memo1")->palette().color(QPalette::Text),
             desktop.color(QPalette::ButtonText));
    QApplication::setPalette(original);
}

QTEST_MAIN(TestColors)
#include "tst_colors.moc"
