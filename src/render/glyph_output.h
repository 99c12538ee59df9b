#pragma once
// Drawing a glyph code through DrawSymbol from the cell, note and mark
// drawing: the glyph becomes the current glyph code (GlyphCode) and is drawn
// centred on (x, y) with the shifts dx, dy (see draw_symbol.h).

namespace sonorel {

class Canvas;

// The canvas DrawSymbol copies screen glyphs to: the score canvas, or the
// output device when there is none. Null when neither is set.
Canvas* SymbolCanvas();

// GlyphCode := code, then DrawSymbol at (x, y).
void DrawGlyphAt(int code, double x, double y, double dx = 0, double dy = 0);
// Draws a glyph centred on (x, y) without changing GlyphCode.
void DrawGlyphAside(int code, double x, double y);
// DrawSymbol with the current GlyphCode.
void DrawCurrentGlyph(double x, double y, double dx = 0, double dy = 0);
// Sets the tool-cursor offsets (pixels) the insert-cursor preview uses.
void SetGlyphOffsets(long x, long y);

}  // namespace sonorel
