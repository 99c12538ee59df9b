#pragma once
// Set-up shared by the redraw tests: the drawing defaults of a fresh score,
// the message texts, line maps that show every line, and helpers that load
// a fixture score and say which glyphs and inks a recording canvas received.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "marks/mark_pass.h"
#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "render/char_metrics.h"
#include "render/drawing_defaults.h"
#include "render/glyph_cache.h"
#include "render/glyph_painter.h"
#include "render/key_text.h"
#include "render/music_font.h"
#include "render/output_primitives.h"
#include "render/recording_canvas.h"
#include "render/redraw_pass.h"
#include "support/test_env.h"
#include "uitext/messages.h"

namespace sonorel::test {

// Every line shown, display position p = grid line p (what the editing
// layer's BuildLineMaps gives when no line is hidden).
// Rows of a picture holding any dark pixel.
inline int InkedRows(const QImage& image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) < 128) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

inline void ShowEveryLine()
{
    ScoreTables& t = tables();
    t.lineMap[-1] = -1;
    const long last = std::min<long long>(settings().whole(S::lastLineIndex) + 18, 1999);
    for (long p = 0; p <= last; ++p) {
        t.lineMap[p] = static_cast<std::int32_t>(p);
        t.lineMap2[p] = static_cast<std::int32_t>(p);
    }
}

// A glyph drawn on the screen: its code (found by its glyph-cache box) and
// the centre it was copied to, in twips.
struct DrawnGlyph {
    int code;
    double x, y;
};

// The code whose glyph-cache box a copy took; -1 for none.
inline int CachedCodeOf(const CanvasOp& blit)
{
    const GlyphCache& cache = glyphCache();
    for (int k = GlyphCache::firstCode; k <= GlyphCache::lastCode; ++k) {
        const GlyphCacheRect& r = cache.rect(k);
        if (r.width > 0 && r.left == blit.at[0] && r.top == blit.at[1])
            return k;
    }
    return -1;
}

inline std::vector<DrawnGlyph> GlyphsDrawn(const RecordingCanvas& c)
{
    std::vector<DrawnGlyph> out;
    for (const CanvasOp& op : c.ops(CanvasOp::Kind::Blit))
        out.push_back({CachedCodeOf(op), (op.at[4] + op.at[2] / 2) * 15, (op.at[5] + op.at[3] / 2) * 15});
    return out;
}

inline std::vector<DrawnGlyph> GlyphsOf(const RecordingCanvas& c, int code)
{
    std::vector<DrawnGlyph> out;
    for (const DrawnGlyph& g : GlyphsDrawn(c))
        if (g.code == code)
            out.push_back(g);
    return out;
}

// Glyphs written as characters of the music symbol font (marks sized by a
// font slot of their own): the Char operations of that code.
inline std::vector<CanvasOp> SymbolCharacters(const RecordingCanvas& c, int code)
{
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : c.ops(CanvasOp::Kind::Char))
        if (op.text == QString(QChar(code)) && op.font.name == QLatin1String(MusicSymbolFontName))
            out.push_back(op);
    return out;
}

// The ink of a character of a music font written with its box's top left
// corner at (x, y): the glyph's outline around the middle of its box.
inline QRectF MusicCharacterInk(const CanvasOp& op)
{
    static const QImage device(1, 1, QImage::Format_RGB32);
    const int code = MusicGlyphCode(op.font.name, op.text[0].unicode());
    const double size = op.font.size;
    const QPointF reference(op.at[0] + GlyphBoxWidth(code, size, device) / 2, op.at[1] + MusicTextHeight(size) / 2);
    return GlyphInkBox(code, size, device).translated(reference);
}

// A piece of ink a recording canvas received: a glyph copied from the glyph
// cache (the dark pixels of the box it took), a character of the music
// font (its outline) or a text (its ink), or a filled circle.
struct DrawnInk {
    int code;      // the glyph code; 0 for a text, -1 for a circle
    QString text;  // a text's characters
    QString font;  // a text's font
    QRectF box;    // twips
};

