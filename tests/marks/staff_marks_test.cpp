// Marks at the start of score lines and on the page: staff key signatures,
// clefs and the first system's metre, line labels, dotted octave lines, and
// the screen's line numbers and guides.

#include <algorithm>

#include "marks/column_marks.h"
#include "marks/line_labels.h"
#include "marks/mark_test_support.h"
#include "marks/staff_key_signature.h"
#include "model/key_clef.h"
#include "render/glyph_cache.h"
#include "render/glyph_table.h"
#include "render/qb_colours.h"

namespace sonorel {
namespace {

// Tests the marks drawn at line starts and on the page: staff key signatures, clefs with the first
// system's metre, clefs on paper, line labels, dotted octave lines, and the screen's line numbers
// and guides. Each test draws onto the recording canvas of MarkDrawingTest and reads back the
// recorded ops. accidentals() turns every recorded text op into its glyph, its x and a fractional
// row counted from row 25 of line d. It does this by setting the op's font and adding half the
// height of a flat glyph to the op's y.
class StaffMarks : public test::MarkDrawingTest {
protected:
    struct Accidental {
        int glyph;
        double x, row;
    };
    std::vector<Accidental> accidentals(long d = 0)
    {
        std::vector<Accidental> out;
        for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Text)) {
            canvas.setFontName(op.font.name);
            canvas.setFontSize(op.font.size);
            const double hh = canvas.textHeight(QString(QChar(Glyph::Flat))) / 2;
            // The row is (y + half height - y(25, d)) / rowStep() + 25, so a glyph centred on row
            // 19 reads back as 19.
            out.push_back({op.text[0].unicode(), op.at[0], (op.at[1] + hh - y(25, d)) / rowStep() + 25});
        }
        return out;
    }
};

TEST_F(StaffMarks, KeySignaturesStandOnTheRowsTheKeyAlters)
{
    struct Case {
        int clef, count;
        int glyph;
        std::vector<double> rows;
    };
    const Case cases[] = {
        {ClefCode::Treble, 9, Glyph::Sharp, {19, 22, 18, 21, 24, 20, 23}},
        {ClefCode::Treble, -8, Glyph::Flat, {23, 20, 24, 21, 25, 22, 26}},
        {ClefCode::Bass, 1, Glyph::Sharp, {21}},
        {ClefCode::Treble, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        canvas.forget();
        DrawStaffKeySignature(c.clef, c.count, 3000, y(25));
        const auto got = accidentals();
        ASSERT_EQ(got.size(), c.rows.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].glyph, c.glyph);
            EXPECT_NEAR(got[k].row, c.rows[k], 0.02);
            if (k > 0) {
                EXPECT_EQ(got[k].x - got[k - 1].x, 90);
            }
        }
    }
    // At zoom 2, once grid and font zoom are applied, neighbouring accidentals step 180 units
    // apart instead of 90.
    ASSERT_TRUE(SetZoomScale(2));
    ApplyGridZoom();
    ApplyFontZoom();
    canvas.forget();
    DrawStaffKeySignature(ClefCode::Treble, 2, 3000, y(25));
    const auto zoomed = accidentals();
    ASSERT_EQ(zoomed.size(), 2u);
    EXPECT_EQ(zoomed[1].x - zoomed[0].x, 180);
}

TEST_F(StaffMarks, ClefsByCodeAndVoice)
{
    setVoices(2, {0, 1});
    struct Case {
        int clef;
        bool percussion;
        int glyph;
        bool keySignature;
        // clefRowShift is how many rows the clef moves the yy it is given. keySignature is false
        // for both percussion clefs.
        double clefRowShift;
    };
    const Case cases[] = {
        {ClefCode::Treble, false, Glyph::TrebleClef, true, 0},
        {ClefCode::Bass, false, Glyph::BassClef, true, 0},
        {ClefCode::Tenor, false, Glyph::CClef, true, 2},
        {ClefCode::CClef, false, Glyph::CClef, true, -2},
        {ClefCode::Percussion2, false, Glyph::PercussionClef2, false, 0},
        {ClefCode::Treble, true, Glyph::PercussionClef, false, 0},
    };
    const long d = 2;  // a line of the second system: no metre
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clef);
        // A percussion voice draws the percussion clef even when given the treble code.
        settings().voicePercussion(0) = c.percussion ? 1 : 0;
        canvas.forget();
        double yy = y(25, d);
        // The key count is 3, so non-percussion clefs should add three accidentals.
        DrawStaffClef(c.clef, 3, ColumnToX(grid().firstColumn(), d), yy, d);
        const auto clefs = test::GlyphsDrawn(canvas);
        ASSERT_EQ(clefs.size(), 1u);
        EXPECT_EQ(clefs[0].code, c.glyph);
        // yy is an in/out argument, moved by the clef's row shift times rowStep().
        EXPECT_EQ(yy, y(25, d) + c.clefRowShift * rowStep());
        EXPECT_NEAR(clefs[0].y, yy, 15);
        const auto keys = accidentals(d);
        EXPECT_EQ(keys.size(), c.keySignature ? 3u : 0u);
        if (c.keySignature) {  // on the clef's own rows, whatever the shift of its glyph
            EXPECT_NEAR(keys[0].row, 19 + ClefInfoFor(c.clef).keyRowOffset, 0.02);
        }
    }
}

