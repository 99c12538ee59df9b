#pragma once
// The glyphs of the palette symbols, and the glyph of the current tool's
// mouse cursor. Palette tables are indexed by symbol code - 900 (so by the
// key number N of button "aN" for symbol 900 + N): the x and y offsets in
// twips and the glyph code that the drawing uses for that symbol.

#include "model/bounded_array.h"

namespace sonorel {

struct PaletteGlyphs {
    static constexpr int codeBase = 900;
    BoundedArray<long, 0, 2000> offsetX;  // PaletteGlyphOffsetX
    BoundedArray<long, 0, 2000> offsetY;  // PaletteGlyphOffsetY
    BoundedArray<long, 0, 2000> code;     // PaletteGlyphCode
};

PaletteGlyphs& paletteGlyphs();

// The start-up entries (symbols 973..977 and 1001..1020).
void FillPaletteGlyphs();

// The glyph drawn as the current tool's mouse cursor and its offset from the
// pointer, in pixels.
struct CursorGlyph {
    long code = 37;  // the note tool of degree 3 at start-up
    long offsetX = 0;
    long offsetY = 0;
};

CursorGlyph& cursorGlyph();

}  // namespace sonorel
