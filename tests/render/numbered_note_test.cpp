// Numbered notes on a recording canvas: the digit, accidental, dots,
// underlines and dashes of one note cell, by note row and duration.

#include <gtest/gtest.h>

#include "model/layout_coordinates.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/cell_drawing.h"
#include "render/glyph_table.h"
#include "render/numbered_note.h"
#include "render/redraw_state.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

// penLines fills a Line from op.at[0], op.at[2] and op.at[1], keeping start x, end x and the first
// y only, so the tests check where a line runs and how low it is, not whether it is level.
struct Line {
    double x1, x2, y;
};

std::vector<Line> penLines(const RecordingCanvas& c)
{
    std::vector<Line> out;
    for (const CanvasOp& op : c.ops(CanvasOp::Kind::PenLine))
        out.push_back({op.at[0], op.at[2], op.at[1]});
    return out;
}

// Each test shows every line, recomputes the digit metrics, stores the column and row steps as
// whole twips through roundEven, and clears the recording canvas so only what the test draws is
// recorded.
class NumberedNote : public test::RedrawTest {
protected:
    void SetUp() override
    {
        test::RedrawTest::SetUp();
        test::ShowEveryLine();
        RecalcDigitMetrics();
        redrawState().ColumnStepTwips = static_cast<long>(roundEven(GetColumnStep()));
        redrawState().RowStepTwips = static_cast<long>(roundEven(GetRowStep()));
        canvas.forget();
    }

    // Writes a numbered-note cell in bar 0: degree 0 sets the rest bit, any other degree its
    // degree bit, and duration, dots and accidental are stored as given; it also increments the
    // 符号类别 field of the same column's Row::Counter cell.
    ScoreCell& note(int column, int row, int degree, int duration, int dots = 0, int accidental = 0)
    {
        ScoreCell& c = grid().at(column, row, 0);
        c.符号类别 = Sym::JianpuNote;
        c.音符头 = static_cast<std::uint8_t>(degree == 0 ? RestBit : degreeBit(degree));
        c.增减时线 = static_cast<std::uint8_t>(duration);
        c.附点音符 = static_cast<std::uint8_t>(dots);
        c.升降记号 = static_cast<std::int16_t>(accidental);
        grid().at(column, Row::Counter, 0).符号类别 += 1;
        return c;
    }

    void draw(int column, int row)
    {
        // Goes through DrawCell, the general cell drawing, at the column's x and the row's top y
        // in bar 0, not through the numbered-note drawer directly.
        DrawCell(CellPlace{ColumnToX(column, 0), static_cast<double>(LineTopY(row, 0)), 0, column, row, 0});
    }

    double x(int column) const { return ColumnToX(column, 0); }
    double y(int row) const { return static_cast<double>(LineTopY(row, 0)); }
    // half and digitWidth read the digit metrics that RecalcDigitMetrics left in drawingTargets;
    // underline heights are checked in units of half.
    double half() const { return static_cast<double>(drawingTargets().DigitHalfHeight); }
    double digitWidth() const { return static_cast<double>(drawingTargets().DigitWidth); }
};

TEST_F(NumberedNote, CellsOffTheNoteRowsDrawNothing)
{
    // Row 20 is off the note rows, so even a full note (degree 3, duration 24, one dot, an
    // accidental) records no operation at all.
    note(6, 20, 3, 24, 1, 1);
    draw(6, 20);
    EXPECT_TRUE(canvas.ops().empty());
}

TEST_F(NumberedNote, ChordNoteGetsDigitAccidentalAndDotButNoDurationMarks)
{
    // On chord row 17 the digit is at the cell, the sharp a column step divided by 1.5 to its
    // left, the dot at column 7, and no underline is drawn even for duration 24.
    note(6, 17, 3, 24, 1, Accidental::Sharp);
    draw(6, 17);
    const auto digits = test::GlyphsOf(canvas, Glyph::Digit0 + 3);
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_NEAR(digits[0].x, x(6), 15);
    EXPECT_NEAR(digits[0].y, y(17), 15);
    const auto sharp = test::GlyphsOf(canvas, Glyph::Sharp);
    ASSERT_EQ(sharp.size(), 1u);
    EXPECT_NEAR(sharp[0].x, x(6) - redrawState().ColumnStepTwips / 1.5, 15);
    const auto dot = test::GlyphsOf(canvas, Glyph::AugmentationDot);
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_NEAR(dot[0].x, x(7), 15);
    EXPECT_TRUE(penLines(canvas).empty());
}

