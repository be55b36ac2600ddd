// Placing a window's frame, under a window manager that draws frames: the
// frame stands where it was asked for, whenever the position is given.
#include "widgets/Dialogs.h"
#include "widgets/FramePosition.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Runs a step once, in its first show event: where the main window and the
// help viewer restore their geometry.
class ShownWindow : public QWidget
{
public:
    std::function<void()> atShow;

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (atShow)
            std::exchange(atShow, nullptr)();
    }
};

} // namespace

class TestFramePosition : public QObject
{
    Q_OBJECT

private slots:
    void placesTheFrame_data();
    void placesTheFrame();
    void noticeStandsBesideTheWindow_data();
    void noticeStandsBesideTheWindow();
};

void TestFramePosition::placesTheFrame_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("before the window exists") << u"before"_s << QPoint(300, 300);
    QTest::newRow("in the first show event") << u"show event"_s << QPoint(300, 300);
    QTest::newRow("in the first show event, at the corner") << u"show event"_s << QPoint(0, 0);
    QTest::newRow("while hidden, after a show") << u"hidden"_s << QPoint(200, 150);
    QTest::newRow("while shown") << u"shown"_s << QPoint(250, 120);
}

void TestFramePosition::placesTheFrame()
{
    QFETCH(QString, moment);
    QFETCH(QPoint, position);
    const QSize size(400, 300);
    ShownWindow window;
    const auto place = [&] {
        PlaceWindow(&window, position, size);
    };
    if (moment == u"before"_s)
        place();
    else if (moment == u"show event"_s)
        window.atShow = place;
    else if (moment == u"hidden"_s)
        // A trip to the tray: placed again where it stood.
        place();
    else
        PlaceWindow(&window, QPoint(100, 100), QSize(200, 100));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Framed: the window manager has told the frame's extents.
    QTRY_VERIFY(window.frameGeometry() != window.geometry());
    if (moment == u"hidden"_s) {
        window.hide();
        // As on a trip to the tray: the window manager has let go of the
        // window before it is placed again. Placed at once, a busy window
        // manager still handling the unmap may frame it at the old offset.
        QTest::qWait(300);
        place();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    } else if (moment == u"shown"_s) {
        place();
    }
    QTRY_COMPARE(window.frameGeometry().topLeft(), position);
    QCOMPARE(window.pos(), position);
    QCOMPARE(window.size(), size);
    // Still there once everything has settled.
    QTest::qWait(200);
    QTRY_COMPARE(window.frameGeometry().topLeft(), position);
}

void TestFramePosition::noticeStandsBesideTheWindow_data()
{
    // Where the window stands on the screen, in parts of the room left.
    QTest::addColumn<QPointF>("where");
    QTest::newRow("top left") << QPointF(0, 0);
    QTest::newRow("top right") << QPointF(1, 0);
    QTest::newRow("bottom left") << QPointF(0, 1);
    QTest::newRow("bottom right") << QPointF(1, 1);
    QTest::newRow("middle") << QPointF(0.5, 0.5);
}

// A notice told while the user types stands beside the window, never over
// it, and on the screen, wherever the window stands.
void TestFramePosition::noticeStandsBesideTheWindow()
{
    QFETCH(QPointF, where);
    QWidget window;
    window.resize(483, 340);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.frameGeometry() != window.geometry());
    const QRect area = window.screen()->availableGeometry();
    const QSize room = area.size() - window.frameGeometry().size();
    const QPoint corner =
        area.topLeft() + QPoint(int(where.x() * room.width()), int(where.y() * room.height()));
    PlaceWindow(&window, corner, window.size());
    QTRY_COMPARE(window.frameGeometry().topLeft(), corner);

    Dialogs::showNotice(&window, QMessageBox::Warning, u"Jotbin"_s,
                        u"Jotbin could not keep the typing not yet saved in "
                        "\"/home/someone/.local/share/Jotbin2/Recovery.jotbin\" (Is a directory). "
                        "Save it to a clipboard file, or it is lost when Jotbin ends."_s);
    QMessageBox *notice = window.findChild<QMessageBox *>();
    QVERIFY(notice);
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    QTest::qWait(200);
    // The window manager has placed the notice by the time it maps it. Its
    // frame is the one the window wears: Qt may have measured the notice's
    // own before the window manager framed it, and keeps that until the
    // notice next moves.
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    const QRect shown = notice->geometry().adjusted(
        frame.left() - inside.left(), frame.top() - inside.top(), frame.right() - inside.right(),
        frame.bottom() - inside.bottom());
    QVERIFY2(!shown.intersects(window.frameGeometry()) && area.contains(shown),
             qPrintable(u"the notice at %1,%2 %3×%4, the window at %5,%6 %7×%8"_s.arg(shown.x())
                            .arg(shown.y())
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
    notice->close();
}

QTEST_MAIN(TestFramePosition)
#include "tst_frameposition.moc"
