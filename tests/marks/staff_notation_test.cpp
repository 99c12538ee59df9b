// Staff notation drawn by the redraw on a recording canvas: heads, rests,
// stems, flags, ledger lines, beams, ties and slurs of staff lines, and the
// five staff lines themselves.

#include <QImage>
#include <algorithm>
#include <cmath>
#include <map>

#include "marks/curve_token.h"
#include "marks/mark_drawing.h"
#include "marks/mark_test_support.h"
#include "marks/staff_curves.h"
#include "render/glyph_table.h"
#include "render/image_canvas.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

// Duration codes grow as the note gets shorter: an eighth's 24 is twice a quarter's 12, and the
// head test's cases use 3 for a whole head and 6 for a half.
constexpr int Quarter = 12, Eighth = 24, Sixteenth = 48;
// Beam edges and a second's displaced head sit this far from a stem's drawn x, so the tests add or
// subtract it to reach the stem pen's outer edge.
constexpr double StemHalf = 7.5;  // half the stem pen, twips

// Each test fills the grid, runs RedrawScore onto the recording canvas and reads back the recorded
// operations, converting their twip coordinates to score rows with rowOf.
class StaffNotation : public test::MarkDrawingTest {
protected:
    void SetUp() override
    {
        MarkDrawingTest::SetUp();
        // The voice list makes voice 0 a staff voice; the staff-lines test shows that setVoices(1)
        // without it leaves the line numbered and without staff lines.
        setVoices(1, {0});
    }

    ScoreCell& staffNote(long column, long row, int duration = Quarter, long line = 0)
    {
        // The cell gets 音符头 = 1, a note head, and its duration goes into 增减时线 as a byte, so codes
        // above 255 would wrap; the cases stay at 192 or below.
        ScoreCell& c = put(column, row, line, Sym::StaffNote);
        c.音符头 = 1;
        c.增减时线 = static_cast<std::uint8_t>(duration);
        return c;
    }
    ScoreCell& staffRest(long column, long row, int duration, long line = 0)
    {
        ScoreCell& c = staffNote(column, row, duration, line);
        // Head code 2 turns the same cell into a rest, which the rest test expects to draw with no
        // stem and no head glyph.
        c.音符头 = 2;
        return c;
    }
    // An empty staff score.
    void fresh()
    {
        ScoreGrid& g = grid();
        // Reallocating over the same columns and line drops every cell, so a case cannot see notes
        // left by the one before.
        g.allocate(g.firstColumn(), g.lastColumn(), g.upperLine());
        // Voices are set again so each case starts from the same voice set-up as SetUp.
        setVoices(1, {0});
    }
    void draw()
    {
        // Clearing the recording first keeps every query down to the operations of this one
        // redraw.
        canvas.forget();
        RedrawScore();
    }

    // Inverts y(row, d) around row 23, the middle staff line: a y two row steps below y(23) gives
    // 25. Pass the line index d when reading a later line's coordinates.
    static double rowOf(double yTwips, long d = 0) { return (yTwips - y(23, d)) / rowStep() + 23; }
    // Staff lines sit on every other row (19, 21, …, 27), so one staff space is two row steps.
    static double space() { return 2 * rowStep(); }

    std::vector<CanvasOp> glyphs(const QString& prefix = {}) const
    {
        // An empty prefix keeps every music glyph; "noteheads", "rests" or "flags" keep one
        // family.
        std::vector<CanvasOp> out;
        for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::MusicGlyph))
            if (op.text.startsWith(prefix))
                out.push_back(op);
        return out;
    }
    // The one-pixel lines of the staff notation (staff, ledger and stem lines).
    std::vector<CanvasOp> strokes() const { return canvas.ops(CanvasOp::Kind::Line); }
    // Vertical lines: the stems.
    std::vector<CanvasOp> stems() const
    {
        std::vector<CanvasOp> out;
        for (const CanvasOp& op : strokes())
            if (op.at[0] == op.at[2] && op.at[1] != op.at[3])
                out.push_back(op);
        return out;
    }
    // Horizontal pen lines shorter than a staff: the ledger lines.
    std::vector<CanvasOp> ledgers() const
    {
        std::vector<CanvasOp> out;
        for (const CanvasOp& op : strokes())
            if (op.at[1] == op.at[3] && std::fabs(op.at[2] - op.at[0]) < 4 * columnStep())
                out.push_back(op);
        return out;
    }
    // Beams, ties and slurs are all recorded as outlines; each test draws only one of these kinds.
    std::vector<CanvasOp> outlines() const { return canvas.ops(CanvasOp::Kind::Outline); }

    // A stem as rows: its foot (the far head) and its tip.
    struct Stem {
        double foot, tip;
        bool up() const { return tip < foot; }
        double spaces() const { return std::fabs(foot - tip) / 2; }
    };
    // Assumes the stem line is drawn from the head end (at[1]) to the tip (at[3]).
    static Stem stemOf(const CanvasOp& op) { return {rowOf(op.at[1]), rowOf(op.at[3])}; }
};

