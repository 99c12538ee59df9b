// Cells other than numbered notes: octave dots and the marks set over them,
// key texts, free texts, structure marks and grace marks.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "marks/grace_digits.h"
#include "model/key_cells.h"
#include "model/layout_coordinates.h"
#include "model/palette_glyphs.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/cell_drawing.h"
#include "render/free_text.h"
#include "render/glyph_table.h"
#include "render/key_text.h"
#include "render/layout_zoom.h"
#include "render/redraw_state.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

class CellDrawing : public test::RedrawTest {
protected:
    void SetUp() override
    {
        test::RedrawTest::SetUp();
        settings()[S::voicesPerSystem] = 2;
        test::ShowEveryLine();
        RecalcDigitMetrics();
        redrawState().ColumnStepTwips = static_cast<long>(roundEven(GetColumnStep()));
        redrawState().RowStepTwips = static_cast<long>(roundEven(GetRowStep()));
        canvas.forget();
    }

    ScoreCell& put(int column, int row, int line, int type)
    {
        ScoreCell& c = grid().at(column, row, line);
        c.符号类别 = static_cast<std::int16_t>(type);
        return c;
    }

    void draw(int column, int row, int line, int d)
    {
        DrawCell(CellPlace{ColumnToX(column, line), static_cast<double>(LineTopY(row, d)), d, column, row, line});
    }

    double half() const { return static_cast<double>(drawingTargets().DigitHalfHeight); }
};

TEST_F(CellDrawing, OctaveDotsStandClearOfTheNoteAndItsUnderlines)
{
    struct Case {
        int type, row, noteDuration;
        std::vector<double> factors;  // half digit heights from the note's centre, + above
    };
    const Case cases[] = {
        {Sym::OctaveUp1, 22, 24, {0.9}},
        {Sym::OctaveUp3, 16, 12, {0.9, 1.2, 1.5}},
        {Sym::OctaveDown2, 22, 48, {-1.65, -2.0}},
        {Sym::OctaveDown2, 16, 48, {-1.1, -1.35}},
        {Sym::OctaveDown3, 22, 96, {-1.95, -2.3, -2.65}},
        {Sym::OctaveDown1, 22, 12, {-1.1}},
        {Sym::OctaveDown1, 23, 12, {}},  // not above a note row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " on row " << c.row);
        canvas.forget();
        put(6, c.row + 1, 0, Sym::JianpuNote).增减时线 = static_cast<std::uint8_t>(c.noteDuration);
        put(6, c.row, 0, c.type);
        draw(6, c.row, 0, 0);
        const auto dots = test::GlyphsOf(canvas, Glyph::OctaveDot);
        ASSERT_EQ(dots.size(), c.factors.size());
        const double noteY = static_cast<double>(LineTopY(c.row + 1, 0));
        for (std::size_t i = 0; i < dots.size(); ++i)
            EXPECT_NEAR(dots[i].y, noteY - c.factors[i] * half(), 15);
        grid().at(6, c.row + 1, 0) = ScoreCell{};
        grid().at(6, c.row, 0) = ScoreCell{};
    }
}

TEST_F(CellDrawing, KeyTextsOfNumberedLines)
{
    EXPECT_EQ(KeyTextOf(8).text, QStringLiteral("1= G"));
    EXPECT_TRUE(KeyTextOf(8).flat);
    EXPECT_EQ(KeyTextOf(2).text, QStringLiteral("1=C"));
    EXPECT_FALSE(KeyTextOf(2).flat);
    EXPECT_TRUE(KeyTextOf(12).text.isEmpty());

    put(2, Row::KeyCell, 0, Sym::Key).音符头 = 8;
    draw(2, Row::KeyCell, 0, 0);
    auto texts = test::TextsPrinted(canvas);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("1= G"));
    EXPECT_NEAR(texts[0].at[0], ColumnToX(3, 17), 1);  // first line: one column right
    const auto flat = test::GlyphsOf(canvas, Glyph::Flat);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_GT(flat[0].x, texts[0].at[0]);
    EXPECT_GT(flat[0].y, texts[0].at[1]);

    // A later system repeats line 0's key only at a key change or further
    // right. The key cells are counted in their columns, as every writer of
    // one counts them, or playback would pass them over.
    ++grid().at(2, Row::Counter, 0).符号类别;
    for (int column : {3, 12}) {
        canvas.forget();
        ASSERT_TRUE(SetNumberedKeyCell(column, Row::KeyCell, 4, 8));
        ASSERT_TRUE(SetNumberedKeyCell(column, Row::KeyCell, 0, 8));
        draw(column, Row::KeyCell, 4, 4);
        EXPECT_EQ(test::TextsPrinted(canvas).size(), column > 10 ? 1u : 0u) << column;
    }
    canvas.forget();
    settings()[S::hideKey] = 1;
    draw(2, Row::KeyCell, 0, 0);
    EXPECT_TRUE(canvas.ops().empty());
}

