#pragma once
// The geometry of the curve-shape dialog "曲线调整": a slur between two
// notes of a staff line is shown as a cubic Bezier curve over its chord (P0
// to P3); the user drags the two inner control points P1 and P2, and the
// dialog hands the shape back as two angles and two length ratios measured
// against the chord. Those four numbers become a1, r1, a2, r2 of the slur's
// curve tokens.
//
// The values live for the whole run: the dialog window comes and goes, the
// numbers of its last closing stay, and a tail click that does not show the
// dialog takes them as they are.

#include <array>
#include <optional>

namespace sonorel {

struct CurvePoint {
    long x = 0, y = 0;
    friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

// The four shape numbers.
struct CurveShapeNumbers {
    float 二点比弧 = 0;  // angle of P1 against the chord (a1)
    float 二点比长 = 0;  // length P0-P1 as a fraction of the chord (r1)
    float 三点比弧 = 0;  // angle of P2 against the reversed chord (a2)
    float 三点比长 = 0;  // length P3-P2 as a fraction of the chord (r2)
};

// The dialog's public values and its points. Pixels of the drawing area,
// y grows downward.
struct 贝赛尔几何 {
    long bak两点平均高度 = 0;
    long Bakx1 = 0, Baky1 = 0, BakX2 = 0, BakY2 = 0;
    long 左起始点X = 0, 左起始点y = 0;  // P0
    long 右起始点X = 0, 右起始点y = 0;  // P3
    long 二起始点X = 0, 二起始点y = 0;  // P1
    long 三起始点X = 0, 三起始点y = 0;  // P2
    float 主线长度 = 0;  // L, the chord's length
    float 主点弧度 = 0;  // the chord's angle
    float 辅点弧度 = 0;  // the chord's angle seen from P3
    // The results; they change only in 返回给主程序.
    float 二点比弧 = 0, 三点比弧 = 0, 二点比长 = 0, 三点比长 = 0;

    // P0, P1, P2, P3 as drawn.
    std::array<CurvePoint, 4> curvePoints{};
    // The side chosen with the right button: 0 automatic, -2 above, 2 below.
    long directionFlag = 0;
    // The handle last hit by a press, and whether it is being dragged.
    int selectedHandle = 0;
    bool dragging = false;

    // Window size in twips (the drawing area has the same) and its top-left
    // corner relative to the score canvas, in pixels.
    long widthTwips = 0, heightTwips = 0;
    long leftPixels = 0, topPixels = 0;

    // Sets the dialog up for the chord (x1, y1)-(X2, Y2), canvas pixels; the
    // four shape arguments receive the starting shape; 弧线颠倒标志 0 chooses
    // the side by the mean row, -2 above, 2 below, anything else leaves the
    // shape arguments as given. A chord of zero width or length divides by
    // nothing: its angle is that of the vertical (or 0) and its ratios 0.
    void 进入时初始化各点(double 两点平均高度, long x1, double y1, double X2, double Y2, float& a1, float& a2,
                          float& r1, float& r2, long 弧线颠倒标志);
    // The same with zero shape arguments and the chord of the last call.
    void 重新初始化(long side);
    // The current points as the four result numbers.
    void 返回给主程序();
    // The result numbers as they stand.
    CurveShapeNumbers results() const { return {二点比弧, 二点比长, 三点比弧, 三点比长}; }

    // The handle rectangle of a point holds (x, y): x-3 <= x' < x+3, likewise y.
    static bool handleHit(const CurvePoint& p, long x, long y);
    // Pressing a button other than the right one at (x, y): picks the first
    // handle hit, in the order P0..P3. Returns true when one was hit.
    bool pressAt(long x, long y);
    // Moving with a button held: drags P1 or P2. Returns true when a point moved.
    bool moveTo(long x, long y);
    // Releasing a button other than the right one: drops P1 or P2.
    bool releaseAt(long x, long y);
    // The right button released: the next side (above, below, above ...) and
    // the shape started afresh on it.
    void toggleSide();

private:
    void storePoints();
};

// -2 for 0, 2 for -2, -2 for 2, nothing for any other value.
std::optional<long> 切换负二(long value);
// The direction angle, 0 up to 2 pi, of the vector from (Xo, Yo) to (Xt, Yt);
// the differences are taken as 16-bit integers and a dx of 0 counts as 1.
float 得到弧度(double Yt, double Yo, double Xt, double Xo);

// The one instance for the run.
贝赛尔几何& curveShape();

}  // namespace sonorel
