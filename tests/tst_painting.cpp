// What the controls we paint ourselves put on screen, read back from their
// pictures rather than from the colours the code stored: the colour at sample
// points of each control in each state it paints, the colour of the text of
// menus and calendar days, the ellipsis of a label whose text does not fit,
// and a button that grows with its caption.
#include "globals/Globals.h"
#include "globals/Settings.h"
#include "jotbin/about/About.h"
#include "widgets/AdvToolBar.h"
#include "widgets/ColorValue.h"
#include "widgets/DockPanel.h"
#include "widgets/EllipsLabel.h"
#include "widgets/GlowButton.h"
#include "widgets/MonthCalendar.h"
#include "widgets/OfficeStylers.h"
#include "widgets/Shader.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Colours far from each other, from the design values and from the desktop's
// palette, so that no sample can match by accident.
const QColor ShaderTop(224, 48, 48);
const QColor ShaderMiddleAbove(48, 200, 48);
const QColor ShaderMiddleBelow(48, 48, 224);
const QColor ShaderBottom(230, 200, 40);

struct FaceColors
{
    QColor top, middleAbove, middleBelow, bottom;
};
const FaceColors GlowNormal{{200, 40, 160}, {40, 180, 200}, {120, 60, 20}, {240, 160, 210}};
const FaceColors GlowHot{{250, 120, 0}, {0, 90, 60}, {150, 150, 250}, {80, 0, 120}};
const FaceColors GlowDown{{0, 0, 120}, {200, 250, 120}, {120, 0, 0}, {100, 140, 100}};
const FaceColors GlowDisabled{{250, 250, 160}, {60, 60, 60}, {0, 200, 120}, {180, 100, 40}};

const QColor MenuTop(250, 220, 180);
const QColor MenuBottom(170, 210, 250);
const QColor MenuStripLeft(40, 120, 40);
const QColor MenuStripRight(200, 120, 40);
const QColor MenuText(20, 20, 140);
const QColor BarTop(250, 250, 120);
const QColor BarBottom(140, 230, 230);
const QColor BarText(0, 110, 0);

const QColor ToolBarTop(230, 150, 60);
const QColor ToolBarBottom(60, 100, 230);
const QColor DockTop(200, 60, 200);
const QColor DockBottom(60, 200, 80);

const QColor AboutBackground(255, 236, 180);
const QColor AboutText(0, 60, 160);
// Days of the neighbouring months.
const QColor CalendarGrey(Qt::gray);

// How far a sample may stray from its colour: the gradient's step between its
// end and the sample point a few pixels in, and rounding.
constexpr int Tolerance = 16;
// Text is drawn with soft edges; its ink is judged on the pixels at least
// this much covered.
constexpr double SolidInk = 0.6;

int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

QString describe(const QColor &color)
{
    return u"(%1, %2, %3)"_s.arg(color.red()).arg(color.green()).arg(color.blue());
}

// A place to look at in a picture: one pixel, whose colour is compared; or an
// area holding text, whose ink is compared, against the background found row
// by row in one of its columns.
struct Sample
{
    QRect area;
    std::optional<int> backgroundX;
};

Sample point(int x, int y)
{
    return {QRect(x, y, 1, 1), std::nullopt};
}

Sample textIn(const QRect &area, int backgroundX)
{
    return {area, backgroundX};
}

struct Picture
{
    QImage image;
    QHash<QString, Sample> samples;
};

// Where a text's ink departs most from being the expected colour laid over the
// background with soft edges. Each pixel is taken as background + coverage ×
// (ink − background); what remains beside that blend is its error.
struct InkReading
{
    double coverage = 0; // the most any pixel is covered
    int error = 0;       // the worst error of a well covered pixel
    QColor worst;        // that pixel
};

InkReading readInk(const QImage &image, const Sample &sample, const QColor &ink)
{
    InkReading reading;
    const QRect area = sample.area;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QColor background = image.pixelColor(*sample.backgroundX, y);
        const double dr = ink.red() - background.red();
        const double dg = ink.green() - background.green();
        const double db = ink.blue() - background.blue();
        const double span = dr * dr + dg * dg + db * db;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const double pr = pixel.red() - background.red();
            const double pg = pixel.green() - background.green();
            const double pb = pixel.blue() - background.blue();
            if (distance(pixel, background) <= Tolerance)
                continue;
            const double coverage = std::clamp((pr * dr + pg * dg + pb * db) / span, 0.0, 1.0);
            const QColor blend(qRound(background.red() + coverage * dr),
                               qRound(background.green() + coverage * dg),
                               qRound(background.blue() + coverage * db));
            reading.coverage = std::max(reading.coverage, coverage);
            const int error = distance(pixel, blend);
            // A faint pixel of a wrong colour lies close to every blend; the
            // well covered ones show the colour.
            if (coverage < 0.25 && error <= 2 * Tolerance)
                continue;
            if (error > reading.error) {
                reading.error = error;
                reading.worst = pixel;
            }
        }
    }
    return reading;
}

