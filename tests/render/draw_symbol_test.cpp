// DrawSymbol: which font and character stand behind a glyph code, the
// offsets of each kind of glyph, and the screen copies from the glyph cache.

#include <gtest/gtest.h>

#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/palette_glyphs.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "render/draw_symbol.h"
#include "render/drawing_defaults.h"
#include "render/glyph_cache.h"
#include "render/output_primitives.h"
#include "render/recording_canvas.h"

namespace sonorel {
namespace {

// Each test starts from the default drawing state. The screen recorder is Pic0 and the printer
// recorder is the output device, and the glyph cache is built after Pic0 is set. The final
// forget() clears the recorded operations, so the counts in draw() start from the test's own
// drawing.
class DrawSymbolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::SetUpDrawingDefaults();
        drawingTargets().Pic0 = &screen;
        drawingTargets().OutputDevice = &printer;
        BuildGlyphCache();
        RecalcDigitMetrics();
        screen.forget();
    }

    // DigitWidth is recomputed here because it differs between screen and paper, as the line glyph
    // test reads it in both modes. Both recorders are cleared so that back() in draw() is this
    // mode's operation.
    void printing(bool on)
    {
        drawingState().Printing = on ? 1 : 0;
        RecalcDigitMetrics();
        screen.forget();
        printer.forget();
    }

    // Draws a code at (3000, 4000) and returns the one operation it made.
    CanvasOp draw(int code, double dx = 0, double dy = 0)
    {
        // The screen is always the canvas passed in, but when printing the operation is recorded
        // on the printer, so the recorder to inspect follows the same Printing flag.
        RecordingCanvas& target = drawingState().Printing == 1 ? printer : screen;
        const std::size_t before = target.ops().size();
        // dx and dy are this helper's own copies, so the zeroing that DrawGlyphCode does to them
        // does not reach the caller.
        DrawGlyphCode(code, screen, 3000, 4000, dx, dy);
        // Every code checked here must produce exactly one canvas operation; otherwise back()
        // would not be the glyph under test.
        EXPECT_EQ(target.ops().size(), before + 1) << code;
        return target.ops().back();
    }

    RecordingCanvas screen;
    RecordingCanvas printer{2.4, true};
};

TEST_F(DrawSymbolTest, EachCodeRangeHasItsFontAndCharacter)
{
    // This test runs in printing mode so that every code becomes a text operation with a font, not
    // a copy from the cache.
    printing(true);
    struct Case {
        int code;
        const char* font;
        int character;
        double size;
    };
    // Note font 黑体 15, music font 20, grace-digit font 宋体 7 (all at zoom 1).
    for (const Case& c : {Case{34, "黑体", '0', 15}, Case{43, "黑体", '9', 15}, Case{30, "黑体", 'X', 15},
                          Case{51, "Qarsymw1", 51, 15 * 17.0 / 15}, Case{63, "Qarsymw1", 63, 17},
                          Case{64, "Qarsymw1", 64, 20 * 17.0 / 20}, Case{66, "Qarsymw1", 66, 17},
                          Case{70, "Qarsymw1", 70, 20}, Case{1020, "Qarsymw1", 1020, 20},
                          Case{235, "宋体", '0', 7}, Case{242, "宋体", '7', 7},
                          Case{1021, "Rezoror2", 34, 20}, Case{1240, "Rezoror2", 253, 20},
                          Case{1532, "Rezoror2", 545, 20}, Case{1533, "Doriziz3", 34, 20},
                          Case{1752, "Doriziz3", 253, 20}}) {
        // The table shows how the code picks the glyph. Codes 34 to 43 give '0' to '9' and code 30
        // gives 'X' in the note font. Music codes draw themselves, at 17 for 51 to 66 and at 20
        // for 70 and 1020. Codes 235 to 242 give '0' to '7' in the small font. From 1021 the
        // character is code minus 987 (1532 gives 545). From 1533 it is code minus 1499 (1752
        // gives 253).
        const CanvasOp op = draw(c.code);
        EXPECT_EQ(op.font.name, QString::fromUtf8(c.font)) << c.code;
        EXPECT_EQ(op.text.at(0).unicode(), c.character) << c.code;
        EXPECT_DOUBLE_EQ(op.font.size, c.size) << c.code;
    }
}

TEST_F(DrawSymbolTest, CharactersAreCentredOnThePointUnlessShifted)
{
    printing(true);
    for (int code : {39, 53, 70, 236, 1100}) {
        // The operation's position is its top-left corner, so adding half the printer's measured
        // width and height must give back the requested point.
        const CanvasOp op = draw(code);
        const double w = printer.textWidth(op.text), h = printer.textHeight(op.text);
        EXPECT_NEAR(op.at[0] + w / 2, 3000, 1e-6) << code;
        EXPECT_NEAR(op.at[1] + h / 2, 4000, 1e-6) << code;
    }
    // Offsets are screen pixels moving the glyph left and up, except for
    // the digits, the cross head and the instrument marks.
    for (int code : {53, 70, 236}) {
        const CanvasOp plain = draw(code);
        const CanvasOp moved = draw(code, 8, -2);
        // Eight screen pixels make 120 twips, so one pixel is 15 twips. A dy of -2 moves the glyph
        // 30 twips down, which is why plain minus moved is -30.
        EXPECT_NEAR(plain.at[0] - moved.at[0], 120, 1e-6) << code;
        EXPECT_NEAR(plain.at[1] - moved.at[1], -30, 1e-6) << code;
    }
    // The unmoved list covers the two digits 34 and 41, the cross head 30, and two codes from the
    // two high fonts, 1021 and 1600.
    for (int code : {34, 41, 30, 1021, 1600})
        EXPECT_EQ(draw(code, 5, 5).at, draw(code).at) << code;
}

