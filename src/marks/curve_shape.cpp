/*
 * Builds the Bezier curve of the curve-shape dialog and measures the user's edits back into four
 * shape numbers. 进入时初始化各点 stores the chord, sizes the window around it and places P0 to P3, and
 * 重新初始化 and toggleSide rebuild the curve from that stored chord. pressAt, moveTo and releaseAt
 * drag P1 or P2, and 返回给主程序 reads the points back as angles and ratios, all on the single instance
 * that curveShape returns.
 */
#include "marks/curve_shape.h"

#include <algorithm>
#include <cmath>

#include "model/process_state.h"

namespace sonorel {
namespace {

constexpr double Pi = 3.1415926;
constexpr double TwoPi = 6.2831852;

// Nearest whole pixel, halves to the even neighbour.
long toPixel(double v)
{
    return static_cast<long>(std::nearbyint(v));
}

int toInt16(double v)
{
    return static_cast<int>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

}  // namespace

std::optional<long> 切换负二(long value)
{
    switch (value) {
    case 0: return -2;
    case -2: return 2;
    case 2: return -2;
    default: return std::nullopt;
    }
}

float 得到弧度(double Yt, double Yo, double Xt, double Xo)
{
    int dx = toInt16(Xt - Xo);
    const int dy = toInt16(Yt - Yo);
    // A dx of 0 counts as 1, so the slope is always defined. For example, dx 0 and dy 10 give
    // atan(10), about 1.47, close to pi/2.
    if (dx == 0)
        dx = 1;
    const double t = std::atan(static_cast<double>(dy) / dx);
    // Angles are brought into 0..2pi. For example, dx 3 and dy -3 give -pi/4, which is raised to
    // 7pi/4; any negative dx adds pi, so dx -1 and dy 1 give 3pi/4.
    if (dx > 0)
        return static_cast<float>(t >= 0 ? t : t + TwoPi);
    return static_cast<float>(t + Pi);
}

void 贝赛尔几何::进入时初始化各点(double 两点平均高度, long x1, double y1, double X2, double Y2, float& a1, float& a2,
                                 float& r1, float& r2, long 弧线颠倒标志)
{
    const long mx = X2 > x1 ? 100 : X2 < x1 ? 800 : 0;
    const long my = 140;
    bak两点平均高度 = std::lround(两点平均高度);
    Bakx1 = x1;
    Baky1 = std::lround(y1);
    BakX2 = std::lround(X2);
    BakY2 = std::lround(Y2);
    // The code takes 15 twips per pixel, and the window spans the chord plus a margin on each
    // side. For example, x1 200 and X2 400 give 15 * (200 + 200) = 6000.
    widthTwips = std::lround(15 * (std::fabs(X2 - x1) + 2 * mx));
    heightTwips = std::lround(1000 + 15 * (std::fabs(Y2 - y1) + 2 * my));
    leftPixels = x1 - mx;
    topPixels = std::lround(y1) - my;

    const double dx = X2 - x1, dy = Y2 - y1;
    // A chord of zero width stands upright (or is a point): no slope to divide by.
    const double theta = dx != 0 ? std::atan(dy / dx) : dy > 0 ? Pi / 2 : dy < 0 ? -Pi / 2 : 0;
    主点弧度 = static_cast<float>(theta);
    辅点弧度 = static_cast<float>(theta + Pi);
    r1 = 0.38F;
    r2 = 0.38F;
    const double length = std::sqrt(dx * dx + dy * dy);
    主线长度 = static_cast<float>(length);
    // Flag 0 takes the negative angles when the mean row is above 23 and the positive ones
    // otherwise. Flags -2 and 2 force a sign, and any other flag leaves a1 and a2 as they were
    // passed.
    if (弧线颠倒标志 == 0) {
        const bool below = 两点平均高度 > 23;
        a1 = below ? -5.95F : 5.95F;
        a2 = below ? -0.33F : 0.33F;
    } else if (弧线颠倒标志 == -2) {
        a1 = 5.95F;
        a2 = 0.33F;
    } else if (弧线颠倒标志 == 2) {
        a1 = -5.95F;
        a2 = -0.33F;
    }
    const double p0x = mx, p0y = my;
    const double p3x = mx + dx, p3y = my + dy;
    const double L = 主线长度;
    左起始点X = toPixel(p0x);
    左起始点y = toPixel(p0y);
    右起始点X = toPixel(p3x);
    右起始点y = toPixel(p3y);
    // P1 lies r1 * L from P0 at a1 off the chord, and P2 lies r2 * L from P3 at a2 off the
    // reversed chord, hence the added pi. For example, L 200, r1 0.38 and a1 + theta 0 put P1 76
    // pixels right of P0.
    二起始点X = toPixel(p0x + L * r1 * std::cos(a1 + theta));
    二起始点y = toPixel(p0y + L * r1 * std::sin(a1 + theta));
    三起始点X = toPixel(p3x + L * r2 * std::cos(a2 + theta + Pi));
    三起始点y = toPixel(p3y + L * r2 * std::sin(a2 + theta + Pi));
    curvePoints = {CurvePoint{左起始点X, 左起始点y}, CurvePoint{二起始点X, 二起始点y}, CurvePoint{三起始点X, 三起始点y},
                   CurvePoint{右起始点X, 右起始点y}};
}

void 贝赛尔几何::重新初始化(long side)
{
    float a1 = 0, a2 = 0, r1 = 0, r2 = 0;
    进入时初始化各点(static_cast<double>(bak两点平均高度), Bakx1, static_cast<double>(Baky1),
                    static_cast<double>(BakX2), static_cast<double>(BakY2), a1, a2, r1, r2, side);
}

void 贝赛尔几何::返回给主程序()
{
    const CurvePoint& p0 = curvePoints[0];
    const CurvePoint& p1 = curvePoints[1];
    const CurvePoint& p2 = curvePoints[2];
    const CurvePoint& p3 = curvePoints[3];
    // Each point's angle, taken from its own end, minus that end's chord angle gives its angle
    // against the chord; the difference is not reduced to -pi..pi.
    二点比弧 = 得到弧度(p1.y, p0.y, p1.x, p0.x) - 主点弧度;
    三点比弧 = 得到弧度(p2.y, p3.y, p2.x, p3.x) - 辅点弧度;
    auto distance = [](const CurvePoint& a, const CurvePoint& b) {
        const double dx = static_cast<double>(a.x - b.x), dy = static_cast<double>(a.y - b.y);
        return std::sqrt(dx * dx + dy * dy);
    };
    // A chord of no length has no ratios.
    二点比长 = 主线长度 > 0 ? static_cast<float>(distance(p1, p0) / 主线长度) : 0.0F;
    三点比长 = 主线长度 > 0 ? static_cast<float>(distance(p2, p3) / 主线长度) : 0.0F;
}

bool 贝赛尔几何::handleHit(const CurvePoint& p, long x, long y)
{
    return x >= p.x - 3 && x < p.x + 3 && y >= p.y - 3 && y < p.y + 3;
}

bool 贝赛尔几何::pressAt(long x, long y)
{
    // Handles are tried from P0 on, so where they overlap the lower index wins. P0 and P3 can be
    // selected, but moveTo does not move them.
    for (int i = 0; i < 4; ++i)
        if (handleHit(curvePoints[static_cast<std::size_t>(i)], x, y)) {
            selectedHandle = i;
            dragging = true;
            return true;
        }
    return false;
}

void 贝赛尔几何::storePoints()
{
    二起始点X = curvePoints[1].x;
    二起始点y = curvePoints[1].y;
    三起始点X = curvePoints[2].x;
    三起始点y = curvePoints[2].y;
}

bool 贝赛尔几何::moveTo(long x, long y)
{
    if ((selectedHandle != 1 && selectedHandle != 2) || !dragging)
        return false;
    curvePoints[static_cast<std::size_t>(selectedHandle)] = {x, y};
    storePoints();
    return true;
}

bool 贝赛尔几何::releaseAt(long x, long y)
{
    if (!moveTo(x, y))
        return false;
    dragging = false;
    return true;
}

void 贝赛尔几何::toggleSide()
{
    if (auto next = 切换负二(directionFlag))
        directionFlag = *next;
    重新初始化(directionFlag);
}

贝赛尔几何& curveShape()
{
    return processState<贝赛尔几何>();
}

}  // namespace sonorel