Picture paintShader()
{
    Shader shader;
    shader.FromColor = FromQColor(ShaderTop);
    shader.ToColor = FromQColor(ShaderMiddleAbove);
    shader.FromColorMirror = FromQColor(ShaderMiddleBelow);
    shader.ToColorMirror = FromQColor(ShaderBottom);
    shader.resize(200, 200);
    return {shader.grab().toImage(),
            {{u"top edge"_s, point(100, 1)},
             {u"above the middle"_s, point(100, 97)},
             {u"below the middle"_s, point(100, 102)},
             {u"bottom edge"_s, point(100, 198)}}};
}

Picture paintGlowButton(const QString &state)
{
    GlowButton button;
    Appearance a;
    const auto set = [](const FaceColors &face, TColor &top, TColor &middleAbove,
                        TColor &middleBelow, TColor &bottom) {
        top = FromQColor(face.top);
        middleAbove = FromQColor(face.middleAbove);
        middleBelow = FromQColor(face.middleBelow);
        bottom = FromQColor(face.bottom);
    };
    set(GlowNormal, a.Color, a.ColorTo, a.ColorMirror, a.ColorMirrorTo);
    set(GlowHot, a.ColorHot, a.ColorHotTo, a.ColorMirrorHot, a.ColorMirrorHotTo);
    set(GlowDown, a.ColorDown, a.ColorDownTo, a.ColorMirrorDown, a.ColorMirrorDownTo);
    set(GlowDisabled, a.ColorDisabled, a.ColorDisabledTo, a.ColorMirrorDisabled,
        a.ColorMirrorDisabledTo);
    button.setAppearance(a);
    button.resize(120, 160);
    if (state == u"hot") {
        const QPointF inside(60, 80);
        QEnterEvent enter(inside, inside, button.mapToGlobal(inside));
        QApplication::sendEvent(&button, &enter);
    } else if (state == u"down") {
        button.setDown(true);
    } else if (state == u"disabled") {
        button.setEnabled(false);
    }
    // A few pixels in from the edges, clear of the border a lit button draws.
    return {button.grab().toImage(),
            {{u"top edge"_s, point(60, 3)},
             {u"above the middle"_s, point(60, 77)},
             {u"below the middle"_s, point(60, 82)},
             {u"bottom edge"_s, point(60, 156)}}};
}

// A menu bar and its drop-down menu, styled by one styler.
struct StyledMenu
{
    StyledMenu()
    {
        menu = bar.addMenu(u"File"_s);
        for (const QString &item : {u"Open"_s, u"Save"_s, u"Cut"_s, u"Copy"_s, u"Paste"_s})
            menu->addAction(item);
        menu->setMinimumWidth(240);
        styler.Background = {FromQColor(MenuTop), FromQColor(MenuBottom)};
        styler.IconBar = {FromQColor(MenuStripLeft), FromQColor(MenuStripRight)};
        styler.Font = {FromQColor(MenuText)};
        styler.RootItem = {FromQColor(BarTop), FromQColor(BarBottom), {FromQColor(BarText)}};
        styler.attach(&bar);
    }

    QMenuBar bar;
    QMenu *menu = nullptr;
    AdvMenuOfficeStyler styler;
};

Picture paintMenu()
{
    StyledMenu styled;
    QMenu *menu = styled.menu;
    menu->resize(menu->sizeHint());
    const int w = menu->width();
    const int h = menu->height();
    // The text of the first item, right of the picture strip; the item's far
    // end holds no text.
    QRect item = menu->actionGeometry(menu->actions().constFirst());
    item.setLeft(30);
    item.setRight(w - 6);
    return {menu->grab().toImage(),
            {{u"top edge"_s, point(w - 6, 2)},
             {u"bottom edge"_s, point(w - 6, h - 3)},
             {u"picture strip, left edge"_s, point(2, h / 2)},
             {u"picture strip, right edge"_s, point(24, h / 2)},
             {u"item text"_s, textIn(item, item.right())}}};
}

