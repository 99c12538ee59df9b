// The score grid, its cells and the cell predicates.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/cell_ops.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"

using namespace sonorel;

namespace {

ScoreCell fullCell()
{
    ScoreCell c;
    c.yingl = 60;
    c.符号类别 = Sym::JianpuNote;
    c.音符头 = 4;
    c.midiKey = 64;
    c.noteMs = 600;
    c.soundMs = 525;
    c.velocity = 100;
    c.文本串 = "~连音头~";
    c.升降记号 = Accidental::Sharp;
    c.增减时线 = 24;
    c.高低音点 = 1;
    c.共组合标 = 2;
    c.共颠倒标 = 1;
    c.附点音符 = 1;
    c.共旋律号 = 5;
    c.crossStaff = 99;
    c.beamLevel = -1;
    c.curveFlags = 1;
    c.xOffset = 0.5f;
    c.spare40 = 7;
    return c;
}

}  // namespace

TEST(ScoreGrid, DefaultBoundsAndColumnFastestLayout)
{
    ScoreGrid& g = grid();
    EXPECT_EQ(g.lowColumn(), 0);
    EXPECT_EQ(g.highColumn(), 59);
    EXPECT_TRUE(g.contains(0, -4, -15));
    EXPECT_TRUE(g.contains(59, 57, g.upperLine()));
    EXPECT_FALSE(g.contains(60, 0, 0));
    EXPECT_FALSE(g.contains(0, 58, 0));
    EXPECT_FALSE(g.contains(0, 0, g.upperLine() + 1));
    // Neighbouring columns of one row and line lie side by side.
    EXPECT_EQ(&g.at(11, 23, 3) - &g.at(10, 23, 3), 1);
    EXPECT_EQ(&g.at(10, 24, 3) - &g.at(10, 23, 3), g.columnCount());
}

TEST(ScoreGrid, OutsideAccessIsRefusedNotWritten)
{
    ScoreGrid& g = grid();
    EXPECT_THROW(g.at(-1, 0, 0), std::out_of_range);
    EXPECT_THROW(g.at(0, 0, 5000), std::out_of_range);
    EXPECT_EQ(g.find(0, -5, 0), nullptr);
    EXPECT_EQ(g.get(1000, 0, 0), ScoreCell{});
    EXPECT_THROW(ClearCell(0, 99, 0), std::out_of_range);
}

TEST(ScoreGrid, GrowingKeepsContentsAndStopsAtTheBound)
{
    grid().allocate(2, 57, 32);
    grid().at(5, 23, 20).符号类别 = Sym::JianpuNote;
    grid().at(5, 23, 20).文本串 = "歌";
    ASSERT_TRUE(grid().resizeLines(48));
    EXPECT_EQ(grid().upperLine(), 48);
    EXPECT_EQ(grid().at(5, 23, 20).符号类别, Sym::JianpuNote);
    EXPECT_EQ(grid().at(5, 23, 20).文本串.str(), "歌");

    EXPECT_FALSE(grid().resizeLines(ScoreGrid::maxUpperLine + 1));
    EXPECT_EQ(grid().upperLine(), 48);
    EXPECT_FALSE(grid().allocate(2, 57, ScoreGrid::maxUpperLine + 1));
    EXPECT_FALSE(grid().allocate(2, 1, 32));
}

namespace {

// The first cell of the grid that is not all zero bytes, or "" when every cell is empty.
std::string firstFilledCell(const ScoreGrid& g)
{
    const std::vector<unsigned char> zeros(sizeof(ScoreCell) * static_cast<std::size_t>(g.columnCount()), 0);
    for (int l = ScoreGrid::lowLine; l <= g.upperLine(); ++l)
        for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r) {
            const ScoreCell* row = &g.at(g.lowColumn(), r, l);  // a row's columns lie side by side
            if (std::memcmp(row, zeros.data(), zeros.size()) != 0)
                return "row " + std::to_string(r) + " of line " + std::to_string(l);
        }
    return {};
}

}  // namespace

