/*
 * Renders every glyph code from 34 to 242 once into a white RGB32 picture laid out as a grid of
 * square cells, and records for each code a pixel box centred on its cell's middle, so a redraw
 * can copy pixels instead of laying out glyphs. BuildGlyphCache derives the cell size from the
 * note font's size and sizes the picture by the score canvas's pixel ratio. It then paints each
 * code with PaintGlyph, clipped to its cell, and sizes the code's box from the ink that
 * GlyphInkBox measures. cacheSize and cellOf fix each code's size and cell, and rect() reads the
 * boxes back.
 */
#include "render/glyph_cache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/process_state.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/glyph_painter.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

// The last code, 242, lands in column 0 of row (242 - 42) / 20 + 1 = 11, inside the 16 rows.
constexpr int CellsPerRow = 20, CellRows = 16;

// The size a code is rendered at: the digits at the note font's size, the
// music symbols at 20/15 of it (the accidentals and dynamics 51..69 at
// 16/15), the small digits at the grace-digit font's size.
double cacheSize(int code)
{
    const ScoreHeader& h = scoreHeader();
    const double scale = layoutValues().fontScale;
    const double note = h.font(FontSlotNo::Note).size * scale;
    // With a 15 pt note font at scale 1, code 40 is drawn at 15 pt, code 60 at 16 pt and code 100
    // at 20 pt.
    if (code <= 43)
        return note;
    if (code >= 51 && code <= 69)
        return note * 16 / 15;
    if (code >= 235)
        return h.font(FontSlotNo::Slot9).size * scale;
    return note * 20 / 15;
}

// Cell column and row of a code.
QPoint cellOf(int code)
{
    // Codes 34 to 41 take columns 0 to 7 of row 0. Code 42 takes cell (0, 1) and code 63 takes
    // cell (1, 2).
    if (code <= 41)
        return {code - 34, 0};
    const int k = code - 42;
    return {k % CellsPerRow, k / CellsPerRow + 1};
}

}  // namespace

const GlyphCacheRect& GlyphCache::rect(long code) const
{
    static const GlyphCacheRect none;
    // Codes outside 34..242 get one shared all-zero box instead of an index past the array.
    return code >= firstCode && code <= lastCode ? rects[static_cast<std::size_t>(code)] : none;
}

GlyphCache& glyphCache()
{
    return processState<GlyphCache>();
}

double GlyphCacheSize(int code)
{
    return cacheSize(code);
}

void BuildGlyphCache(int)
{
    LoadLayoutMetrics();
    GlyphCache& cache = glyphCache();
    // The cell side is the note size times 80/15, rounded and at least 1, without the font scale;
    // a 15 pt note font gives 80 pixels.
    const int a = std::max(1, static_cast<int>(roundEven(scoreHeader().font(FontSlotNo::Note).size * 80 / 15)));
    const Canvas* screen = drawingTargets().Pic0;
    // Without a score canvas the ratio is 1; 80-pixel cells at ratio 2 make a 3200 x 2560 picture.
    const double ratio = screen ? screen->devicePixelRatio() : 1;
    const int width = static_cast<int>(std::lround(CellsPerRow * a * ratio));
    const int height = static_cast<int>(std::lround(CellRows * a * ratio));
    cache.cellSize = a;
    // The QImage only wraps `memory` without owning it, so it is dropped before the buffer may be
    // resized and moved. The buffer only grows, so a smaller zoom reuses it.
    cache.pic5 = QImage();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (cache.memory.size() < pixels)
        cache.memory.resize(pixels);
    cache.pic5 = QImage(reinterpret_cast<uchar*>(cache.memory.data()), width, height, width * 4,
                        QImage::Format_RGB32);
    // The ratio makes the painter work in logical pixels, which is what the cell coordinates below
    // are in.
    cache.pic5.setDevicePixelRatio(ratio);
    cache.pic5.setDotsPerMeterX(ScreenDotsPerMeter);
    cache.pic5.setDotsPerMeterY(ScreenDotsPerMeter);
    cache.pic5.fill(Qt::white);
    cache.rects.fill({});

    QPainter painter(&cache.pic5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int half = a / 2;
    for (int code = GlyphCache::firstCode; code <= GlyphCache::lastCode; ++code) {
        const QPoint cell = cellOf(code);
        const QRect cellBox(cell.x() * a, cell.y() * a, a, a);
        const QPoint reference = cellBox.topLeft() + QPoint(half, half);
        const double size = cacheSize(code);
        // Ink reaching past the cell is cut off rather than painted over a neighbour.
        painter.setClipRect(cellBox);
        PaintGlyph(painter, code, size, reference, 1 / ScreenTwipsPerPixel, Qt::black);

        // A box symmetric about the reference point that holds the ink.
        const QRectF ink = GlyphInkBox(code, size, cache.pic5);
        // The reach of the farther ink edge from the reference point, in pixels plus one, rounded
        // up and clamped to 1..half so the box stays in its cell; ink from -150 to 90 twips at 15
        // twips per pixel gives 11, a 22-pixel side.
        auto halfExtent = [&](double lo, double hi) {
            const double reach = std::max(-lo, hi) / ScreenTwipsPerPixel + 1;
            return std::clamp(static_cast<int>(std::ceil(reach)), 1, std::max(1, half));
        };
        const int hw = halfExtent(ink.left(), ink.right());
        const int hh = halfExtent(ink.top(), ink.bottom());
        GlyphCacheRect& r = cache.rects[static_cast<std::size_t>(code)];
        r.left = reference.x() - hw;
        r.top = reference.y() - hh;
        r.width = static_cast<float>(2 * hw);
        r.height = static_cast<float>(2 * hh);
    }
}

}  // namespace sonorel