inline std::vector<DrawnInk> InksDrawn(const RecordingCanvas& c)
{
    std::vector<DrawnInk> out;
    const QImage& cache = glyphCache().pic5;
    for (const CanvasOp& op : c.ops()) {
        switch (op.kind) {
        case CanvasOp::Kind::Blit: {
            QRectF dark;
            for (int y = 0; y < static_cast<int>(op.at[3]); ++y)
                for (int x = 0; x < static_cast<int>(op.at[2]); ++x)
                    if (qGray(cache.pixel(static_cast<int>(op.at[0]) + x, static_cast<int>(op.at[1]) + y)) < 160)
                        dark |= QRectF(op.at[4] + x, op.at[5] + y, 1, 1);
            const QRectF box(dark.left() * 15, dark.top() * 15, dark.width() * 15, dark.height() * 15);
            out.push_back({CachedCodeOf(op), {}, {}, box});
            break;
        }
        case CanvasOp::Kind::Char:
        case CanvasOp::Kind::Text:
            if (op.text.trimmed().isEmpty())
                break;
            if (IsMusicFontName(op.font.name))
                out.push_back({MusicGlyphCode(op.font.name, op.text[0].unicode()), op.text, op.font.name,
                               MusicCharacterInk(op)});
            else
                out.push_back({0, op.text, op.font.name,
                               MeasureTextInk(op.font.name, op.font.size, op.text).ink.translated(op.at[0], op.at[1])});
            break;
        case CanvasOp::Kind::Circle:
            if (op.filled)
                out.push_back(
                    {-1, {}, {}, QRectF(op.at[0] - op.at[2], op.at[1] - op.at[2], 2 * op.at[2], 2 * op.at[2])});
            break;
        default:
            break;
        }
    }
    return out;
}

// The texts printed, in order.
inline std::vector<CanvasOp> TextsPrinted(const RecordingCanvas& c)
{
    return c.ops(CanvasOp::Kind::Text);
}

// The drawing state for the score's first `lines` lines (all of them when
// none are given) drawn onto `target`: as the screen, or on paper as one page
// as tall as the score.
inline void UsePageState(Canvas& target, bool paper, int lines = 0)
{
    if (lines <= 0)
        lines = static_cast<int>(settings().whole(S::lastLineIndex)) + 1;
    drawingState().VisibleLines = lines;
    if (paper) {
        drawingTargets().OutputDevice = &target;
        drawingState().Printing = 1;
        drawingState().PageSize = {12150, 60000};
        drawingState().PageTable[0] = {0, lines, lines};
        drawingState().CurrentPage = 0;
    } else {
        drawingTargets().Pic0 = &target;
    }
}

// The drawing targets as the screen, `screen`, again.
inline void UseScreenState(Canvas& screen)
{
    drawingState().Printing = 0;
    drawingTargets().OutputDevice = nullptr;
    drawingTargets().Pic0 = &screen;
}

// The score's first `lines` lines (all of them when none are given) drawn
// by the redraw onto `target`: as the screen, or on paper as one page as tall
// as the score; the drawing targets are `screen` again afterwards.
inline void DrawScoreOn(Canvas& target, bool paper, Canvas& screen, int lines = 0)
{
    UsePageState(target, paper, lines);
    RedrawScore();
    EndMarkPass();
    UseScreenState(screen);
}

// How many times the score's pages show the key text of `keyCode`, drawn
// as the screen draws the score or on paper.
inline int KeyTextsDrawn(int keyCode, bool paper = false)
{
    SetMessageTexts();
    SetUpDrawingDefaults();
    BuildGlyphCache();
    CalcLineExtents();
    RecordingCanvas page, screen;
    DrawScoreOn(page, paper, screen);
    drawingTargets().Pic0 = nullptr;
    const QString text = KeyTextOf(keyCode).text;
    return static_cast<int>(
        std::ranges::count_if(TextsPrinted(page), [&](const CanvasOp& op) { return op.text == text; }));
}

class RedrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageTexts();
        SetUpDrawingDefaults();
        startupServices().buildLineMaps = ShowEveryLine;
        for (int v = 0; v <= 32; ++v)
            tables().setNotationKind(v, 1);  // numbered voices
        ResetScoreDefaults();
        BuildGlyphCache();
        drawingTargets().Pic0 = &canvas;
    }
    void TearDown() override
    {
        drawingTargets().Pic0 = nullptr;
        drawingTargets().OutputDevice = nullptr;
    }

    // Reads a fixture of tests/data into the score.
    void load(const std::string& name)
    {
        ResetScoreDefaults();
        const ScoreFileResult r = LoadScoreFile(dataPath(name));
        ASSERT_TRUE(r.ok) << r.reason;
        ShowEveryLine();
        CalcLineExtents();
        BuildGlyphCache();
    }

    RecordingCanvas canvas;
};

}  // namespace sonorel::test