Picture paintMenuBar()
{
    StyledMenu styled;
    QMenuBar &bar = styled.bar;
    bar.resize(300, bar.sizeHint().height());
    const int h = bar.height();
    const QRect item = styled.bar.actionGeometry(styled.menu->menuAction());
    return {bar.grab().toImage(),
            {{u"top edge"_s, point(290, 0)},
             {u"bottom edge"_s, point(290, h - 1)},
             {u"item text"_s, textIn(item, item.left())}}};
}

Picture paintToolBar()
{
    AdvToolBar toolBar;
    AdvToolBarOfficeStyler styler;
    styler.Color = {FromQColor(ToolBarTop), FromQColor(ToolBarBottom)};
    styler.attach(&toolBar, nullptr);
    toolBar.resize(200, 100);
    return {toolBar.grab().toImage(),
            {{u"top edge"_s, point(190, 1)}, {u"bottom edge"_s, point(190, 98)}}};
}

Picture paintDock()
{
    DockPanel dock;
    AdvToolBarOfficeStyler styler;
    styler.DockColor = {FromQColor(DockTop), FromQColor(DockBottom)};
    styler.attach(nullptr, &dock);
    dock.resize(200, 100);
    return {dock.grab().toImage(),
            {{u"top edge"_s, point(100, 1)}, {u"bottom edge"_s, point(100, 98)}}};
}

// The About window's calendar as the window shows it, on today's month.
Picture paintAboutCalendar()
{
    *AppGlobals = TGlobals();
    SetDefaultColors(*AppGlobals);
    AppGlobals->MainColor = FromQColor(AboutBackground);
    AppGlobals->MainTextColor = FromQColor(AboutText);
    Settings settings(*AppGlobals);
    TAbout1 about(settings);
    about.show();
    if (!QTest::qWaitForWindowExposed(&about))
        return {};
    auto *calendar = about.findChild<MonthCalendar *>(u"MonthCalendar1"_s);
    auto *view = calendar ? calendar->findChild<QTableView *>() : nullptr;
    if (!view)
        return {};
    // Row 0 holds the day names. The calendar always shows at least one day
    // of the month before in the first week, and the last two cells are
    // always days of the month after.
    const auto cell = [&](int row, int column) {
        const QRect rect = view->visualRect(view->model()->index(row, column));
        const QRect area(view->viewport()->mapTo(calendar, rect.topLeft()), rect.size());
        return textIn(area.adjusted(1, 1, -1, -1), area.left() + 1);
    };
    // A Wednesday in the third week is always of the shown month; a weekday,
    // not red, and not today, which is drawn selected.
    int column = 3;
    if (view->model()->index(3, column).data().toInt() == QDate::currentDate().day())
        column = 2;
    return {calendar->grab().toImage(),
            {{u"day of the month before (Sunday)"_s, cell(1, 0)},
             {u"day of the month after (Friday)"_s, cell(6, 5)},
             {u"day of the month after (Saturday)"_s, cell(6, 6)},
             {u"day of the shown month"_s, cell(3, column)}}};
}

Picture paint(const QString &widget, const QString &state)
{
    if (widget == u"Shader")
        return paintShader();
    if (widget == u"GlowButton")
        return paintGlowButton(state);
    if (widget == u"menu")
        return paintMenu();
    if (widget == u"menu bar")
        return paintMenuBar();
    if (widget == u"toolbar")
        return paintToolBar();
    if (widget == u"dock")
        return paintDock();
    if (widget == u"About calendar")
        return paintAboutCalendar();
    return {};
}

// The pieces of ink in a picture of dark text on a light ground: each piece's
// bounding box.
QList<QRect> inkPieces(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    QList<bool> seen(w * h, false);
    const auto ink = [&](int x, int y) {
        return qGray(image.pixel(x, y)) < 128;
    };
    QList<QRect> pieces;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seen[y * w + x] || !ink(x, y))
                continue;
            QRect box(x, y, 1, 1);
            QList<QPoint> open{QPoint(x, y)};
            seen[y * w + x] = true;
            while (!open.isEmpty()) {
                const QPoint p = open.takeLast();
                box |= QRect(p, QSize(1, 1));
                for (const QPoint next :
                     {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (next.x() < 0 || next.y() < 0 || next.x() >= w || next.y() >= h ||
                        seen[next.y() * w + next.x()] || !ink(next.x(), next.y()))
                        continue;
                    seen[next.y() * w + next.x()] = true;
                    open << next;
                }
            }
            pieces << box;
        }
    }
    return pieces;
}

} // namespace

class TestPainting : public QObject
{
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
    void ellipsis_data();
    void ellipsis();
    void buttonCaptionFits();
    void disabledMenuItemFades();
};

