// The compile pass of page layout: which bars count as empty, and the line
// markers a page's drawing reads to leave out lines of empty bars.

#include "playback/compile_for_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

constexpr int structureRow = Row::Structure;

// One cell put on the grid; the column's fill counter is raised as the
// editor does.
struct Put {
    int column, row, line, type;
    int layer = 0;
    float barNumber = 0;
};

void place(const std::vector<Put>& cells)
{
    ScoreGrid& g = grid();
    for (const Put& p : cells) {
        ScoreCell& c = g.at(p.column, p.row, p.line);
        c.符号类别 = static_cast<std::int16_t>(p.type);
        c.共旋律号 = static_cast<std::uint8_t>(p.layer);
        c.noteMs = p.barNumber;
        ++g.at(p.column, Row::Counter, p.line).符号类别;
    }
}

int markAt(int column, int line)
{
    return grid().get(column, structureRow, line).velocity;
}

int lineMarker(int line)
{
    return grid().get(grid().firstColumn() - 1, structureRow, line).velocity;
}

struct BarCase {
    std::string name;
    std::vector<Put> cells;
    int barColumn;  // the bar line whose byte is checked (line 0)
    int expectedBar;
    int expectedLine;
};

class LayoutBars : public ::testing::TestWithParam<BarCase> {};

TEST_P(LayoutBars, MarkTheBarAndItsLine)
{
    const BarCase& c = GetParam();
    settings()[S::voicesPerSystem] = 1;
    settings()[S::lastLineIndex] = 3;
    grid().at(grid().firstColumn() - 1, structureRow, 0).velocity = 2;  // as the page printer starts
    place(c.cells);
    CompileScoreForLayout();
    EXPECT_EQ(markAt(c.barColumn, 0), c.expectedBar);
    EXPECT_EQ(lineMarker(0), c.expectedLine);
    EXPECT_EQ(layoutCompileFlags().CompileForLayout, 0);
}

const Put bar10{10, structureRow, 0, Sym::BarLine, 0, 3};

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutBars,
    ::testing::Values(
        BarCase{"NumberedNote", {{5, 23, 0, Sym::JianpuNote}, bar10}, 10, 0, 1},
        BarCase{"NumberedNoteInChordRow", {{5, 11, 0, Sym::JianpuNote}, bar10}, 10, 0, 1},
        BarCase{"NothingInTheBar", {bar10}, 10, 2, 2},
        BarCase{"NoteOutsideTheChordRows", {{5, 24, 0, Sym::JianpuNote}, bar10}, 10, 2, 2},
        BarCase{"OnlyADurationLine", {{5, 30, 0, Sym::Dur8th}, bar10}, 10, 2, 2},
        BarCase{"StaffNoteOfALayer", {{5, 21, 0, Sym::StaffNote, 2}, bar10}, 10, 0, 1},
        BarCase{"StaffNoteCommonToAllLayers", {{5, 21, 0, Sym::StaffNote, 5}, bar10}, 10, 0, 1},
        BarCase{"StaffNoteOfNoCompiledLayer", {{5, 21, 0, Sym::StaffNote, 3}, bar10}, 10, 2, 2},
        BarCase{"TheFirstBarCountsAsFull", {{10, structureRow, 0, Sym::BarLine, 0, 1}}, 10, 0, 1},
        BarCase{"RepeatEndClosesABar", {{10, structureRow, 0, Sym::RepeatEnd, 0, 3}}, 10, 2, 2},
        BarCase{"FinalBarAfterNotes", {{5, 23, 0, Sym::JianpuNote}, {10, structureRow, 0, Sym::FinalBar}}, 10, 0, 1},
        BarCase{"AJumpMarkStartsTheBarAfresh",
                {{5, 23, 0, Sym::JianpuNote}, {7, structureRow, 0, Sym::Jump243}, bar10}, 10, 2, 2},
        BarCase{"AnEmptyBarAfterAFullOneKeepsTheLine",
                {{5, 23, 0, Sym::JianpuNote}, {8, structureRow, 0, Sym::BarLine, 0, 2}, bar10}, 10, 2, 1}),
    [](const auto& info) { return info.param.name; });

TEST(LayoutBars, ColumnsWithAZeroFillCounterAreSkipped)
{
    settings()[S::voicesPerSystem] = 1;
    settings()[S::lastLineIndex] = 0;
    place({bar10});
    ScoreCell& note = grid().at(5, 23, 0);
    note.符号类别 = Sym::JianpuNote;  // counter of column 5 left at 0
    CompileScoreForLayout();
    EXPECT_EQ(markAt(10, 0), 2);
}

TEST(LayoutBars, ABarRunsOnAcrossTheLinesOfItsVoiceOnly)
{
    // Two voices: voice 1 walks lines 0 and 2, voice 2 lines 1 and 3. A note
    // at the end of line 0 fills the bar that line 2's first bar line closes;
    // the note of voice 2 on line 1 does not.
    settings()[S::voicesPerSystem] = 2;
    settings()[S::lastLineIndex] = 3;
    place({{20, 23, 0, Sym::JianpuNote},
           {5, structureRow, 2, Sym::BarLine, 0, 4},
           {20, 23, 1, Sym::JianpuNote},
           {6, structureRow, 1, Sym::BarLine, 0, 4},
           {5, structureRow, 3, Sym::BarLine, 0, 4}});
    CompileScoreForLayout();
    EXPECT_EQ(markAt(5, 2), 0);
    EXPECT_EQ(markAt(6, 1), 2);  // voice 2's first bar line comes before its note
    EXPECT_EQ(markAt(5, 3), 0);
    EXPECT_EQ(lineMarker(2), 1);
}

}  // namespace
}  // namespace sonorel
