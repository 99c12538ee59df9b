#pragma once
// The score drawn on recording canvases, on the screen or on a page, and
// the ink of what the canvases received, for the tests that check that
// marks keep clear of one another.

#include <QImage>
#include <string>
#include <vector>

#include "marks/mark_test_support.h"
#include "render/char_metrics.h"
#include "render/glyph_painter.h"
#include "render/music_font.h"

namespace sonorel::test {

// The score's first `lines` lines drawn on `screen`, or on `page` (made
// afresh) as one page as tall as the score; the canvas drawn on.
inline const RecordingCanvas& DrawRecorded(bool paper, int lines, RecordingCanvas& screen, RecordingCanvas& page)
{
    screen.forget();
    page = RecordingCanvas(2.4, true);
    if (paper)
        DrawScoreOn(page, true, screen, lines);
    else
        DrawScoreOn(screen, false, screen, lines);
    return paper ? page : screen;
}

// The ink of a text the canvas received (twips).
inline QRectF TextInk(const CanvasOp& op)
{
    return MeasureTextInk(op.font.name, op.font.size, op.text).ink.translated(op.at[0], op.at[1]);
}

// The box of a glyph copied from the glyph cache onto the screen.
inline QRectF CachedGlyphBox(const DrawnGlyph& g)
{
    const GlyphCacheRect& r = glyphCache().rect(g.code);
    return QRectF(g.x - r.width * 7.5, g.y - r.height * 7.5, r.width * 15, r.height * 15);
}

// A piece of ink, the part of the drawing it belongs to and what it is.
struct PartInk {
    std::string part;
    QRectF box;  // twips
    std::string what;
};

inline std::size_t CountOf(const std::vector<PartInk>& inks, const std::string& part)
{
    std::size_t n = 0;
    for (const PartInk& i : inks)
        n += i.part == part ? 1 : 0;
    return n;
}

// No two inks of different parts come within `clearance` of each other.
inline void ExpectInksClear(const std::vector<PartInk>& inks, double clearance, const std::string& where)
{
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t j = i + 1; j < inks.size(); ++j) {
            const PartInk& a = inks[i];
            const PartInk& b = inks[j];
            if (a.part == b.part)
                continue;  // a key signature's signs, a chord's heads stand close
            const QRectF grown = a.box.adjusted(-clearance, -clearance, clearance, clearance);
            EXPECT_FALSE(grown.intersects(b.box))
                << where << ": " << a.part << " (" << a.what << ") at " << a.box.left() << ".." << a.box.right()
                << ", " << a.box.top() << ".." << a.box.bottom() << " touches " << b.part << " (" << b.what
                << ") at " << b.box.left() << ".." << b.box.right() << ", " << b.box.top() << ".."
                << b.box.bottom();
        }
}

}  // namespace sonorel::test
