#pragma once
// The outlines of the glyphs that are not characters of a text-font slot:
// Emmentaler glyphs, texts of packaged fonts, vector shapes, and the boxed
// code number of a code without an entry. Outlines are built once per
// process and kept.
//
// An outline is in em of the glyph's font size, y growing downward, placed
// around the glyph's reference point (0, 0): its ink is centred horizontally
// in a box from -advance / 2 to +advance / 2.

#include <QPainterPath>
#include <QRectF>
#include <QStringList>

#include <string_view>

#include "render/emmentaler.h"
#include "render/glyph_table.h"

namespace sonorel {

// Text height of the music fonts, in em: a line of music-font text is this
// high, with the reference points of its glyphs at half that height.
inline constexpr double MusicLineHeightEm = 1.2;

struct GlyphShape {
    QPainterPath path;      // em, y down, reference point at (0, 0)
    double advance = 0;     // box width, em
    bool boxedCode = false; // the boxed code number: no entry, or its fonts are missing
};

// The font families of a text face, best first (the first one installed is used).
QStringList GlyphFaceFamilies(GlyphFace face);

// True when the code is drawn from a text-font slot (digits, the cross head,
// the small digits) rather than from an outline.
bool IsTextSlotGlyph(int code);

// The outline of a code; for a text-slot glyph an empty shape.
const GlyphShape& GlyphShapeOf(int code);

// The ink of a code's outline around its reference point and the width of
// its box, in twips at a size in points (twenty twips to the point).
struct GlyphExtent {
    QRectF ink;
    double advance = 0;
};
GlyphExtent GlyphExtentAt(int code, double points);

// A glyph of the music font by name, as the font has it (em, y down, its
// own origin); null when the font or the glyph is missing. Kept for the
// life of the process.
const OutlineGlyph* MusicGlyphOutline(std::string_view name);

}  // namespace sonorel
