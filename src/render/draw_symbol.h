#pragma once
// Drawing one music glyph centred on a point.
//
// On the screen most glyphs are copied from the glyph cache onto the canvas
// (a bitwise AND); while printing every glyph is written as text in its
// font on the output device. The glyph is the current glyph code
// (GlyphCode, kept with the tool cursor's glyph).
//
// Offsets dx, dy move the glyph left and up by that many screen pixels
// (15 twips), except for the line glyph 81 (dx twips to the right, dy row
// steps down) and for the digits 34..43, the cross head 30 and the
// instrument marks from 1021, which are always centred on the point. Both
// offsets are 0 when DrawSymbol returns.

#include <QRectF>

namespace sonorel {

class Canvas;

// `dc` is the canvas that screen copies go to; column, row and line name the
// cell being drawn and are not used for drawing.
void DrawSymbol(Canvas& dc, double x, double y, long column, long row, long line, double& dx, double& dy);
// The same for a given glyph code.
void DrawGlyphCode(int code, Canvas& dc, double x, double y, double& dx, double& dy);

// A glyph of the music symbol font written as text at `points`, its box
// centred on (x, y), on the screen and on paper alike: for marks sized by a
// font slot of their own rather than by the note font (whose size the glyph
// cache follows). The canvas keeps the font it had.
void DrawSymbolCharacter(int code, Canvas& dc, double points, double x, double y);
// The width in twips of that glyph at `points` on the canvas.
double SymbolCharacterWidth(int code, Canvas& dc, double points);

// The ink of a glyph of the music symbol font as DrawGlyphCode draws it,
// twips around the point it is centred on: on the screen the box of its
// cached picture, on paper its outline.
QRectF DrawnGlyphInk(int code);

}  // namespace sonorel
