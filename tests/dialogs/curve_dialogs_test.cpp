// The curve-shape dialog and the jump-label dialog, driven offscreen as a
// user would: handles dragged, the side flipped, the menu used, the window
// closed either way; digits picked and confirmed.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "dialog_fixture.h"
#include "dialogs/curve_shape_dialog.h"
#include "dialogs/jump_label_dialog.h"
#include "marks/curve_shape.h"
#include "model/curve_input_hooks.h"

namespace sonorel {
namespace {

// Each test starts the dialog model. The helpers open the shape dialog and send mouse events
// straight to a widget, with no real pointer involved.
class CurveDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { test::startDialogModel(); }

    // The chord (300, 200)-(500, 200), mean row 20, over a canvas at (0, 0).
    static CurveShapeDialog& openDialog()
    {
        // curveShapeDialog() hands back a reference that later calls reuse, so every open first
        // resets the points from the chord.
        CurveShapeDialog& d = curveShapeDialog();
        // The chord is mean row 20 with ends (300, 200) and (500, 200), and the canvas origin is
        // (0, 0).
        d.进入时初始化各点(CurveChord{20, 300, 200, 500, 200}, QPoint(0, 0));
        d.show();
        return d;
    }
    static QPoint at(const CurvePoint& p) { return QPoint(static_cast<int>(p.x), static_cast<int>(p.y)); }
    static void send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The position is given both locally and mapped to global. sendEvent delivers the event at
        // once, so the curve state is updated when send returns.
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void drag(QWidget* w, QPoint from, QPoint to)
    {
        send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A midpoint move comes before the final one, as a real drag would give.
        send(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        // Release with no buttons held, which ends the drag at `to`.
        send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    static void rightClick(QWidget* w, QPoint p)
    {
        send(w, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        send(w, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    }
};

TEST_F(CurveDialogsTest, TheShapeDialogOpensOverTheChordAndReturnsItsNumbers)
{
    CurveShapeDialog& d = openDialog();
    EXPECT_EQ(d.windowTitle(), "曲线调整");
    EXPECT_EQ(d.width(), 400);
    EXPECT_EQ(d.Out->size(), QSize(400, 346));
    ASSERT_EQ(d.menu->actions().size(), 3);
    EXPECT_EQ(d.menu->actions()[0]->text(), "关闭窗口");
    EXPECT_EQ(d.menu->actions()[1]->text(), "曲线向上");
    EXPECT_EQ(d.menu->actions()[2]->text(), "曲线向下");
    // The drawing area's P0 lies over the chord's left end on the canvas.
    EXPECT_EQ(d.Out->mapToGlobal(at(curveShape().curvePoints[0])), QPoint(300, 200));
    EXPECT_EQ(curveShape().curvePoints[1], (CurvePoint{172, 115}));

    // Shown modally and closed with "关闭窗口".
    QTimer::singleShot(0, [&d] { d.gbck->trigger(); });
    // ShowCurveShapeDialog waits while the dialog is modal. The zero-delay shot above triggers
    // gbck ("关闭窗口") inside that loop, which lets it return.
    ShowCurveShapeDialog(CurveChord{20, 300, 200, 500, 200}, QPoint(0, 0));
    EXPECT_FALSE(d.isVisible());
    // Closing through the menu writes the four values worked out from the start-up points.
    EXPECT_NEAR(curveShape().二点比弧, 5.949, 1e-3);
    EXPECT_NEAR(curveShape().二点比长, 0.381, 1e-3);
    EXPECT_NEAR(curveShape().三点比弧, 0.334, 1e-3);
    EXPECT_NEAR(curveShape().三点比长, 0.381, 1e-3);
}

TEST_F(CurveDialogsTest, DraggedHandlesGiveTheNumbersOfTheDroppedPoints)
{
    CurveShapeDialog& d = openDialog();
    // A copy of the four points, used to prove that the drags below leave them untouched.
    const auto start = curveShape().curvePoints;
    // Presses on P0, on P3 and outside the handles move nothing.
    for (QPoint p : {at(start[0]), at(start[3]), QPoint(30, 30)})
        drag(d.Out, p, QPoint(60, 60));
    EXPECT_EQ(curveShape().curvePoints, start);

    // Only P1 and P2 can be dragged, and each lands exactly on its drop point.
    drag(d.Out, at(start[1]), QPoint(150, 60));
    drag(d.Out, at(start[2]), QPoint(260, 80));
    EXPECT_EQ(curveShape().curvePoints[1], (CurvePoint{150, 60}));
    EXPECT_EQ(curveShape().curvePoints[2], (CurvePoint{260, 80}));
    // A copy with 返回给主程序 applied gives the numbers that the double-click close must hand back.
    贝赛尔几何 expected = curveShape();
    expected.返回给主程序();

    // A double-click on the drawing area closes like "关闭窗口".
    QTest::mouseDClick(d.Out, Qt::LeftButton, Qt::NoModifier, QPoint(20, 300));
    EXPECT_FALSE(d.isVisible());
    // EXPECT_FLOAT_EQ allows four units in the last place, which absorbs rounding between the two
    // computations.
    EXPECT_FLOAT_EQ(curveShape().二点比弧, expected.二点比弧);
    EXPECT_FLOAT_EQ(curveShape().二点比长, expected.二点比长);
    EXPECT_FLOAT_EQ(curveShape().三点比弧, expected.三点比弧);
    EXPECT_FLOAT_EQ(curveShape().三点比长, expected.三点比长);
}

TEST_F(CurveDialogsTest, SidesByRightClicksAndByTheMenu)
{
    CurveShapeDialog& d = openDialog();
    // Screen y grows downwards, so "above" means both handles have a smaller y than P0.
    const long p0y = curveShape().curvePoints[0].y;
    auto above = [&] { return curveShape().curvePoints[1].y < p0y && curveShape().curvePoints[2].y < p0y; };
    auto below = [&] { return curveShape().curvePoints[1].y > p0y && curveShape().curvePoints[2].y > p0y; };
    // Each right click in empty space flips the side the handles lie on.
    rightClick(d.Out, QPoint(30, 30));
    EXPECT_TRUE(above());
    rightClick(d.Out, QPoint(30, 30));
    EXPECT_TRUE(below());
    rightClick(d.Out, QPoint(30, 30));
    EXPECT_TRUE(above());
    // qxxx puts the handles below and qxxs puts them above, without touching directionFlag.
    d.qxxx->trigger();
    EXPECT_TRUE(below());
    d.qxxs->trigger();
    EXPECT_TRUE(above());
    EXPECT_EQ(curveShape().directionFlag, -2);  // the menu leaves the right-button side alone
}

TEST_F(CurveDialogsTest, TheCloseBoxKeepsThePreviousNumbers)
{
    curveShape().二点比弧 = 1.25F;
    curveShape().二点比长 = 0.5F;
    curveShape().三点比弧 = -1.25F;
    curveShape().三点比长 = 0.75F;
    CurveShapeDialog& d = openDialog();
    drag(d.Out, at(curveShape().curvePoints[1]), QPoint(150, 60));
    // The close box path, rather than gbck: the drag's new numbers are not written back.
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(curveShape().二点比弧, 1.25F);
    EXPECT_EQ(curveShape().二点比长, 0.5F);
    EXPECT_EQ(curveShape().三点比弧, -1.25F);
    EXPECT_EQ(curveShape().三点比长, 0.75F);
}

TEST_F(CurveDialogsTest, JumpLabelsFromTheDigitRows)
{
    struct Use {
        std::vector<int> members;
        const char* label;
    };
    // Each use starts from empty rows; a later digit in a row replaces the earlier.
    const Use uses[] = {
        {{1, 11}, "1.2."},
        {{12}, "3."},
        {{2}, "2."},
        {{1, 4}, "4."},
        {{35, 0, 18}, "0.0.8."},
    };
    // Each Show builds a fresh set of rows, so every use starts empty.
    for (const Use& u : uses) {
        // The dialog is not modal, so ShowJumpLabelDialog returns at once and the clicks can
        // follow.
        ShowJumpLabelDialog();
        JumpLabelDialog& d = jumpLabelDialog();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.isModal());
        EXPECT_EQ(d.windowTitle(), "设置跳转");
        EXPECT_EQ(d.Command2->text(), "确 定");
        for (int m : u.members) {
            // Button m shows m % 9, so buttons 0–35 form four rows of nine. Worked: {1, 11} gives
            // 1 in row 0 and 2 in row 1, so "1.2.". {1, 4} are both in row 0, so 4 wins. {35, 0,
            // 18} gives 0 in row 0, 0 in row 2 and 8 in row 3; the empty row 1 is skipped, giving
            // "0.0.8.".
            EXPECT_EQ(d.Command1[static_cast<std::size_t>(m)]->text(), QString::number(m % 9));
            d.Command1[static_cast<std::size_t>(m)]->click();
        }
        d.Command2->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(跳转rt(), u.label);
    }
    // Closed with the close box: the label stays.
    ShowJumpLabelDialog();
    // Button 5 is clicked, but the close box skips confirmation, so the label from the last "确 定"
    // stays.
    jumpLabelDialog().Command1[5]->click();
    jumpLabelDialog().close();
    EXPECT_EQ(跳转rt(), "0.0.8.");
}

}  // namespace
}  // namespace sonorel
