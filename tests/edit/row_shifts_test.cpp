// Shifting a line's elements a row up or down.

#include <gtest/gtest.h>

#include "edit/row_shifts.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Marks the cell as a numbered note with beam level 4 and adds one to the count kept in the same
// column's counter row, so the tests can check that the shifts keep that count in step with the
// notes still in sight.
void note(int c, int r, int l)
{
    grid().at(c, r, l).符号类别 = Sym::JianpuNote;
    grid().at(c, r, l).beamLevel = 4;
    grid().at(c, Row::Counter, l).符号类别 += 1;
}

// Row -2 moves to -3 with its beam level and still counts; a second shift takes it to -4, out of
// sight, and the count drops to 0. The key cell in column 2 does not move, and each shift sets the
// modified and one-shot flags.
TEST(RowShiftsTest, UpTwiceLeavesTheElementRowsAndTheCount)
{
    ResetScoreDefaults();
    note(10, -2, 1);
    grid().at(2, 5, 1).符号类别 = Sym::Key;  // the key area stays
    ShiftRowsUp(1);
    EXPECT_EQ(grid().at(10, -3, 1).符号类别, Sym::JianpuNote);
    EXPECT_EQ(grid().at(10, -3, 1).beamLevel, 4);
    EXPECT_EQ(grid().at(10, -2, 1).符号类别, 0);
    EXPECT_EQ(grid().at(10, Row::Counter, 1).符号类别, 1);
    ShiftRowsUp(1);
    EXPECT_EQ(grid().at(10, -4, 1).符号类别, Sym::JianpuNote) << "out of sight";
    EXPECT_EQ(grid().at(10, -3, 1).符号类别, 0);
    EXPECT_EQ(grid().at(10, Row::Counter, 1).符号类别, 0);
    EXPECT_EQ(grid().at(2, 5, 1).符号类别, Sym::Key);
    EXPECT_EQ(settings()[S::documentModified], 1);
    EXPECT_EQ(settings()[S::oneShotCommand], 1);
}

// Column 12 starts with two counted notes. Row 43's cell, marked by its yingl value 7, replaces
// the one in row 44, so the count falls to 1.
TEST(RowShiftsTest, DownDropsRow44)
{
    ResetScoreDefaults();
    note(12, 44, 0);
    note(12, 43, 0);
    grid().at(12, 43, 0).yingl = 7;
    note(13, 23, 0);
    ShiftRowsDown(0);
    EXPECT_EQ(grid().at(12, 44, 0).yingl, 7) << "row 43 took row 44's place";
    EXPECT_EQ(grid().at(12, 43, 0).符号类别, 0);
    EXPECT_EQ(grid().at(12, Row::Counter, 0).符号类别, 1);
    EXPECT_EQ(grid().at(13, 24, 0).符号类别, Sym::JianpuNote);
    EXPECT_EQ(grid().at(13, Row::Structure, 0).符号类别, 0) << "rows 45 and on stay";
}

}  // namespace
}  // namespace sonorel
