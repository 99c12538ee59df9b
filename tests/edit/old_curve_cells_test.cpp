// Old curve cells of earlier score versions become curve tokens.

#include <gtest/gtest.h>

#include <string>

#include "edit/old_curve_cells.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Each test writes old-style curve cells straight into the shared grid, then runs
// ConvertOldCurveCells once over the whole grid.
class OldCurveCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings()[S::voicesPerSystem] = 2;
        settings()[S::lastLineIndex] = 15;
        scoreHeader().curveIdCounter = 40;
    }
    static ScoreCell& cell(int c, int r, int l) { return grid().at(c, r, l); }
    // Sets only a cell's type and text; the cell's other fields keep whatever they held.
    static void put(int c, int r, int l, int type, const std::string& text = {})
    {
        cell(c, r, l).符号类别 = static_cast<std::int16_t>(type);
        cell(c, r, l).文本串 = text;
    }
};

TEST_F(OldCurveCellsTest, SlurPairsTakeNewIdsAndEachTailItsHead)
{
    put(5, 23, 0, Sym::SlurStart);
    put(8, 23, 0, Sym::SlurEnd);
    put(10, 23, 0, Sym::SlurStart);
    put(12, 23, 0, Sym::SlurEnd);

    ConvertOldCurveCells();

    // Both ends of a pair carry the same id and the same token body; only the head or tail word
    // differs. The second pair comes later in the column walk, so it takes 0042.
    EXPECT_EQ(cell(5, 23, 0).文本串.str(), "~圆滑头~0041~U~+5.95~0.38~+0.33~0.38");
    EXPECT_EQ(cell(8, 23, 0).文本串.str(), "~圆滑尾~0041~U~+5.95~0.38~+0.33~0.38");
    EXPECT_EQ(cell(10, 23, 0).文本串.str(), "~圆滑头~0042~U~+5.95~0.38~+0.33~0.38");
    EXPECT_EQ(cell(12, 23, 0).文本串.str(), "~圆滑尾~0042~U~+5.95~0.38~+0.33~0.38");
    EXPECT_EQ(cell(5, 23, 0).符号类别, Sym::SlurStart);
    EXPECT_EQ(cell(8, 23, 0).符号类别, Sym::SlurEnd);
    // The counter ends on the last id handed out: 40 plus two pairs gives 42.
    EXPECT_EQ(scoreHeader().curveIdCounter, 42);
}

TEST_F(OldCurveCellsTest, TupletsAndTiesBecomeHeadAndTailTokens)
{
    put(5, 20, 0, Sym::TupletStart);
    put(7, 20, 0, Sym::TupletEnd);
    put(5, 23, 0, Sym::TieStart, "free text");
    put(9, 23, 0, Sym::TieEnd);

    ConvertOldCurveCells();

    // The walk goes column by column: the tuplet head (row 20) takes 41, the tie head 42.
    EXPECT_EQ(cell(5, 20, 0).文本串.str(), "~连音头~0041~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(cell(7, 20, 0).文本串.str(), "~连音尾~0041~U~-0.00~0.00~-0.00~0.00");
    // Text already in a cell stays in front of the appended token.
    EXPECT_EQ(cell(5, 23, 0).文本串.str(), "free text~延音头~0042~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(cell(9, 23, 0).文本串.str(), "~延音尾~0042~U~-0.00~0.00~-0.00~0.00");
    // Tuplet and tie cells are retyped as slur start and slur end, the same types a converted slur
    // keeps.
    for (int c : {5, 7})
        EXPECT_EQ(cell(c, 20, 0).符号类别, c == 5 ? Sym::SlurStart : Sym::SlurEnd);
    EXPECT_EQ(cell(5, 23, 0).符号类别, Sym::SlurStart);
    EXPECT_EQ(cell(9, 23, 0).符号类别, Sym::SlurEnd);
}

// Tie tails pair by row; the walk takes one voice's lines before the next voice.
TEST_F(OldCurveCellsTest, TieTailsPairByRowAndVoicesAreWalkedInTurn)
{
    put(5, 21, 0, Sym::TieStart);   // voice 0, 41
    put(6, 25, 0, Sym::TieStart);   // voice 0, 42
    put(4, 25, 1, Sym::TieStart);   // voice 1, walked after voice 0: 44
    put(9, 21, 2, Sym::TieEnd);     // voice 0, next system: tail of 41
    put(3, 25, 2, Sym::TieStart);   // voice 0, 43
    put(9, 25, 3, Sym::TieEnd);     // voice 1: tail of 44

    ConvertOldCurveCells();

    // Offset 11 is where the four-digit id begins in each token string.
    auto id = [&](int c, int r, int l) { return cell(c, r, l).文本串.str().substr(11, 4); };
    EXPECT_EQ(id(5, 21, 0), "0041");
    EXPECT_EQ(id(6, 25, 0), "0042");
    EXPECT_EQ(id(3, 25, 2), "0043");
    EXPECT_EQ(id(4, 25, 1), "0044");
    EXPECT_EQ(id(9, 21, 2), "0041");
    EXPECT_EQ(id(9, 25, 3), "0044");
}

TEST_F(OldCurveCellsTest, OtherCellsAreLeftAlone)
{
    put(5, 23, 0, Sym::JianpuNote, "x");
    put(6, 23, 0, Sym::Text, "y");
    ConvertOldCurveCells();
    EXPECT_EQ(cell(5, 23, 0).文本串.str(), "x");
    EXPECT_EQ(cell(6, 23, 0).符号类别, Sym::Text);
    // With no curve cell, no id is taken and the counter stays at 40.
    EXPECT_EQ(scoreHeader().curveIdCounter, 40);
}

}  // namespace
}  // namespace sonorel
