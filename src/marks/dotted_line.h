#pragma once
// A dotted line on a canvas: dots two screen pixels long, two apart, in the
// canvas's draw width.

#include <QColor>

namespace sonorel {

class Canvas;

void DrawDottedLine(Canvas& canvas, double x1, double y1, double x2, double y2, const QColor& colour);

}  // namespace sonorel