void TestPainting::colours_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QColor>("expected");

    const auto row = [](const QString &widget, const QString &state, const QString &sample,
                        const QColor &expected) {
        QTest::addRow("%s, %s, %s", qPrintable(widget), qPrintable(state), qPrintable(sample))
            << widget << state << sample << expected;
    };
    const auto face = [&](const QString &widget, const QString &state, const FaceColors &colors) {
        row(widget, state, u"top edge"_s, colors.top);
        row(widget, state, u"above the middle"_s, colors.middleAbove);
        row(widget, state, u"below the middle"_s, colors.middleBelow);
        row(widget, state, u"bottom edge"_s, colors.bottom);
    };

    // Mirrored gradients: upper half from the top edge to the middle, lower
    // half from the middle to the bottom edge.
    face(u"Shader"_s, u"normal"_s, {ShaderTop, ShaderMiddleAbove, ShaderMiddleBelow, ShaderBottom});
    face(u"GlowButton"_s, u"normal"_s, GlowNormal);
    face(u"GlowButton"_s, u"hot"_s, GlowHot);
    face(u"GlowButton"_s, u"down"_s, GlowDown);
    face(u"GlowButton"_s, u"disabled"_s, GlowDisabled);

    row(u"menu"_s, u"normal"_s, u"top edge"_s, MenuTop);
    row(u"menu"_s, u"normal"_s, u"bottom edge"_s, MenuBottom);
    row(u"menu"_s, u"normal"_s, u"picture strip, left edge"_s, MenuStripLeft);
    row(u"menu"_s, u"normal"_s, u"picture strip, right edge"_s, MenuStripRight);
    row(u"menu"_s, u"normal"_s, u"item text"_s, MenuText);
    row(u"menu bar"_s, u"normal"_s, u"top edge"_s, BarTop);
    row(u"menu bar"_s, u"normal"_s, u"bottom edge"_s, BarBottom);
    row(u"menu bar"_s, u"normal"_s, u"item text"_s, BarText);

    row(u"toolbar"_s, u"normal"_s, u"top edge"_s, ToolBarTop);
    row(u"toolbar"_s, u"normal"_s, u"bottom edge"_s, ToolBarBottom);
    row(u"dock"_s, u"normal"_s, u"top edge"_s, DockTop);
    row(u"dock"_s, u"normal"_s, u"bottom edge"_s, DockBottom);

    // Days of the neighbouring months are grey, whatever the text colour and
    // the weekend colour; the month's own weekdays take the text colour.
    row(u"About calendar"_s, u"normal"_s, u"day of the month before (Sunday)"_s, CalendarGrey);
    row(u"About calendar"_s, u"normal"_s, u"day of the month after (Friday)"_s, CalendarGrey);
    row(u"About calendar"_s, u"normal"_s, u"day of the month after (Saturday)"_s, CalendarGrey);
    row(u"About calendar"_s, u"normal"_s, u"day of the shown month"_s, AboutText);
}

void TestPainting::colours()
{
    QFETCH(QString, widget);
    QFETCH(QString, state);
    QFETCH(QString, sample);
    QFETCH(QColor, expected);

    const Picture picture = paint(widget, state);
    QVERIFY2(!picture.image.isNull(), "nothing painted");
    QVERIFY2(picture.samples.contains(sample), qPrintable(sample));
    const Sample where = picture.samples.value(sample);
    QVERIFY2(picture.image.rect().contains(where.area), "sample outside the picture");

    if (!where.backgroundX) {
        const QColor seen = picture.image.pixelColor(where.area.topLeft());
        QVERIFY2(distance(seen, expected) <= Tolerance,
                 qPrintable(u"painted %1, expected %2"_s.arg(describe(seen), describe(expected))));
        return;
    }
    const InkReading ink = readInk(picture.image, where, expected);
    QVERIFY2(ink.error <= Tolerance, qPrintable(u"text painted %1, expected %2"_s.arg(
                                         describe(ink.worst), describe(expected))));
    // A colour between the background and the expected one passes the blend
    // but never covers a pixel fully.
    QVERIFY2(ink.coverage >= SolidInk,
             qPrintable(u"no text in %1; the best pixel is %2 of it"_s.arg(describe(expected))
                            .arg(ink.coverage, 0, 'f', 2)));
}