TEST(ScoreGrid, ReusedStorageStartsEmptyAndGrowingKeepsEveryCell)
{
    // Grids let go are reused, and only the lines a grid wrote are cleared:
    // whatever a grid wrote before, through any of the writing forms, a new
    // grid or a grown line is empty and every kept cell stays.
    struct Case {
        const char* what;
        int columns, upperLine;  // the first grid, written on its first and last lines
        int nextColumns, nextUpperLine;
    } cases[] = {
        {"same size", 57, 33, 57, 33},
        {"narrower, fewer lines", 400, 60, 57, 33},
        {"wider reuses the lines as other rows", 57, 200, 80, 40},
        {"more lines", 57, 33, 57, 120},
        {"a long score's block, its pages given back", 57, 2017, 57, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ScoreGrid first;
            ASSERT_TRUE(first.allocate(2, c.columns, c.upperLine));
            first.at(first.highColumn(), ScoreGrid::highRow, c.upperLine) = fullCell();
            first(first.lowColumn(), ScoreGrid::lowRow, ScoreGrid::lowLine).符号类别 = 3;
            first.find(10, 23, c.upperLine / 2)->文本串 = "歌";
            ScoreGrid copy = first;  // a copy writes nothing of its own but holds the same cells
            EXPECT_EQ(copy.at(10, 23, c.upperLine / 2).文本串.str(), "歌");
            EXPECT_EQ(copy.at(copy.highColumn(), ScoreGrid::highRow, c.upperLine), fullCell());
        }
        ScoreGrid next;
        ASSERT_TRUE(next.allocate(2, c.nextColumns, c.nextUpperLine));
        EXPECT_EQ(firstFilledCell(next), "");

        // Lines dropped and taken back come back empty; kept ones keep their cells.
        next.at(5, 23, 3) = fullCell();
        next.at(6, 23, c.nextUpperLine) = fullCell();
        ASSERT_TRUE(next.resizeLines(10));
        ASSERT_TRUE(next.resizeLines(c.nextUpperLine + 60));
        EXPECT_EQ(next.at(5, 23, 3), fullCell());
        next.at(5, 23, 3) = ScoreCell{};
        EXPECT_EQ(firstFilledCell(next), "");
        next.at(7, 30, c.nextUpperLine + 50) = fullCell();
        ScoreGrid copied(next);
        ASSERT_TRUE(next.resizeLines(c.nextUpperLine + 120));  // beyond the block: moved or grown
        EXPECT_EQ(next.at(7, 30, c.nextUpperLine + 50), fullCell());
        EXPECT_EQ(copied.at(7, 30, c.nextUpperLine + 50), fullCell());
        next.at(7, 30, c.nextUpperLine + 50) = ScoreCell{};
        EXPECT_EQ(firstFilledCell(next), "");
    }
}

TEST(ScoreGrid, LargeScoreStaysCompact)
{
    // A 2000-line score: the whole grid in well under 400 MB.
    ASSERT_TRUE(grid().allocate(2, 57, 2017));
    EXPECT_LT(grid().memoryBytes(), 300u * 1024 * 1024);
    EXPECT_LE(sizeof(ScoreCell), 36u);
}

TEST(ScoreGrid, CopyHoldsEveryCellOfSmallAndLargeGrids)
{
    // A small grid copies whole; a very large one copies only what is not
    // empty, a page at a time: cells on both sides of every page edge, the
    // first and the last cell must all arrive.
    for (int upperLine : {40, 2017}) {
        SCOPED_TRACE(upperLine);
        ScoreGrid g;
        ASSERT_TRUE(g.allocate(2, 57, upperLine));
        std::vector<ScoreCell*> filled{&g.at(g.lowColumn(), ScoreGrid::lowRow, ScoreGrid::lowLine),
                                       &g.at(g.highColumn(), ScoreGrid::highRow, upperLine)};
        for (int line = upperLine - 3; line <= upperLine; ++line)
            for (int row = ScoreGrid::lowRow; row <= ScoreGrid::highRow; row += 7)
                for (int column = g.lowColumn(); column <= g.highColumn(); column += 5)
                    filled.push_back(&g.at(column, row, line));
        for (ScoreCell* c : filled)
            *c = fullCell();
        g.at(30, 23, upperLine / 2).spare40 = 1;  // one byte alone in its page

        const ScoreGrid copy(g);
        ASSERT_EQ(copy.cellCount(), g.cellCount());
        for (int line = upperLine - 4; line <= upperLine; ++line)
            for (int row = ScoreGrid::lowRow; row <= ScoreGrid::highRow; ++row)
                for (int column = g.lowColumn(); column <= g.highColumn(); ++column)
                    ASSERT_EQ(copy.at(column, row, line), g.at(column, row, line)) << column << "," << row << "," << line;
        EXPECT_EQ(copy.at(g.lowColumn(), ScoreGrid::lowRow, ScoreGrid::lowLine), fullCell());
        EXPECT_EQ(copy.at(30, 23, upperLine / 2).spare40, 1);
        EXPECT_EQ(copy.at(31, 23, upperLine / 2), ScoreCell{});
    }
}