TEST_F(DrawSymbolTest, OnScreenMostGlyphsAreCopiedFromTheCache)
{
    // The on-screen copy reads its source box from the cache. The code is drawn without printing,
    // since SetUp leaves the screen mode on.
    const GlyphCacheRect& r = glyphCache().rect(52);
    const CanvasOp plain = draw(52);
    ASSERT_EQ(plain.kind, CanvasOp::Kind::Blit);
    // For a blit, at holds the source left in [0] and its width in [2], and the screen destination
    // in [4] and [5].
    EXPECT_EQ(plain.at[0], r.left);
    EXPECT_EQ(plain.at[2], r.width);
    // 3000 twips at 15 per pixel is pixel 200. The box is then centred on that pixel and rounded
    // with roundEven.
    EXPECT_EQ(plain.at[4], roundEven(3000 / 15.0 - r.width / 2));
    EXPECT_EQ(plain.at[5], roundEven(4000 / 15.0 - r.height / 2));
    const CanvasOp moved = draw(52, 8, 0);
    EXPECT_EQ(plain.at[4] - moved.at[4], 8);  // 8 pixels (120 twips) left
    // A digit ignores its offsets on the screen too.
    EXPECT_EQ(draw(37, 5, 0).at, draw(37).at);
    // The cross head and the instrument marks are written as text on the canvas.
    EXPECT_EQ(draw(30).kind, CanvasOp::Kind::Char);
    EXPECT_EQ(draw(1021).kind, CanvasOp::Kind::Char);
}

TEST_F(DrawSymbolTest, CodesTheCacheDoesNotHoldAreWrittenOnTheCanvas)
{
    // These codes lie outside the cached range of 34 to 242, or are music codes the cache holds no
    // box for. Even on screen they are written as text in the music font.
    for (int code : {12, 243, 500, 1020}) {
        const CanvasOp op = draw(code);
        EXPECT_NE(op.kind, CanvasOp::Kind::Blit) << code;
        EXPECT_EQ(op.font.name, QStringLiteral("Qarsymw1")) << code;
    }
}

TEST_F(DrawSymbolTest, GlyphEightyOneIsALineOfDigitWidth)
{
    for (bool onPaper : {false, true}) {
        // The line is checked on screen and on paper, because DigitWidth is recomputed for each
        // mode.
        printing(onPaper);
        const long w = drawingTargets().DigitWidth;
        ASSERT_GT(w, 0);
        CanvasOp op = draw(81, 360, 0);
        ASSERT_EQ(op.kind, CanvasOp::Kind::PenLine);
        // The line runs half a digit width either side of its centre, so its length is 2 * (w /
        // 2.0).
        EXPECT_DOUBLE_EQ(op.at[2] - op.at[0], 2 * (w / 2.0));
        // Unlike other glyphs, here dx is added straight to x in the drawing's own units, with no
        // pixel scaling and no sign flip: 360 moves the centre from 3000 to 3360.
        EXPECT_DOUBLE_EQ((op.at[0] + op.at[2]) / 2, 3000 + 360);
        EXPECT_DOUBLE_EQ(op.at[1], 4000);
        op = draw(81, 0, 2);  // dy counts row steps down
        EXPECT_DOUBLE_EQ(op.at[1], 4000 + 2 * layoutMetrics().RowStep);
        // The line is horizontal, because both ends get the same row-shifted y.
        EXPECT_DOUBLE_EQ(op.at[3], op.at[1]);
    }
}

TEST_F(DrawSymbolTest, OffsetsAreZeroAfterEveryCall)
{
    for (bool onPaper : {false, true}) {
        printing(onPaper);
        for (int code : {81, 34, 30, 52, 93, 236, 500, 1021, 1533}) {
            // The offsets are passed by reference. Every kind of code, in both modes, must leave
            // them at zero, so a caller's offsets never carry over to the next glyph.
            double dx = 7, dy = -3;
            DrawGlyphCode(code, screen, 3000, 4000, dx, dy);
            EXPECT_EQ(dx, 0) << code;
            EXPECT_EQ(dy, 0) << code;
        }
    }
}

TEST_F(DrawSymbolTest, DrawsTheCurrentGlyphCode)
{
    printing(true);
    // DrawSymbol takes its code from the cursor glyph rather than from an argument, and must leave
    // that code unchanged.
    cursorGlyph().code = 56;
    double dx = 5, dy = 4;
    DrawSymbol(screen, 3000, 4000, 10, 19, 0, dx, dy);
    ASSERT_EQ(printer.ops().size(), 1u);
    EXPECT_EQ(printer.ops()[0].text.at(0).unicode(), 56);
    EXPECT_EQ(cursorGlyph().code, 56);
}

TEST_F(DrawSymbolTest, BoldDigitsFollowTheNoteFontAndEndNotBold)
{
    printing(true);
    // Font 3 of the score header is set bold. Digit 38 must come out bold, the printer must be
    // left with a non-bold font afterwards, and music glyph 51 must stay non-bold.
    scoreHeader().font(3).bold = 1;
    const CanvasOp op = draw(38);
    EXPECT_TRUE(op.font.bold);
    EXPECT_FALSE(printer.font().bold);
    EXPECT_FALSE(draw(51).font.bold);
}

}  // namespace
}  // namespace sonorel