void TestPainting::ellipsis_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dots");
    QTest::addColumn<bool>("middle"); // elided in the middle, as a path

    // Letters of one stroke, so that the only small pieces of ink are dots.
    QString longText;
    for (int i = 0; i < 30; ++i)
        longText += u"III "_s;
    QTest::newRow("text longer than two lines") << longText.trimmed() << 3 << false;
    QTest::newRow("text that fits") << u"III II"_s << 0 << false;
    // One word longer than the label's two lines, as a path is: broken
    // anywhere, never cut off at the sides.
    QTest::newRow("a word longer than two lines") << QString(120, u'I') << 3 << false;
    QTest::newRow("a path, elided in the middle") << QString(120, u'I') << 3 << true;
    QTest::newRow("a path that fits, broken anywhere") << QString(50, u'I') << 0 << true;
}

// A word-wrapped label two lines high ends a text that does not fit in an
// ellipsis on its last line, rather than cutting a line in half.
void TestPainting::ellipsis()
{
    QFETCH(QString, text);
    QFETCH(int, dots);
    QFETCH(bool, middle);

    EllipsLabel label;
    label.setWordWrap(true);
    if (middle)
        label.setElideMode(Qt::ElideMiddle);
    label.setAlignment(Qt::AlignCenter);
    QFont font = label.font();
    font.setPixelSize(16);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
    label.setText(text);
    label.resize(150, 2 * QFontMetrics(font).lineSpacing() + 4);

    const QImage image = label.grab().toImage();
    const QList<QRect> pieces = inkPieces(image);
    QVERIFY(!pieces.isEmpty());
    const int letterHeight =
        std::max_element(pieces.cbegin(), pieces.cend(), [](const QRect &a, const QRect &b) {
            return a.height() < b.height();
        })->height();
    // A line cut at the top or bottom edge leaves short pieces there; those
    // are no dots.
    const auto dot = [&](const QRect &piece) {
        return piece.height() * 3 <= letterHeight && piece.top() > 0 &&
               piece.bottom() < image.height() - 1;
    };
    QList<QRect> found;
    std::copy_if(pieces.cbegin(), pieces.cend(), std::back_inserter(found), dot);
    QCOMPARE(found.size(), dots);
    // Every letter is whole: none cut off at a side.
    for (const QRect &piece : pieces)
        QVERIFY2(piece.left() > 0 && piece.right() < image.width() - 1, "a letter cut off");
    // The dots end their line, or stand between letters, the end of the
    // text after them.
    bool lettersAfter = false;
    for (const QRect &d : found) {
        for (const QRect &piece : pieces) {
            if (dot(piece))
                continue;
            if (piece.top() <= d.top() && piece.bottom() >= d.bottom() && piece.left() > d.right())
                lettersAfter = true;
            if (piece.top() > d.bottom())
                lettersAfter = true;
        }
    }
    QCOMPARE(lettersAfter, middle && dots > 0);
}

void TestPainting::buttonCaptionFits()
{
    // The caption is measured again whenever it or its type changes, as a
    // bold scheme or another text does.
    GlowButton button;
    const auto fits = [&button] {
        const int caption = button.fontMetrics().horizontalAdvance(button.text());
        return button.sizeHint().width() >= caption + 10 &&
               button.sizeHint().height() > button.fontMetrics().height();
    };
    const QList<QString> captions{u"Open"_s, u"Open a Clipboard File"_s, u"Cut"_s, QString()};
    for (const QString &caption : captions) {
        for (const bool bold : {false, true, false}) {
            button.setText(caption);
            QFont font = button.font();
            font.setBold(bold);
            font.setPixelSize(bold ? 18 : 11);
            button.setFont(font);
            QVERIFY2(fits(), qPrintable(u"%1, bold %2"_s.arg(caption).arg(bold)));
        }
    }
}

void TestPainting::disabledMenuItemFades()
{
    // An item that cannot be chosen (an empty Open Recent) is told from the
    // others by its faded text, whatever the scheme's text colour.
    StyledMenu styled;
    QMenu *menu = styled.menu;
    menu->actions().at(1)->setEnabled(false);
    menu->resize(menu->sizeHint());
    const QImage image = menu->grab().toImage();
    const auto inkOf = [&](int index) {
        QRect item = menu->actionGeometry(menu->actions().at(index));
        item.setLeft(30);
        item.setRight(menu->width() - 6);
        return readInk(image, textIn(item, item.right()), MenuText).coverage;
    };
    QVERIFY2(inkOf(0) >= SolidInk, qPrintable(QString::number(inkOf(0))));
    const double faded = inkOf(1);
    QVERIFY2(faded > 0.2 && faded < SolidInk, qPrintable(QString::number(faded)));
}

QTEST_MAIN(TestPainting)
#include "tst_painting.moc"