// A later line's start shows the opening key where the key returns to it:
// where the voice's line before ends in another key, at its start or further
// along, or where a key symbol earlier in the same line (to its left, or
// above it in its column) changed it. A score without a key symbol opens in
// C (an empty key cell names no key), and the key in force is the one
// playback has reached there.
TEST_F(CellDrawing, ALineStartShowsAReturnToTheOpeningKey)
{
    constexpr int Bb = 0, C = 2, D = 4, G = 9, A = 11, Mid = 30;
    struct Key {
        int column, code;
        int row = 0;  // 0: the key cell at the line's start, row 10 further along
    };
    struct Case {
        const char* what;
        std::vector<int> kinds;              // notation kind of each voice: the numbered voice last
        std::vector<std::vector<Key>> keys;  // the numbered line's key symbols, system by system
        const char* shown;                   // on the last system's line; none when empty
    };
    const int first = grid().firstColumn(), near = first + 4, second = first + 5, last = grid().lastColumn();
    const Case cases[] = {
        {"two staves, numbered A, G, A", {2, 2, 1}, {{{first, A}}, {{first, G}}, {{first, A}}}, "1=A"},
        {"two staves, numbered A throughout", {2, 2, 1}, {{{first, A}}, {{first, A}}, {{first, A}}}, ""},
        {"numbered only, C, G, C", {1}, {{{first, C}}, {{first, G}}, {{first, C}}}, "1=C"},
        {"numbered only, C throughout", {1}, {{{first, C}}, {{first, C}}, {{first, C}}}, ""},
        {"G from the middle of the line before", {1}, {{{first, C}}, {{first, C}, {Mid, G}}, {{first, C}}}, "1=C"},
        {"back to C in the middle of the line before", {1}, {{{first, C}}, {{first, G}, {Mid, C}}, {{first, C}}}, ""},
        {"a line without a key after G", {1}, {{{first, C}}, {{first, G}}, {}, {{first, C}}}, "1=C"},
        // As the new-score wizard makes a score: no key symbol on line 0.
        {"no opening key, then B flat", {1}, {{}, {{first, Bb}}}, "1= B"},
        {"no opening key, then B flat near the line's start", {1}, {{}, {{near, Bb}}}, "1= B"},
        {"two voices, no opening key, then B flat", {1, 1}, {{}, {{first, Bb}}}, "1= B"},
        {"no opening key, then C", {1}, {{}, {{first, C}}}, ""},
        {"no opening key, G, then C", {1}, {{}, {{first, G}}, {{first, C}}}, "1=C"},
        {"G in the line's last column, which playback never reaches", {1},
         {{{first, C}}, {{first, C}, {last, G}}, {{first, C}}}, ""},
        {"a second voice's own first key, where playback takes line 0's", {1, 1},
         {{{first, G}}, {{first, C}}}, ""},
        // Earlier in the same line.
        {"D at the line's start, then C at its second note", {1}, {{}, {}, {{first, D}, {second, C}}}, "1=C"},
        {"D at the line's start, then C lower in the same column", {1}, {{}, {}, {{first, D}, {first, C, 8}}},
         "1=C"},
        {"G opening, B flat at the line's start, then G", {1}, {{{first, G}}, {{first, Bb}, {near, G}}}, "1=G"},
        {"C at the line's start, then C again", {1}, {{{first, C}}, {{first, C}, {second, C}}}, ""},
        {"C lower in the column of a C", {1}, {{{first, C}}, {{first, C}, {first, C, 8}}}, ""},
    };
    auto rowOf = [&](const Key& key) { return key.row != 0 ? key.row : key.column == first ? Row::KeyCell : 10; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int voices = static_cast<int>(c.kinds.size());
        settings()[S::voicesPerSystem] = static_cast<float>(voices);
        for (int v = 0; v < voices; ++v)
            tables().setNotationKind(v, c.kinds[static_cast<std::size_t>(v)]);
        test::ShowEveryLine();
        int line = 0;
        for (std::size_t k = 0; k < c.keys.size(); ++k) {
            line = voices * static_cast<int>(k) + voices - 1;
            for (const Key& key : c.keys[k]) {
                put(key.column, rowOf(key), line, Sym::Key).音符头 = static_cast<std::uint8_t>(key.code);
                ++grid().at(key.column, Row::Counter, line).符号类别;
            }
        }
        const Key drawn = c.keys.back().back();
        draw(drawn.column, rowOf(drawn), line, line);
        std::vector<std::string> texts;
        for (const CanvasOp& op : test::TextsPrinted(canvas))
            texts.push_back(op.text.toStdString());
        EXPECT_EQ(texts, *c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    }
}

TEST_F(CellDrawing, FreeTextRecords)
{
    const auto t = ParseFreeText("Allegro~宋体~False~True~12~");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, QStringLiteral("Allegro"));
    EXPECT_EQ(t->fontName, QStringLiteral("宋体"));
    EXPECT_FALSE(t->bold);
    EXPECT_TRUE(t->italic);
    EXPECT_EQ(t->size, 12);
    EXPECT_TRUE(t->complete);
    EXPECT_FALSE(ParseFreeText("~宋体~False~True~12~"));
    EXPECT_FALSE(ParseFreeText(""));

    // Fields out of bounds fall back to the default font at 12 points.
    for (const char* bad : {"A~宋体~False~False~100000~", "A~宋体~False~False~NaN~", "A~宋体~", "A",
                            "A~\x01~False~False~12~"}) {
        SCOPED_TRACE(bad);
        const auto b = ParseFreeText(bad);
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->complete);
        EXPECT_EQ(b->size, 12);
    }
    const auto longName = ParseFreeText("A~" + std::string(300, 'x') + "~False~False~12~");
    EXPECT_EQ(longName->fontName, QStringLiteral("宋体"));
}

