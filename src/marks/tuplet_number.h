#pragma once
// The note count printed over a tuplet's arc.

#include <QRectF>

namespace sonorel {

// Prints `count` centred on x, standing just above `arcTop` (the y of the
// arc's highest point), in the curve-mark font a tenth larger.
void DrawTupletNumber(long count, double x, double arcTop);

// The ink (twips) of the count printed there; empty with no drawing target.
QRectF TupletNumberInk(long count, double x, double arcTop);

}  // namespace sonorel
