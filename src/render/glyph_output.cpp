/*
 * Sends glyph drawing to the score canvas, or to the output device when there is none. Most calls
 * go through DrawSymbol, and some first set the shared cursor glyph's code or offsets.
 */
#include "render/glyph_output.h"

#include "model/palette_glyphs.h"
#include "render/draw_symbol.h"
#include "render/output_primitives.h"

namespace sonorel {

Canvas* SymbolCanvas()
{
    const DrawingTargets& t = drawingTargets();
    return t.Pic0 ? t.Pic0 : t.OutputDevice;
}

void DrawGlyphAt(int code, double x, double y, double dx, double dy)
{
    // The code stays set, so later DrawCurrentGlyph calls draw it too.
    cursorGlyph().code = code;
    DrawCurrentGlyph(x, y, dx, dy);
}

void DrawGlyphAside(int code, double x, double y)
{
    // The shifts passed here are always zero.
    double dx = 0, dy = 0;
    if (Canvas* dc = SymbolCanvas())
        DrawGlyphCode(code, *dc, x, y, dx, dy);
}

void DrawCurrentGlyph(double x, double y, double dx, double dy)
{
    if (Canvas* dc = SymbolCanvas())
        DrawSymbol(*dc, x, y, 0, 0, 0, dx, dy);
}

void SetGlyphOffsets(long x, long y)
{
    CursorGlyph& g = cursorGlyph();
    g.offsetX = x;
    g.offsetY = y;
}

}  // namespace sonorel