TEST_F(CellDrawing, FreeTextOfTwoLinesIsCentredByTheDigitSize)
{
    settings()[S::hideControlSymbols] = 0;
    put(10, 12, 0, Sym::Text).文本串 = "快\r\n慢~宋体~True~False~12~";
    draw(10, 12, 0, 0);
    const auto texts = test::TextsPrinted(canvas);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("快"));
    EXPECT_EQ(texts[1].text, QStringLiteral("慢"));
    EXPECT_TRUE(texts[0].font.bold);
    EXPECT_EQ(texts[0].font.size, 12);
    RecordingCanvas measure;
    measure.setFontName(QStringLiteral("宋体"));
    measure.setFontSize(12);
    const double x = ColumnToX(10, 0), y = static_cast<double>(LineTopY(12, 0));
    EXPECT_NEAR(texts[0].at[0], x - measure.textWidth("7") / 2, 1);
    EXPECT_NEAR(texts[0].at[1], y - measure.textHeight("7") / 2, 1);
    EXPECT_NEAR(texts[1].at[1] - texts[0].at[1], measure.textHeight("1"), 1);
    EXPECT_EQ(canvas.ops(CanvasOp::Kind::Circle).size(), 1u);  // the hint
    EXPECT_FALSE(canvas.font().bold);
    EXPECT_FALSE(redrawState().failureMet);
}

TEST_F(CellDrawing, TextsThatAreNotFreeTextsAndPaletteTexts)
{
    settings()[S::hideControlSymbols] = 0;
    put(10, 12, 0, Sym::Text).文本串 = "~宋体~False~False~12~";
    draw(10, 12, 0, 0);
    EXPECT_TRUE(canvas.ops().empty());  // not even the hint circle

    // Palette symbol 1016 is a character of the music font, printed 835 twips above its cell.
    put(12, 20, 0, 1016);
    draw(12, 20, 0, 0);
    EXPECT_TRUE(canvas.ops(CanvasOp::Kind::Blit).empty());
    const auto texts = test::TextsPrinted(canvas);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QString(QChar(83)));
    EXPECT_EQ(texts[0].font.name, QStringLiteral("Qarsymw1"));
    EXPECT_NEAR(texts[0].at[1], LineTopY(20, 0) - 835, 1);
}

TEST_F(CellDrawing, StructureMarkBytesAreCopiedAcrossTheSystem)
{
    put(20, Row::Structure, 3, Sym::BarLine).velocity = 1;
    put(20, Row::Structure, 2, Sym::BarLine);
    draw(20, Row::Structure, 3, 3);
    EXPECT_EQ(grid().at(20, Row::Structure, 2).velocity, 1);
    EXPECT_EQ(grid().at(20, Row::Structure, 4).velocity, 0);  // the next system
}

TEST_F(CellDrawing, GraceMarksGatherTheirNotes)
{
    put(9, 21, 0, 0x118);                       // duration byte 0x18
    put(8, 21, 0, Sym::JianpuNote).音符头 = 4;  // before the mark
    put(8, 20, 0, Sym::OctaveUp1);
    put(10, 21, 0, Sym::JianpuNote).音符头 = 8;
    put(11, 19, 0, Sym::JianpuNote).音符头 = 16;  // (c - 1, 19) is empty: not reached
    put(9, 17, 0, Sym::GraceBefore);
    draw(9, 17, 0, 0);
    const GraceDigitRow& row = graceDigitRow();
    EXPECT_EQ(row.kind, 2);
    EXPECT_EQ(row.lastSlot, 1);
    EXPECT_EQ(row.notes[0].degree, 4);
    EXPECT_EQ(row.notes[0].upperType, Sym::OctaveUp1);
    EXPECT_EQ(row.notes[0].markType, 0x18);
    EXPECT_EQ(row.notes[1].degree, 8);
    EXPECT_EQ(cursorGlyph().code, 72);

    grid().at(8, 21, 0) = ScoreCell{};
    draw(9, 17, 0, 0);
    EXPECT_EQ(graceDigitRow().kind, 0);  // nothing gathered: nothing left from before
}

