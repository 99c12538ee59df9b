// The curve-shape geometry without a window: starting points, sizes, the
// returned shape numbers, the angle function, the side toggle and the drag
// rules.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "marks/curve_shape.h"
#include "marks/curve_token.h"
#include "model/process_state.h"

namespace sonorel {
namespace {

// Each test starts from resetProcessState(); set() initialises the object curveShape() returns and
// hands back that same object, so a test's reads and later calls all go to it.
class CurveShapeTest : public ::testing::Test {
protected:
    void SetUp() override { resetProcessState(); }
    // Passes the mean, the first point (x1, y1), the second point (x2, y2) and the side to
    // 进入时初始化各点, along with four zeroed floats that set() never reads back.
    static 贝赛尔几何& set(double mean, long x1, double y1, double x2, double y2, long side = 0)
    {
        float a1 = 0, a2 = 0, r1 = 0, r2 = 0;
        curveShape().进入时初始化各点(mean, x1, y1, x2, y2, a1, a2, r1, r2, side);
        return curveShape();
    }
};

TEST_F(CurveShapeTest, StartingPointsSizesAndReturnedNumbers)
{
    struct Case {
        double mean;
        double x2, y2;
        long widthTwips, heightTwips;
        CurvePoint p0, p1, p2, p3;
        float a1, r1, a2, r2;  // closed at once
        const char* token;     // the tail token those numbers give
    };
    // With the first point at (300, 200), P0 lands at (100, 140) and P3 200 to the right. For y2
    // 260, P3 is also 60 further down. In the first case P1 is 72 across and 25 up from P0, about
    // 76.2 away, and 76.2 / 200 gives 0.381. Since 5.949 + 0.334 is about 6.283, the first angle
    // is the second one negated and wrapped.
    const Case cases[] = {
        {20, 500, 200, 6000, 5200, {100, 140}, {172, 115}, {228, 115}, {300, 140}, 5.949F, 0.381F, 0.334F, 0.381F,
         "~圆滑尾~0001~U~+5.95~0.38~+0.33~0.38"},
        {30, 500, 200, 6000, 5200, {100, 140}, {172, 165}, {228, 165}, {300, 140}, 0.334F, 0.381F, -0.334F, 0.381F,
         "~圆滑尾~0001~U~+0.33~0.38~-0.33~0.38"},
        {20, 500, 260, 6000, 6100, {100, 140}, {179, 137}, {235, 154}, {300, 200}, NAN, NAN, NAN, NAN, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mean);
        贝赛尔几何& g = set(k.mean, 300, 200, k.x2, k.y2);
        EXPECT_EQ(g.widthTwips, k.widthTwips);
        EXPECT_EQ(g.heightTwips, k.heightTwips);
        EXPECT_EQ(g.curvePoints[0], k.p0);
        EXPECT_EQ(g.curvePoints[1], k.p1);
        EXPECT_EQ(g.curvePoints[2], k.p2);
        EXPECT_EQ(g.curvePoints[3], k.p3);
        EXPECT_EQ(g.二起始点X, k.p1.x);
        EXPECT_EQ(g.三起始点y, k.p2.y);
        // The tilted chord skips 返回给主程序. Its length is the root of 200² + 60², about 208.8, and
        // its angle is atan(60 / 200), about 0.2915.
        if (!k.token) {
            EXPECT_NEAR(g.主点弧度, 0.2915, 1e-4);
            EXPECT_NEAR(g.主线长度, 208.8, 0.05);
            continue;
        }
        EXPECT_EQ(g.主线长度, 200);
        EXPECT_EQ(g.主点弧度, 0);
        g.返回给主程序();
        EXPECT_NEAR(g.二点比弧, k.a1, 1e-3);
        EXPECT_NEAR(g.二点比长, k.r1, 1e-3);
        EXPECT_NEAR(g.三点比弧, k.a2, 1e-3);
        EXPECT_NEAR(g.三点比长, k.r2, 1e-3);
        // Written with id 1 and direction 'U', the four returned numbers must reproduce the case's
        // tail token, with 5.949 printed as 5.95.
        EXPECT_EQ(FormatCurveToken(CurvePrefix::SlurTail, {1, 'U', g.二点比弧, g.二点比长, g.三点比弧, g.三点比长}),
                  k.token);
    }
}

TEST_F(CurveShapeTest, AngleOfAVectorAndTheSideToggle)
{
    struct Angle {
        double yt, yo, xt, xo;
        double expected;
    };
    const Angle angles[] = {
        {0, 0, 10, 0, 0},                       // right
        {-10, 0, 10, 0, 6.2831852 - 0.785398},  // up and right (y grows down)
        {10, 0, 10, 0, 0.785398},               // down and right
        {10, 0, -10, 0, 3.1415926 - 0.785398},  // down and left
        {5, 0, 0, 0, std::atan(5.0)},           // dx 0 counts as 1
    };
    for (const Angle& a : angles)
        EXPECT_NEAR(得到弧度(a.yt, a.yo, a.xt, a.xo), a.expected, 1e-5) << a.yt << " " << a.xt;

    // 切換负二 is checked as cycling 0 to -2 to 2 and back to -2; any other value gives nullopt.
    EXPECT_EQ(切换负二(0), -2);
    EXPECT_EQ(切换负二(-2), 2);
    EXPECT_EQ(切换负二(2), -2);
    EXPECT_EQ(切换负二(5), std::nullopt);

    贝赛尔几何& g = set(20, 300, 200, 500, 200);
    const long p0y = g.curvePoints[0].y;
    // The first toggle leaves P1 and P2 above P0 (smaller y), and each following toggle moves both
    // to the other side.
    for (bool above : {true, false, true}) {
        g.toggleSide();
        EXPECT_EQ(g.curvePoints[1].y < p0y, above);
        EXPECT_EQ(g.curvePoints[2].y < p0y, above);
    }
}

TEST_F(CurveShapeTest, OnlyTheControlPointsAreDragged)
{
    贝赛尔几何& g = set(20, 300, 200, 500, 200);
    const auto start = g.curvePoints;
    // Presses on P0, on P3 and outside every handle: nothing moves.
    for (CurvePoint p : {start[0], start[3], CurvePoint{20, 20}}) {
        g.pressAt(p.x, p.y);
        EXPECT_FALSE(g.moveTo(50, 50));
        EXPECT_FALSE(g.releaseAt(50, 50));
        EXPECT_EQ(g.curvePoints, start);
    }
    // P1 picked at the edge of its box, dragged and dropped.
    ASSERT_TRUE(g.pressAt(start[1].x + 2, start[1].y - 3));
    EXPECT_TRUE(g.moveTo(150, 60));
    EXPECT_TRUE(g.releaseAt(160, 70));
    EXPECT_EQ(g.curvePoints[1], (CurvePoint{160, 70}));
    EXPECT_FALSE(g.moveTo(10, 10));  // dropped: moving again does nothing
    EXPECT_EQ(g.curvePoints[1], (CurvePoint{160, 70}));
}

TEST_F(CurveShapeTest, AChordWithoutWidthDividesByNothing)
{
    // With x1 equal to x2 the chord has no width: it runs straight down (y2 260) or collapses to
    // one point (y2 200). Points must stay under 10000 and the returned numbers finite.
    for (double y2 : {260.0, 200.0}) {
        贝赛尔几何& g = set(20, 300, 200, 300, y2);
        for (const CurvePoint& p : g.curvePoints) {
            EXPECT_LT(std::labs(p.x), 10000);
            EXPECT_LT(std::labs(p.y), 10000);
        }
        g.返回给主程序();
        for (float v : {g.二点比弧, g.二点比长, g.三点比弧, g.三点比长})
            EXPECT_TRUE(std::isfinite(v)) << y2;
    }
}

}  // namespace
}  // namespace sonorel
