#pragma once
// Set-up shared by the redraw tests: the drawing defaults of a fresh score,
// the message texts, line maps that show every line, and helpers that load
// a fixture score and say which glyphs a recording canvas received.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "model/layout_metrics.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "render/drawing_defaults.h"
#include "render/glyph_cache.h"
#include "render/output_primitives.h"
#include "render/recording_canvas.h"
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

inline std::vector<DrawnGlyph> GlyphsDrawn(const RecordingCanvas& c)
{
    std::vector<DrawnGlyph> out;
    const GlyphCache& cache = glyphCache();
    for (const CanvasOp& op : c.ops(CanvasOp::Kind::Blit)) {
        int code = -1;
        for (int k = GlyphCache::firstCode; k <= GlyphCache::lastCode; ++k) {
            const GlyphCacheRect& r = cache.rect(k);
            if (r.width > 0 && r.left == op.at[0] && r.top == op.at[1]) {
                code = k;
                break;
            }
        }
        out.push_back({code, (op.at[4] + op.at[2] / 2) * 15, (op.at[5] + op.at[3] / 2) * 15});
    }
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

// The texts printed, in order.
inline std::vector<CanvasOp> TextsPrinted(const RecordingCanvas& c)
{
    return c.ops(CanvasOp::Kind::Text);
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