// A mark over a note with octave dots above it keeps over the dots the gap
// it has over the plain note, on the screen at every zoom and on paper; over
// a plain note, and under a note, it stays on its row.
TEST_F(CellDrawing, MarksOverANoteClearItsOctaveDots)
{
    struct Mark {
        int type, glyph;
    };
    const Mark marks[] = {{Sym::Fermata, Glyph::Fermata}, {Sym::Accent, 88}, {Sym::Staccato, 90}, {Sym::Tenuto, 87}};
    struct Place {
        const char* name;
        long noteRow, markRow;
        bool over;
    };
    const Place places[] = {
        {"just over the main note", Row::Main, 19, true},
        {"high over the main note", Row::Main, 17, true},
        {"over a chord's top note", 17, 13, true},
        {"under the main note", Row::Main, 27, false},
    };
    constexpr long Column = 20, Line = 1;
    settings()[S::voicesPerSystem] = 1;
    settings()[S::lastLineIndex] = 1;
    test::ShowEveryLine();
    RecordingCanvas page(2.4, true);
    // The mark's ink and the top of the ink under it in its column.
    auto drawn = [&](const Mark& mark, const Place& place, int dots, bool paper) {
        ScoreGrid& g = grid();
        for (long row = Row::ElementFirst; row <= Row::ElementLast; ++row)
            g.at(Column, row, Line) = ScoreCell{};
        g.at(Column, Row::Counter, Line).符号类别 = 3;
        ScoreCell& note = put(Column, static_cast<int>(place.noteRow), Line, Sym::JianpuNote);
        note.音符头 = 16;
        note.增减时线 = 12;
        if (dots != 0)
            put(Column, static_cast<int>(place.noteRow - 1), Line, dots);
        put(Column, static_cast<int>(place.markRow), Line, mark.type);
        canvas.forget();
        page = RecordingCanvas(2.4, true);
        test::DrawScoreOn(paper ? static_cast<Canvas&>(page) : canvas, paper, canvas);
        std::optional<QRectF> ink;
        std::vector<QRectF> others;
        for (const test::DrawnInk& i : test::InksDrawn(paper ? page : canvas)) {
            if (i.code == mark.glyph && !ink)
                ink = i.box;
            else
                others.push_back(i.box);
        }
        EXPECT_TRUE(ink.has_value());
        double under = 1e9;
        for (const QRectF& o : others)
            if (ink && o.left() < ink->right() && ink->left() < o.right() && o.top() > ink->top())
                under = std::min(under, o.top());
        return std::pair{ink.value_or(QRectF()), under};
    };
    for (double zoom : {1.0, 0.5, 1.5, 2.0, 3.0}) {
        ASSERT_TRUE(ZoomLayout(zoom));
        RecalcDigitMetrics();
        for (bool paper : {false, true}) {
            if (paper && zoom != 1)
                continue;  // pages are drawn at zoom 1
            for (const Mark& mark : marks) {
                for (const Place& place : places) {
                    SCOPED_TRACE(testing::Message() << "mark " << mark.type << " " << place.name << ", zoom " << zoom
                                                    << (paper ? ", on paper" : ", on the screen"));
                    const auto [plain, plainUnder] = drawn(mark, place, 0, paper);
                    if (!paper) {
                        const auto glyphs = test::GlyphsOf(canvas, mark.glyph);
                        ASSERT_EQ(glyphs.size(), 1u);
                        EXPECT_NEAR(glyphs[0].y, static_cast<double>(LineTopY(place.markRow, Line)), 7.5);
                    }
                    for (int dots : {Sym::OctaveUp1, Sym::OctaveUp2}) {
                        SCOPED_TRACE(testing::Message() << "dots " << dots);
                        const auto [risen, under] = drawn(mark, place, dots, paper);
                        if (!place.over) {
                            EXPECT_EQ(risen, plain);
                            continue;
                        }
                        const double gap = under - risen.bottom(), plainGap = plainUnder - plain.bottom();
                        EXPECT_GE(gap, plainGap - 0.5);
                        EXPECT_LE(gap, plainGap + (paper ? 0.5 : 15.5));
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace sonorel
