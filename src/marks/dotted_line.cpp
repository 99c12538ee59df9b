#include "marks/dotted_line.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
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
    std::vector<QLineF> dots;
    dots.reserve(static_cast<std::size_t>(length / Period) + 1);
    for (double s = 0; s < length; s += Period) {
        const double e = std::min(s + Dot, length);
        dots.emplace_back(x1 + ux * s, y1 + uy * s, x1 + ux * e, y1 + uy * e);
    }
    canvas.lines(dots, colour);
}

}  // namespace sonorel
