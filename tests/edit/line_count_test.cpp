// Trimming the score's lines to the blocks of 16 in use.

#include <gtest/gtest.h>

#include <vector>

#include "edit/line_count.h"
#include "model/score_grid.h"
#include "model/view_hooks.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Besides writing the type, raises the column's fill counter in Row::Counter, so the column reads
// as filled.
void place(int column, int row, int line, int type)
{
    grid().at(column, row, line).符号类别 = static_cast<std::int16_t>(type);
    grid().at(column, Row::Counter, line).符号类别 += 1;
}

// Grows the grid to 17 lines past the last line, the same margin the trim is expected to leave.
void setLastLine(int last)
{
    settings()[S::lastLineIndex] = static_cast<float>(last);
    ASSERT_TRUE(grid().resizeLines(last + 17));
}

TEST(TrimLineCountTest, ShrinksToTheLastUsedBlock)
{
    struct Case {
        const char* name;
        int lastLine;
        std::vector<int> noteLines;
        std::vector<int> barOnlyLines;
        int expected;
    };
    const Case cases[] = {
        {"notes in lines 0..20", 47, {0, 7, 20}, {}, 31},
        {"block of bar lines only is empty", 47, {3}, {20, 40}, 15},
        {"never below one block", 47, {}, {}, 15},
        {"empty block before a used one is kept", 63, {5, 50}, {}, 63},
        {"a count off the block size is rounded up", 40, {35}, {}, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh grid per case, so marks from an earlier case cannot keep a block in use.
        grid() = ScoreGrid();
        setLastLine(c.lastLine);
        for (int line : c.noteLines)
            place(10, Row::Main, line, Sym::JianpuNote);
        for (int line : c.barOnlyLines)
            place(20, Row::Structure, line, Sym::BarLine);
        std::vector<int> maxima;
        // The scroll hook must be called exactly once, with the new line count (last index + 1) as
        // its maximum.
        viewHooks().setVerticalScroll = [&](int, int m) { maxima.push_back(m); };

        TrimLineCount();

        EXPECT_EQ(LastLineIndex(), c.expected);
        EXPECT_EQ(maxima, std::vector<int>{c.expected + 1});
        EXPECT_EQ(grid().upperLine(), c.expected + 17);
        // Trimming must not touch the notes it keeps.
        for (int line : c.noteLines)
            EXPECT_EQ(grid().at(10, Row::Main, line).符号类别, Sym::JianpuNote) << "line " << line;
    }
}

}  // namespace
}  // namespace sonorel