TEST_F(StaffMarks, TheFirstSystemShowsItsMetreBesideTheClef)
{
    setVoices(2, {0, 1});
    settings()[S::beatsPerBar] = 3;
    settings()[S::beatUnit] = 8;
    double yy = y(25, 1);
    const double x0 = ColumnToX(grid().firstColumn(), 1);
    DrawStaffClef(ClefCode::Treble, 0, x0, yy, 1);
    // Here yy comes back moved to row 23.
    EXPECT_EQ(yy, y(23, 1));
    const auto t = canvas.ops(CanvasOp::Kind::Text);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, " 3");
    EXPECT_EQ(t[1].text, " 8");
    // At the end of the opening zone, or further right where the clef's ink
    // needs the room (the opening tests measure that).
    const double xm = x0 + ColumnWidth(1) - static_cast<double>(ColumnExtraWidth());
    EXPECT_GE(t[0].at[0], xm);
    EXPECT_EQ(t[1].at, (std::vector<double>{t[0].at[0], y(23, 1)}));
    EXPECT_LT(t[0].at[1], t[1].at[1]);
}

TEST_F(StaffMarks, OnPaperTheClefIsPrinted)
{
    setVoices(2, {0, 1});
    // The paper canvas becomes the output device with Printing set. The clef should reach only it,
    // as one Char op 75 units right of the line start.
    RecordingCanvas paper(2.4, true);
    drawingTargets().OutputDevice = &paper;
    drawingState().Printing = 1;
    drawingState().PageSize = {11906, 40000};
    drawingState().PageTable[0] = {0, 4, 4};
    double yy = y(25, 2);
    const double x0 = ColumnToX(grid().firstColumn(), 2);
    DrawStaffClef(ClefCode::Bass, 0, x0, yy, 2);
    drawingState().Printing = 0;
    EXPECT_TRUE(canvas.ops().empty());
    const auto chars = paper.ops(CanvasOp::Kind::Char);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].text, QString(QChar(Glyph::BassClef)));
    EXPECT_EQ(chars[0].at[0], x0 + 75);
}

TEST_F(StaffMarks, LabelsEndJustRightOfTheLineStart)
{
    setVoices(2);
    tables().instrumentMarks[0] = "长笛";
    tables().lines[0].label = "独奏";
    tables().lines[2].label = "齐奏";
    tables().instrumentMarks[1] = "";
    for (long line : {0, 2})
        DrawLineStartLabels(line, line);
    const auto t = canvas.ops(CanvasOp::Kind::Text);
    ASSERT_EQ(t.size(), 3u);
    const std::vector<std::pair<QString, long>> expected{{"长笛", 0}, {"独奏", 0}, {"齐奏", 2}};
    for (std::size_t k = 0; k < t.size(); ++k) {
        EXPECT_EQ(t[k].text, expected[k].first);
        canvas.setFontName(t[k].font.name);
        canvas.setFontSize(t[k].font.size);
        const long line = expected[k].second;
        // Each label's right edge lands 30 units right of its line's start, on row 22.
        EXPECT_DOUBLE_EQ(t[k].at[0] + canvas.textWidth(t[k].text), ColumnToX(grid().firstColumn(), line) + 30);
        EXPECT_EQ(t[k].at[1], y(22, line));
    }
}

TEST_F(StaffMarks, AnOctaveLineIsDottedToTheNextOctaveLineMark)
{
    put(5, 16, 1, Sym::OctaveLineUp);
    put(12, 16, 1, Sym::OctaveLineDown);
    put(20, 16, 1, Sym::OctaveLineUp);
    // The dots start at column 6, just after the mark, and stop before the next octave line mark
    // at column 12, with the last one ending less than 60 units short of it.
    DrawOctaveLineDots(5, 16, 1);
    auto dots = canvas.ops(CanvasOp::Kind::Line);
    ASSERT_GT(dots.size(), 5u);
    EXPECT_EQ(dots.front().at[0], ColumnToX(6, 1));
    EXPECT_LE(dots.back().at[2], ColumnToX(12, 1));
    EXPECT_GT(dots.back().at[2], ColumnToX(12, 1) - 60);
    for (const CanvasOp& op : dots)
        EXPECT_EQ(op.at[1], y(16, 1));
    canvas.forget();
    // The mark at column 20 has no later mark, so nothing is drawn.
    DrawOctaveLineDots(20, 16, 1);
    EXPECT_TRUE(canvas.ops().empty());
}

TEST_F(StaffMarks, TheScreenShowsLineNumbersAndGuidesOfNumberedLines)
{
    setVoices(1);
    settings()[S::firstVisibleLine] = 11;
    settings()[S::lastLineIndex] = 20;
    drawingState().VisibleLines = 2;
    DrawPageColumnMarks();
    EXPECT_EQ(texts(), (std::vector<QString>{"1", "2", "1", "3"}));
    const auto guides = canvas.ops(CanvasOp::Kind::Line);
    ASSERT_FALSE(guides.empty());
    EXPECT_EQ(guides.front().colour, QBColor(10));
    EXPECT_EQ(guides.front().at[1], y(23, 11));

    // With two voices, voice and system numbers; a staff line gets no guide.
    setVoices(2, {1});
    settings()[S::firstVisibleLine] = 0;
    canvas.forget();
    DrawPageColumnMarks();
    for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Line))
        EXPECT_EQ(op.at[1], y(23, 0));
    EXPECT_EQ(texts().front(), " 1    1");
}

}  // namespace
}  // namespace sonorel