// Duration 24 with one dot: the single underline is centred on column 7 under the dot, one digit
// width long, 0.9 half-heights below the digit centre.
TEST_F(NumberedNote, DottedEighthHasItsUnderlineUnderTheDot)
{
    note(6, Row::Main, 5, 24, 1);
    draw(6, Row::Main);
    const auto lines = penLines(canvas);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR((lines[0].x1 + lines[0].x2) / 2, x(7), 1);
    EXPECT_NEAR(lines[0].x2 - lines[0].x1, digitWidth(), 1);
    EXPECT_NEAR(lines[0].y, y(Row::Main) + 0.9 * half(), 1);
}

TEST_F(NumberedNote, UnderlinesStackByDuration)
{
    struct Case {
        int duration;
        std::vector<double> levels;  // half digit heights below the digit's centre
    };
    for (const Case& c : {Case{24, {0.9}}, Case{48, {0.9, 1.2}}, Case{96, {0.9, 1.2, 1.5}},
                          Case{192, {0.9, 1.2, 1.5, 1.8}}, Case{12, {}}}) {
        SCOPED_TRACE(c.duration);
        canvas.forget();
        note(6, Row::Main, 2, c.duration);
        draw(6, Row::Main);
        const auto lines = penLines(canvas);
        ASSERT_EQ(lines.size(), c.levels.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR((lines[i].x1 + lines[i].x2) / 2, x(6), 1);
            EXPECT_NEAR(lines[i].y, y(Row::Main) + c.levels[i] * half(), 1);
        }
    }
}

TEST_F(NumberedNote, DashesFollowAtTheDashSpacing)
{
    struct Case {
        int duration;
        float spacing;
        std::vector<double> offsets;  // twips right of the digit
    };
    // Offsets are in twips right of the digit: spacing 0 puts dashes 360 apart, -1 halves that to
    // 180 and 1 widens it to 540; durations 6, 4 and 3 give one, two and three dashes at the row's
    // y.
    for (const Case& c : {Case{6, 0, {360}}, Case{6, -1, {180}}, Case{4, 0, {360, 720}},
                          Case{3, 0, {360, 720, 1080}}, Case{3, 1, {540, 1080, 1620}}}) {
        SCOPED_TRACE(c.duration);
        canvas.forget();
        settings()[S::dashSpacing] = c.spacing;
        note(6, Row::Main, 1, c.duration);
        draw(6, Row::Main);
        const auto lines = penLines(canvas);
        ASSERT_EQ(lines.size(), c.offsets.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR((lines[i].x1 + lines[i].x2) / 2, x(6) + c.offsets[i], 1);
            EXPECT_NEAR(lines[i].y, y(Row::Main), 1);
        }
    }
}

TEST_F(NumberedNote, PercussionVoicesShowCrossHeadsByStyle)
{
    // With voice 0 marked as percussion, style 0 draws the note as the character X in place of its
    // digit and style 1 keeps the digit; the rest in column 8 stays digit 0 under both styles.
    settings().voicePercussion(0) = 1;
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        settings().voiceStyle(0) = static_cast<float>(style);
        canvas.forget();
        note(6, Row::Main, 5, 12);
        note(8, Row::Main, 0, 12);
        draw(6, Row::Main);
        draw(8, Row::Main);
        const auto texts = canvas.ops(CanvasOp::Kind::Char);
        const bool cross = !texts.empty() && texts[0].text == QStringLiteral("X");
        EXPECT_EQ(cross, style == 0);
        EXPECT_EQ(test::GlyphsOf(canvas, Glyph::Digit0 + 5).size(), style == 0 ? 0u : 1u);
        EXPECT_EQ(test::GlyphsOf(canvas, Glyph::Digit0).size(), 1u);  // the rest
    }
}

TEST_F(NumberedNote, QuarterEndingAGroupDrawsNoJoiningLines)
{
    // Column 4 carries 共组合标 1 and column 6 carries 3; drawing only the quarter at column 6 records
    // no pen line.
    note(4, Row::Main, 1, 24).共组合标 = 1;
    note(6, Row::Main, 2, 12).共组合标 = 3;
    draw(6, Row::Main);
    EXPECT_TRUE(penLines(canvas).empty());
}

TEST_F(NumberedNote, AugmentationDotMovesTheCallersX)
{
    // DrawJianpuCell takes x by reference and moves it one column per dot, so two dots carry it
    // from column 6 to column 8 and draw two dot glyphs.
    note(6, Row::Main, 3, 12, 2);
    double nx = x(6);
    DrawJianpuCell(nx, y(Row::Main), 0, 6, Row::Main, 0);
    EXPECT_DOUBLE_EQ(nx, x(8));
    EXPECT_EQ(test::GlyphsOf(canvas, Glyph::AugmentationDot).size(), 2u);
}

}  // namespace
}  // namespace sonorel
