#pragma once
// Drawing one glyph code at a size (points) around its reference point.
//
// Outline glyphs (music symbols, instrument marks, boxed numbers) come from
// the glyph shapes; the digits, the cross head and the small digits are
// characters of the note font (slot 3) and the grace-digit font (slot 9),
// whose reference point is the centre of the character's text box.
//
// Lengths are twips. `device` is the paint device the glyph is measured for
// (its resolution decides the hinting of text-font characters).

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>

class QPainter;
class QPaintDevice;

namespace sonorel {

// The text font of a text-slot glyph at a size; for other codes the default font.
QFont GlyphTextFont(int code, double sizePt);

// Width of the glyph's box.
double GlyphBoxWidth(int code, double sizePt, const QPaintDevice& device);
// The ink of the glyph around its reference point.
QRectF GlyphInkBox(int code, double sizePt, const QPaintDevice& device);

// Paints the glyph with its reference point at `reference` (device units;
// `unitsPerTwip` device units make one twip).
void PaintGlyph(QPainter& painter, int code, double sizePt, QPointF reference, double unitsPerTwip,
                const QColor& colour);

}  // namespace sonorel
