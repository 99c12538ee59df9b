#pragma once
// The glyph cache: the note digits, the music symbols 42..234 and the small
// digits rendered once per zoom or font change into one picture, so that a
// screen redraw copies boxes of pixels instead of laying out glyphs.
//
// The picture is a grid of 20 x 16 square cells of GlyphCellSize pixels
// (NoteFontSize x 80 / 15): the digits 34..41 fill cells 0..7 of row 0;
// from code 42 on, code c lies in cell (c - 42) mod 20 of row
// (c - 42) / 20 + 1. Each glyph's reference point is the middle of its cell
// and its box (GlyphCacheRect) is centred there, so a box copied centred on
// a point puts the glyph's reference point on that point.

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

namespace sonorel {

struct GlyphCacheRect {
    long left = 0;     // pixels in the picture
    long top = 0;
    float width = 0;   // pixels
    float height = 0;
};

struct GlyphCache {
    static constexpr int firstCode = 34, lastCode = 242;
    int cellSize = 0;  // GlyphCellSize
    // The picture, in logical pixels at the score canvas's pixel ratio. Its
    // memory is kept from build to build (a zoom change would otherwise pay
    // for fresh memory every time), so the picture is valid until the next
    // build: copy it to keep it longer.
    QImage pic5;
    std::vector<std::uint32_t> memory;
    std::array<GlyphCacheRect, lastCode + 1> rects{};

    // The box of a code; an all-zero box for codes without an image.
    const GlyphCacheRect& rect(long code) const;
};

GlyphCache& glyphCache();

// The size in points a code is rendered at in the cache.
double GlyphCacheSize(int code);

// Renders the cache for the current font slots, zoom and font scale. The
// argument is not used. Call it after every change of those and before the
// next screen redraw.
void BuildGlyphCache(int unused = 0);

}  // namespace sonorel
