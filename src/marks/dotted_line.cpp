#include "marks/dotted_line.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "render/canvas.h"

namespace sonorel {

void DrawDottedLine(Canvas& canvas, double x1, double y1, double x2, double y2, const QColor& colour)
{
    constexpr double Dot = 2 * ScreenTwipsPerPixel, Period = 2 * Dot;
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (length <= 0)
        return;
    const double ux = (x2 - x1) / length, uy = (y2 - y1) / length;
    // Under a clip only the dots that can touch it are drawn (with a margin
    // of the pen width and antialiasing); the others leave no pixel.
    double left = -HUGE_VAL, right = HUGE_VAL, top = -HUGE_VAL, bottom = HUGE_VAL;
    if (const std::optional<QRect> clip = canvas.clipPixels()) {
        const double mx = canvas.twipsPerPixelX(), my = canvas.twipsPerPixelY();
        const double margin = canvas.drawWidth() + 2.0;
        left = (clip->left() - margin) * mx;
        right = (clip->right() + 1 + margin) * mx;
        top = (clip->top() - margin) * my;
        bottom = (clip->bottom() + 1 + margin) * my;
    }
    // The stretch of the line inside the clip, widened by a dot: the dots
    // before it are skipped without looking at each (they keep their places).
    double from = 0, to = length;
    auto within = [&](double start, double unit, double low, double high) {
        if (std::fabs(unit) < 1e-12) {
            if (start < low || start > high)
                to = -1;
            return;
        }
        double a = (low - start) / unit, b = (high - start) / unit;
        if (a > b)
            std::swap(a, b);
        from = std::max(from, a - Dot);
        to = std::min(to, b + Dot);
    };
    if (std::isfinite(left)) {
        within(x1, ux, left, right);
        within(y1, uy, top, bottom);
    }
    if (to < from)
        return;
    std::vector<QLineF> dots;
    dots.reserve(static_cast<std::size_t>((to - from) / Period) + 2);
    for (double s = std::max(0.0, std::floor(from / Period) * Period); s < length && s <= to; s += Period) {
        const double e = std::min(s + Dot, length);
        const QLineF dot(x1 + ux * s, y1 + uy * s, x1 + ux * e, y1 + uy * e);
        if (std::max(dot.x1(), dot.x2()) < left || std::min(dot.x1(), dot.x2()) > right ||
            std::max(dot.y1(), dot.y2()) < top || std::min(dot.y1(), dot.y2()) > bottom)
            continue;
        dots.push_back(dot);
    }
    if (dots.empty())
        return;
    canvas.lines(dots, colour);
}

}  // namespace sonorel