TEST(CellOps, ClearKeepsCompileFieldsCopyKeepsDestinationOwnFields)
{
    grid().at(10, 23, 0) = fullCell();
    ClearCell(10, 23, 0);
    ScoreCell expect;
    expect.midiKey = 64;
    expect.noteMs = 600;
    expect.soundMs = 525;
    expect.velocity = 100;
    EXPECT_EQ(grid().at(10, 23, 0), expect);

    ScoreCell src = fullCell();
    src.共颠倒标 = 0;
    grid().at(12, 23, 0) = src;
    ScoreCell& dst = grid().at(13, 23, 0);
    dst.共颠倒标 = 1;
    dst.beamLevel = 3;
    CopyCell(13, 23, 0, 12, 23, 0);
    EXPECT_EQ(dst.共颠倒标, 1);
    EXPECT_EQ(dst.beamLevel, 3);
    EXPECT_EQ(dst.yingl, 0);
    EXPECT_EQ(dst.crossStaff, 0);
    EXPECT_EQ(dst.符号类别, src.符号类别);
    EXPECT_EQ(dst.文本串, src.文本串);
    EXPECT_EQ(dst.共旋律号, src.共旋律号);
    EXPECT_EQ(dst.高低音点, src.高低音点);
}

TEST(CellOps, TypePredicates)
{
    struct Case {
        int type;
        bool chord, staff;
        int octave, structure;
    } cases[] = {
        {-1, true, false, 0, 0},   {1, true, false, 0, 0},    {3, true, false, 0, 0},
        {0, false, false, 0, 0},   {5, false, true, 0, 0},    {4, false, false, 0, 1},
        {58, false, false, 1, 0},  {63, false, false, 1, 0},  {64, false, false, 0, 0},
        {241, false, false, 0, 1}, {251, false, false, 0, 1}, {252, false, false, 0, 0},
        {253, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(IsChordRowType(c.type), c.chord);
        EXPECT_EQ(IsStaffNoteType(c.type), c.staff);
        EXPECT_EQ(IsOctaveDotType(c.type), c.octave);
        EXPECT_EQ(IsStructureMark(c.type), c.structure);
    }
}

TEST(CellOps, ChordsAndNotesInAColumn)
{
    EXPECT_FALSE(ColumnHasNote(10, 0));
    grid().at(10, 23, 0).符号类别 = Sym::JianpuNote;
    EXPECT_TRUE(ColumnHasNote(10, 0));
    EXPECT_EQ(HasNumberedChord(10, 0, 0), 0);
    grid().at(10, 30, 0).符号类别 = Sym::StaffNote;  // staff notes never count
    EXPECT_EQ(HasNumberedChord(10, 0, 0), 0);
    grid().at(10, 17, 0).符号类别 = Sym::JianpuNote;
    EXPECT_EQ(HasNumberedChord(10, 0, 0), 1);
    // Rows outside -3..44 are not note rows.
    grid().at(11, 45, 0).符号类别 = Sym::JianpuNote;
    EXPECT_FALSE(ColumnHasNote(11, 0));
}

TEST(CellOps, SnapBeatsAndBits)
{
    const std::pair<double, double> snaps[] = {{0, -1}, {-3, -1}, {6, 5}, {6.5, 11}, {12, 11}, {18, 17}, {19, 23}};
    for (auto [row, want] : snaps)
        EXPECT_EQ(SnapToChordRow(row), want) << row;

    const std::pair<int, double> beats[] = {{3, 4}, {4, 3}, {6, 2}, {12, 1}, {0, 1}, {24, 0.5},
                                            {48, 0.25}, {96, 0.125}, {192, 0.0625}, {7, 1}};
    for (auto [code, want] : beats)
        EXPECT_EQ(NoteBeats(code), want) << code;

    EXPECT_EQ(GetBit(5, 0), 1);
    EXPECT_EQ(GetBit(5, 1), 0);
    EXPECT_EQ(SetBit(4, 0, true), 5);
    EXPECT_EQ(SetBit(5, 2, false), 1);
}

TEST(Voices, StaffAndNumberedKinds)
{
    settings()[S::voicesPerSystem] = 0;
    EXPECT_FALSE(IsStaffLine(0));
    EXPECT_FALSE(IsStaffLine(7));

    settings()[S::voicesPerSystem] = 1;
    EXPECT_TRUE(IsStaffLine(0));  // kind never set (0) is a staff line
    tables().setNotationKind(0, 2);
    EXPECT_TRUE(IsStaffLine(0));
    EXPECT_EQ(ScoreNotationKind(), 1);  // kind 2 counts as neither: numbered-only

    SetVoiceKinds(5);
    EXPECT_TRUE(IsStaffLine(0));
    EXPECT_EQ(ScoreNotationKind(), 2);
    SetVoiceKinds(1);
    EXPECT_FALSE(IsStaffLine(0));
    EXPECT_EQ(ScoreNotationKind(), 1);

    settings()[S::voicesPerSystem] = 2;
    settings()[S::lastLineIndex] = 3;
    tables().setNotationKind(1, 5);
    EXPECT_FALSE(IsStaffLine(2));
    EXPECT_TRUE(IsStaffLine(3));
    EXPECT_EQ(ScoreNotationKind(), 3);
    EXPECT_TRUE(HasMixedVoiceKinds());
    tables().setNotationKind(1, 1);
    EXPECT_FALSE(HasMixedVoiceKinds());
}

TEST(Voices, FirstSystemNumberedLine)
{
    settings()[S::voicesPerSystem] = 2;
    SetVoiceKinds(1);
    tables().setNotationKind(1, 5);
    for (int k = 0; k < 4; ++k)
        tables().lineMap[k] = k;
    EXPECT_TRUE(IsFirstSystemNumberedLine(0));
    EXPECT_FALSE(IsFirstSystemNumberedLine(1));  // a staff voice
    EXPECT_FALSE(IsFirstSystemNumberedLine(2));  // second system
    EXPECT_FALSE(IsFirstSystemNumberedLine(-1)); // no line
    EXPECT_FALSE(IsFirstSystemNumberedLine(99999));
}

TEST(ScoreGrid, RowsNotedAsWrittenFollowTheCells)
{
    // The score writer reads only the rows a line noted as written, so every
    // way of writing must note its row, and copies, growth and reuse must
    // carry the record with the cells.
    struct Case {
        const char* what;
        void (*write)(ScoreGrid&);  // writes on line 5
        std::uint64_t rows;         // the rows then noted on line 5 (a copy, a move and growth keep them)
        bool covered;               // every written cell lies in a noted row
    } cases[] = {
        {"at", [](ScoreGrid& g) { g.at(9, 23, 5).符号类别 = 1; }, std::uint64_t{1} << (23 - ScoreGrid::lowRow), true},
        {"find, two rows", [](ScoreGrid& g) { g.find(9, -3, 5)->yingl = 1; g.find(3, 45, 5)->文本串 = "歌"; },
         (std::uint64_t{1} << (-3 - ScoreGrid::lowRow)) | (std::uint64_t{1} << (45 - ScoreGrid::lowRow)), true},
        {"a pointer stepped to the next row, not noted",
         [](ScoreGrid& g) { (&g.at(9, 23, 5))[g.columnCount()].符号类别 = 1; }, std::uint64_t{1} << (23 - ScoreGrid::lowRow), false},
        {"a pointer stepped to the next row, noted",
         [](ScoreGrid& g) { (&g.at(9, 23, 5))[g.columnCount()].符号类别 = 1; g.touchRow(24, 5); },
         std::uint64_t{3} << (23 - ScoreGrid::lowRow), true},
        {"a whole line copied in",
         [](ScoreGrid& g) {
             std::memset(static_cast<void*>(&g.at(g.lowColumn(), ScoreGrid::lowRow, 5)), 1,
                         sizeof(ScoreCell) * static_cast<std::size_t>(g.columnCount()) * ScoreGrid::rowCount);
             g.touchLine(5);
         },
         ScoreGrid::LineSet::allRows, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreGrid g;
        ASSERT_TRUE(g.allocate(2, 57, 40));
        c.write(g);
        EXPECT_EQ(g.rowsTouched(5), c.rows);
        EXPECT_EQ(g.rowsTouched(6), 0u);
        EXPECT_EQ(g.rowMarksCover(), c.covered);
        // A copy takes the rows noted: all the cells when they cover them.
        const ScoreGrid copy(g);
        EXPECT_EQ(copy.rowsTouched(5), c.rows);
        EXPECT_TRUE(copy.rowMarksCover());
        const std::size_t lineBytes = sizeof(ScoreCell) * static_cast<std::size_t>(g.columnCount()) * ScoreGrid::rowCount;
        EXPECT_EQ(std::memcmp(&copy.at(g.lowColumn(), ScoreGrid::lowRow, 5), &std::as_const(g).at(g.lowColumn(), ScoreGrid::lowRow, 5),
                              lineBytes) == 0,
                  c.covered);
        for (int upperLine : {60, 300, 3 * 1024}) {  // within the block, a larger block, grown in place
            if (upperLine > ScoreGrid::maxUpperLine)
                upperLine = ScoreGrid::maxUpperLine;
            ASSERT_TRUE(g.resizeLines(upperLine));
            EXPECT_EQ(g.rowsTouched(5), c.rows) << upperLine;
        }
        ScoreGrid moved(std::move(g));
        EXPECT_EQ(moved.rowsTouched(5), c.rows);
        // Lines dropped and taken back, and a fresh grid, note nothing.
        ASSERT_TRUE(moved.resizeLines(4));
        ASSERT_TRUE(moved.resizeLines(40));
        EXPECT_EQ(moved.rowsTouched(5), 0u);
        EXPECT_TRUE(moved.rowMarksCover());
        moved.at(2, 30, 7) = fullCell();
        ASSERT_TRUE(moved.allocate(2, 57, 40));
        EXPECT_EQ(moved.rowsTouched(7), 0u);
        EXPECT_TRUE(moved.rowMarksCover());
    }
}