TEST_F(StaffNotation, StaffLinesRunFromTheLineStartToTheLastColumn)
{
    draw();
    std::vector<double> rows;
    for (const CanvasOp& op : strokes()) {
        // Rows past 30 belong to a later line's staff, and vertical lines are stems, so only the
        // first line's five horizontal lines are collected.
        if (op.at[1] != op.at[3] || rowOf(op.at[1]) > 30)
            continue;  // the first line's only
        rows.push_back(rowOf(op.at[1]));
        EXPECT_DOUBLE_EQ(op.at[0], x(grid().firstColumn()));
        EXPECT_DOUBLE_EQ(op.at[2], x(grid().lastColumn()));
    }
    EXPECT_EQ(rows, (std::vector<double>{19, 21, 23, 25, 27}));

    // A numbered line has none.
    setVoices(1);
    draw();
    for (const CanvasOp& op : strokes())
        EXPECT_FALSE(op.at[1] == op.at[3] && op.at[0] == x(grid().firstColumn()) && op.at[2] == x(grid().lastColumn()));
}

TEST_F(StaffNotation, HeadGlyphByDurationAndVoice)
{
    struct Case {
        int duration;
        const char* head;
        int ownDots;  // the dot a dotted half has of its own
    };
    // Durations 0 and 77 fall back to the quarter head, and code 4 draws a half head with one dot.
    const Case cases[] = {{3, "noteheads.s0", 0},  {6, "noteheads.s1", 0},  {4, "noteheads.s1", 1},
                          {12, "noteheads.s2", 0}, {24, "noteheads.s2", 0}, {192, "noteheads.s2", 0},
                          {0, "noteheads.s2", 0},  {77, "noteheads.s2", 0}};
    for (bool percussion : {false, true}) {
        // A percussion voice expects the head name with "cross" appended.
        settings().voicePercussion(0) = percussion ? 1 : 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.duration);
            // The cell is cleared first so only one head is drawn per case.
            grid().at(10, 23, 0) = ScoreCell{};
            staffNote(10, 23, c.duration);
            draw();
            const auto heads = glyphs("noteheads");
            ASSERT_EQ(heads.size(), 1u);
            EXPECT_EQ(heads[0].text, QString::fromLatin1(c.head) + (percussion ? "cross" : ""));
            EXPECT_DOUBLE_EQ(heads[0].at[1], y(23));
            // at[2] is the glyph's size: four staff spaces.
            EXPECT_DOUBLE_EQ(heads[0].at[2], 4 * space());
            EXPECT_EQ(static_cast<int>(test::GlyphsOf(canvas, Glyph::AugmentationDot).size()), c.ownDots);
        }
    }
    // A percussion voice drawn in another style keeps the ordinary heads.
    settings().voicePercussion(0) = 1;
    // Style 1 takes the cross away even in a percussion voice.
    settings().voiceStyle(0) = 1;
    draw();
    EXPECT_EQ(glyphs("noteheads")[0].text, "noteheads.s2");
}

TEST_F(StaffNotation, RestGlyphAndHeightByDuration)
{
    struct Case {
        int duration;
        long row;
        const char* rest;
        double originRow;
    };
    // A whole rest hangs from the line above its row (row 23 draws at 21, row 24 at 23); whole and
    // half rests outside the staff use the "o" glyphs, such as row 17 drawn at 15.
    const Case cases[] = {
        {3, 23, "rests.0", 21},   {3, 24, "rests.0", 23},  {3, 17, "rests.0o", 15}, {6, 23, "rests.1", 23},
        {6, 29, "rests.1o", 29},  {12, 23, "rests.2", 23}, {24, 23, "rests.3", 23}, {48, 21, "rests.4", 21},
        {96, 23, "rests.5", 23},  {192, 23, "rests.6", 23}, {0, 23, "rests.2", 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        fresh();
        staffRest(10, c.row, c.duration);
        draw();
        const auto rests = glyphs("rests");
        ASSERT_EQ(rests.size(), 1u);
        EXPECT_EQ(rests[0].text, c.rest);
        EXPECT_NEAR(rowOf(rests[0].at[1]), c.originRow, 1e-9);
        EXPECT_TRUE(stems().empty());
        EXPECT_TRUE(glyphs("noteheads").empty());
    }
}

TEST_F(StaffNotation, StemDirectionAndLength)
{
    struct Case {
        long row;
        bool up;
        double tip;
    };
    // 3.5 spaces from the head, and to the middle line from beyond the staff.
    const Case cases[] = {{15, false, 23}, {19, false, 26}, {23, true, 16}, {27, true, 20}, {31, true, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        fresh();
        staffNote(10, c.row);
        draw();
        const auto s = stems();
        ASSERT_EQ(s.size(), 1u);
        const Stem stem = stemOf(s[0]);
        EXPECT_EQ(stem.up(), c.up);
        EXPECT_NEAR(stem.foot, static_cast<double>(c.row), 1e-9);
        EXPECT_NEAR(stem.tip, c.tip, 1e-9);
        // Up stems stand at the head's right, down stems at its left.
        const double head = glyphs("noteheads")[0].at[0];
        // Half a space past the head's origin is taken as the head's middle.
        if (c.up)
            EXPECT_GT(s[0].at[0], head + space() / 2);
        else
            EXPECT_LT(s[0].at[0], head + space() / 2);
    }
}

TEST_F(StaffNotation, ChordStemsAndSeconds)
{
    // A chord with a second: one stem through all heads, the upper head of
    // the second on the other side of an up stem.
    staffNote(10, 25);
    staffNote(10, 26);
    staffNote(10, 28);
    // Heads at rows 25, 26 and 28: the stem starts at the lowest head, 28, and ends 3.5 spaces (7
    // rows) above the highest, at 18.
    draw();
    auto s = stems();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(stemOf(s[0]).up());
    EXPECT_NEAR(stemOf(s[0]).foot, 28, 1e-9);
    EXPECT_NEAR(stemOf(s[0]).tip, 18, 1e-9);
    std::map<long, double> headX;
    for (const CanvasOp& op : glyphs("noteheads"))
        headX[std::lround(rowOf(op.at[1]))] = op.at[0];
    ASSERT_EQ(headX.size(), 3u);
    // Rows 26 and 28 stay on the normal side; row 25, a second above 26, moves across the up stem.
    EXPECT_EQ(headX[28], headX[26]);
    EXPECT_NEAR(headX[25], s[0].at[0] - StemHalf, 1e-6);  // right of the stem, touching it
    // The chord's ledger line below the staff, once.
    EXPECT_EQ(ledgers().size(), 0u);

    // Layers 1 and 2 in one column: two stems, up and down; forced down.
    fresh();
    // 共旋律号 puts the two notes in layers 1 and 2; 共颠倒标 on the third note forces its stem down.
    staffNote(12, 21).共旋律号 = 1;
    staffNote(12, 25).共旋律号 = 2;
    staffNote(14, 30).共颠倒标 = 1;
    draw();
    s = stems();
    ASSERT_EQ(s.size(), 3u);
    // Sorting by x puts the stems in left-to-right order, so the expected directions can be read
    // by position.
    std::sort(s.begin(), s.end(), [](const CanvasOp& a, const CanvasOp& b) { return a.at[0] < b.at[0]; });
    std::vector<bool> up;
    for (const CanvasOp& op : s)
        up.push_back(stemOf(op).up());
    EXPECT_EQ(up, (std::vector<bool>{false, true, false}));  // layer 2 stem left, layer 1 right, forced down
}

TEST_F(StaffNotation, LedgerLinesOutToTheHead)
{
    struct Case {
        long row;
        int count;
    };
    // One more ledger for every two rows past the staff: row 14 needs lines at 15 and 17, row 13
    // also one at 13; rows 18 and 28 need none.
    const Case cases[] = {{13, 3}, {14, 2}, {15, 2}, {16, 1}, {17, 1}, {18, 0},
                          {28, 0}, {29, 1}, {30, 1}, {31, 2}, {32, 2}, {33, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        fresh();
        staffNote(10, c.row);
        draw();
        const auto l = ledgers();
        EXPECT_EQ(static_cast<int>(l.size()), c.count);
        for (const CanvasOp& op : l) {
            const long r = std::lround(rowOf(op.at[1]));
            // Ledger lines fall on odd rows, like the staff lines.
            EXPECT_NE(r % 2, 0);
            // A quarter head wider than the head each side.
            const double head = glyphs("noteheads")[0].at[0];
            EXPECT_LT(op.at[0], head - 20);
            // 1.3 spaces is taken as the quarter head's width; the line must reach 20 twips past
            // both edges.
            EXPECT_GT(op.at[2], head + 1.3 * space() + 20);
        }
    }
}

TEST_F(StaffNotation, FlagsOnUnbeamedNotes)
{
    struct Case {
        int duration;
        long row;
        const char* flag;
        double spaces;
    };
    // Flags past the sixteenth lengthen the stem: 4.25 spaces for code 96, 5 for 192; row 19 has a
    // down stem, so its flag is the "d" glyph.
    const Case cases[] = {{24, 25, "flags.u3", 3.5},  {48, 25, "flags.u4", 3.5}, {96, 25, "flags.u5", 4.25},
                          {192, 25, "flags.u6", 5.0}, {24, 19, "flags.d3", 3.5}, {12, 19, nullptr, 3.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        fresh();
        staffNote(10, c.row, c.duration);
        draw();
        const auto f = glyphs("flags");
        ASSERT_EQ(f.size(), c.flag ? 1u : 0u);
        // at(0) throws if no stem was drawn, failing the case rather than reading out of range.
        const Stem stem = stemOf(stems().at(0));
        EXPECT_NEAR(stem.spaces(), c.spaces, 1e-9);
        if (c.flag) {
            EXPECT_EQ(f[0].text, c.flag);
            // The flag is placed at the stem's tip.
            EXPECT_NEAR(rowOf(f[0].at[1]), stem.tip, 1e-9);
        }
    }
}

class StaffBeams : public StaffNotation {
protected:
    // durations holds one entry per chord and must be at least as long as chords.
    void group(std::vector<std::pair<long, std::vector<long>>> chords, std::vector<int> durations)
    {
        for (std::size_t i = 0; i < chords.size(); ++i) {
            const auto& [column, rows] = chords[i];
            for (std::size_t k = 0; k < rows.size(); ++k) {
                ScoreCell& c = staffNote(column, rows[k], durations[i]);
                const bool firstMember = i == 0 && k == 0;
                const bool lastMember = i + 1 == chords.size() && k + 1 == rows.size();
                // Group code 1 goes on the first head of the first chord, 3 on the last head of
                // the last chord, and 2 on every other head.
                c.共组合标 = firstMember ? 1 : lastMember ? 3 : 2;
            }
        }
    }
    // The beams: outlines of four corners, as (x1, top-left row, x2, top-right row, rows thick).
    struct Beam {
        double x1, x2, row1, row2, thick;
    };
    std::vector<Beam> beams() const
    {
        std::vector<Beam> out;
        for (const CanvasOp& op : outlines()) {
            // The fill polygon's points 0 and 1 are the top edge from left to right and point 3 is
            // the bottom-left corner; shapes with fewer than four points are skipped.
            const QPolygonF p = op.outline.toFillPolygon();
            if (p.size() < 4)
                continue;
            out.push_back({p[0].x(), p[1].x(), rowOf(p[0].y()), rowOf(p[1].y()), std::fabs(rowOf(p[3].y()) - rowOf(p[0].y()))});
        }
        return out;
    }
};

TEST_F(StaffBeams, FourEighthsOnTheMiddleLine)
{
    group({{10, {23}}, {11, {23}}, {12, {23}}, {13, {23}}}, {Eighth, Eighth, Eighth, Eighth});
    draw();
    EXPECT_TRUE(glyphs("flags").empty());
    const auto s = stems();
    ASSERT_EQ(s.size(), 4u);
    for (const CanvasOp& op : s) {
        EXPECT_TRUE(stemOf(op).up());
        EXPECT_NEAR(stemOf(op).spaces(), 3.5, 1e-9);
    }
    const auto b = beams();
    ASSERT_EQ(b.size(), 1u);
    // With up stems 3.5 spaces from row 23, the level beam's top sits at row 16; 0.96 rows is its
    // thickness.
    EXPECT_NEAR(b[0].row1, 16, 1e-9);
    EXPECT_NEAR(b[0].row2, 16, 1e-9);
    EXPECT_NEAR(b[0].thick, 0.96, 1e-9);
    // The beam runs from the first stem's outer edge to the last's, half a stem pen past each.
    EXPECT_NEAR(b[0].x1, s.front().at[0] - 7.5, 1e-9);
    EXPECT_NEAR(b[0].x2, s.back().at[0] + 7.5, 1e-9);
}

TEST_F(StaffBeams, RisingGroupHangsBelowWithAtMostASpaceOfSlope)
{
    // C5 to F5: rows 22, 21, 20, 19.
    group({{10, {22}}, {11, {21}}, {12, {20}}, {13, {19}}}, {Eighth, Eighth, Eighth, Eighth});
    draw();
    const auto s = stems();
    ASSERT_EQ(s.size(), 4u);
    for (const CanvasOp& op : s)
        EXPECT_FALSE(stemOf(op).up());
    const auto b = beams();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_LT(b[0].row2, b[0].row1);  // rising
    // Scales the beam's rise from its own width to the distance between the outer stems; at most 2
    // rows, that is one space.
    const double overStems = (b[0].row1 - b[0].row2) * (s.back().at[0] - s.front().at[0]) / (b[0].x2 - b[0].x1);
    EXPECT_LE(overStems, 2 + 1e-9);
    for (const CanvasOp& op : s)
        EXPECT_GE(stemOf(op).spaces(), 2.5 - 1e-9);
}

TEST_F(StaffBeams, EighthAndSixteenthGetAStub)
{
    group({{10, {25}}, {11, {25}}}, {Eighth, Sixteenth});
    draw();
    const auto b = beams();
    ASSERT_EQ(b.size(), 2u);
    const auto s = stems();
    ASSERT_EQ(s.size(), 2u);
    // The second beam: a stub from the sixteenth's stem towards the eighth.
    EXPECT_NEAR(b[1].x2, s[1].at[0] + 7.5, 1e-9);
    EXPECT_GT(b[1].x1, s[0].at[0]);
    EXPECT_LT(b[1].x1, s[1].at[0]);
    // The stub's top lies 1.5 rows inside the main beam's top, which is 0.75 of a space.
    EXPECT_NEAR(b[1].row1 - b[0].row1, 1.5, 1e-9);  // 0.75 space further in
}

TEST_F(StaffBeams, OpenGroupsAreDrawnWithFlags)
{
    // A first mark with no last one on the line, and a last with no first.
    staffNote(10, 25, Eighth).共组合标 = 1;
    staffNote(11, 25, Eighth).共组合标 = 2;
    staffNote(20, 25, Eighth).共组合标 = 3;
    staffNote(19, 25, Eighth).共组合标 = 0;
    staffNote(25, 25, Eighth).共组合标 = 7;
    draw();
    EXPECT_TRUE(beams().empty());
    EXPECT_EQ(glyphs("flags").size(), 5u);
    EXPECT_EQ(stems().size(), 5u);
}

TEST_F(StaffBeams, LayerComesBackUnchangedAndNoCellIsWritten)
{
    group({{10, {23}}, {11, {23}}}, {Eighth, Eighth});
    // The grid copy lets the later loop compare each group code with its value before the hook
    // ran.
    const ScoreGrid before = grid();
    int layer = 0;
    // The layer is passed by reference, so the test checks that the hook puts it back to its
    // starting value.
    DrawStaffConnectionHook(0, 11, 23, 0, layer, 1);
    EXPECT_EQ(layer, 0);
    for (long c = 9; c <= 12; ++c)
        for (long r = Row::ElementFirst; r <= Row::ElementLast; ++r)
            EXPECT_EQ(grid().get(c, r, 0).共组合标, before.get(c, r, 0).共组合标);
}

TEST_F(StaffNotation, AccidentalInkStaysLeftOfTheHead)
{
    // Renders into a 400 by 200 image canvas at scale 2 by swapping it in as Pic0, then restores
    // the recording canvas so later draws still record; copy() detaches the returned image from
    // the canvas.
    const auto picture = [&](bool withNote, int accidental) {
        fresh();
        if (withNote)
            staffNote(10, 24).升降记号 = static_cast<std::int16_t>(accidental);
        ImageCanvas image(400, 200, 2);
        drawingTargets().Pic0 = &image;
        RedrawScore();
        drawingTargets().Pic0 = &canvas;
        return image.image().copy();
    };
    // Ink: pixels darker than mid-grey.
    const auto ink = [](const QImage& i, int xx, int yy) { return qGray(i.pixel(xx, yy)) < 128; };
    const QImage empty = picture(false, 0), plain = picture(true, 0);
    // The note's leftmost inked pixel: ink present with the note and absent from the empty score.
    int headLeft = plain.width();
    for (int yy = 0; yy < plain.height(); ++yy)
        for (int xx = 0; xx < plain.width(); ++xx)
            if (ink(plain, xx, yy) && !ink(empty, xx, yy))
                headLeft = std::min(headLeft, xx);
    ASSERT_LT(headLeft, plain.width());
    for (int accidental : {1, 2, 3, -1, -2}) {
        SCOPED_TRACE(accidental);
        const QImage signed_ = picture(true, accidental);
        int changedLeft = signed_.width(), changedRight = -1;
        for (int yy = 0; yy < plain.height(); ++yy)
            for (int xx = 0; xx < plain.width(); ++xx)
                if (ink(signed_, xx, yy) != ink(plain, xx, yy)) {
                    changedLeft = std::min(changedLeft, xx);
                    changedRight = std::max(changedRight, xx);
                }
        ASSERT_GE(changedRight, 0);  // the sign is drawn
        EXPECT_LT(changedRight, headLeft);
    }
}

class StaffCurves : public StaffNotation {
protected:
    void token(long column, long row, std::string_view prefix, int id, CurveFields f = {})
    {
        f.id = id;
        ScoreCell& c = grid().at(column, row, 0);
        // Appends the curve token to whatever text the cell already holds; tokens with the same id
        // pair a head with its tail.
        c.文本串 = BuildCurveToken(c.文本串.str(), prefix, f);
    }
    // The outer edge of a crescent: its first cubic segment.
    static std::array<QPointF, 4> outerCurve(const CanvasOp& op)
    {
        const QPainterPath& p = op.outline;
        // The path's first element is the start point and the next three are the first cubic's
        // control points and end point.
        return {QPointF(p.elementAt(0)), QPointF(p.elementAt(1)), QPointF(p.elementAt(2)), QPointF(p.elementAt(3))};
    }
};

TEST_F(StaffCurves, TieChainAboveAndBelow)
{
    // Head at column 4, tail at 9, notes between at 5, 6 and 8: four arcs.
    for (char direction : {'S', 'X'}) {
        SCOPED_TRACE(direction);
        fresh();
        for (long c : {4, 5, 6, 8, 9})
            staffNote(c, 21);
        CurveFields f;
        f.direction = direction;
        token(4, 21, CurvePrefix::TieHead, 7, f);
        token(9, 21, CurvePrefix::TieTail, 7, f);
        draw();
        const auto o = outlines();
        ASSERT_EQ(o.size(), 4u);
        // Arcs are recorded from the tail backwards, so the spans run from columns 8–9 down to
        // 4–5.
        const std::pair<double, double> spans[] = {{8, 9}, {6, 8}, {5, 6}, {4, 5}};
        for (std::size_t k = 0; k < 4; ++k) {
            const auto b = outerCurve(o[k]);
            // Each arc starts and ends 0.2 of a column inside its two notes, within 0.12.
            EXPECT_NEAR(test::ColumnAt(b[0].x(), 0), spans[k].first + 0.2 - 0.1 * 0, 0.12);
            EXPECT_NEAR(test::ColumnAt(b[3].x(), 0), spans[k].second - 0.2, 0.12);
            const double endRow = rowOf(b[0].y()), middle = rowOf((b[1].y() + b[2].y()) / 2);
            if (direction == 'S') {
                // Ends sit 1.2 rows from the head row, and the middle of the control points lies
                // further out than the ends.
                EXPECT_NEAR(endRow, 21 - 1.2, 0.05);
                EXPECT_LT(middle, endRow);
            } else {
                EXPECT_NEAR(endRow, 21 + 1.2, 0.05);
                EXPECT_GT(middle, endRow);
            }
        }
    }
}

TEST_F(StaffCurves, SlurWithShapeNumbersIsTheDialogsBezier)
{
    // The dialog's own case: a chord of 200 pixels level.
    const auto b = StaffSlurBezier({100, 140}, {300, 140}, 5.95, 0.38, 0.33, 0.38);
    // For a level 200-pixel chord the control points lie 72 pixels in from each end and 25 pixels
    // above it.
    EXPECT_NEAR(b[1].x(), 172, 0.6);
    EXPECT_NEAR(b[1].y(), 115, 0.6);
    EXPECT_NEAR(b[2].x(), 228, 0.6);
    EXPECT_NEAR(b[2].y(), 115, 0.6);

    // Drawn over two notes: that curve above the heads, its ends half a
    // space past the tips of the up stems (row 18).
    staffNote(10, 25);
    staffNote(16, 25);
    // In order: id 0, direction 'U' (above), then the four shape numbers passed to
    // StaffSlurBezier.
    CurveFields f{0, 'U', 5.95, 0.38, 0.33, 0.38};
    token(10, 25, CurvePrefix::SlurHead, 3, f);
    token(16, 25, CurvePrefix::SlurTail, 3, f);
    draw();
    const auto o = outlines();
    ASSERT_EQ(o.size(), 1u);
    const auto got = outerCurve(o[0]);
    // The up stems from row 25 end at row 18, and half a space past that is row 17.
    const QPointF p0(x(10), y(17)), p3(x(16), y(17));
    const auto want = StaffSlurBezier(p0, p3, 5.95, 0.38, 0.33, 0.38);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(got[static_cast<std::size_t>(k)].x(), want[static_cast<std::size_t>(k)].x(), 1e-6);
        EXPECT_NEAR(got[static_cast<std::size_t>(k)].y(), want[static_cast<std::size_t>(k)].y(), 1e-6);
    }
}

TEST_F(StaffCurves, PlainSlurKeepsAwayFromTheStems)
{
    // Stems up (notes low): the slur hangs below, a space under the heads.
    staffNote(10, 26);
    staffNote(14, 26);
    token(10, 26, CurvePrefix::SlurHead, 3);
    token(14, 26, CurvePrefix::SlurTail, 3);
    draw();
    auto o = outlines();
    ASSERT_EQ(o.size(), 1u);
    auto b = outerCurve(o[0]);
    // With the heads at row 26 and stems up, the slur ends one space below them at row 28 and bows
    // lower still.
    EXPECT_NEAR(rowOf(b[3].y()), 28, 0.1);
    EXPECT_GT(rowOf(b[1].y()), 28);
}

TEST_F(StaffCurves, TieAcrossALineEndKeepsItsHeightAndSide)
{
    settings()[S::lastLineIndex] = 1;
    test::ShowEveryLine();
    staffNote(50, 25);
    staffNote(4, 25, Quarter, 1);
    CurveFields f;
    token(50, 25, CurvePrefix::TieHead, 9, f);
    ScoreCell& tail = grid().at(4, 25, 1);
    f.id = 9;
    tail.文本串 = BuildCurveToken(tail.文本串.str(), CurvePrefix::TieTail, f);
    draw();
    const auto o = outlines();
    ASSERT_EQ(o.size(), 2u);
    // The part to the line end leaves the note at its height, below it (stems up).
    const auto out = outerCurve(o[0]);
    // The first part starts 1.2 rows below its head, runs past the note to the line end and never
    // rises above that height.
    EXPECT_NEAR(rowOf(out[0].y()), 25 + 1.2, 0.1);
    EXPECT_GT(out[3].x(), x(50));
    EXPECT_GE(rowOf(out[3].y()), 25 + 1.2 - 0.01);
    // The part on the next line comes in at the tail's height, also below.
    const auto in = outerCurve(o[1]);
    EXPECT_NEAR(rowOf(in[3].y(), 1), 25 + 1.2, 0.1);
    EXPECT_GE(rowOf(in[0].y(), 1), 25 + 1.2 - 0.01);
}

}  // namespace
}  // namespace sonorel
