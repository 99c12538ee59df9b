// The block editor: copy and paste of whole systems and of one voice line,
// and the deletion of the selected columns.

#include <gtest/gtest.h>

#include "edit/block_edit.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/undo_rings.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

class BlockEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetScoreDefaults();
        settings()[S::voicesPerSystem] = 2;
        settings()[S::lastLineIndex] = 7;
        viewHooks().redrawScore = [this] { ++redraws; };
    }
    static ScoreCell& cell(int c, int r, int l) { return grid().at(c, r, l); }
    // Every stored field gets a distinct value, so each check after a paste shows whether that
    // field was carried over.
    static void note(int c, int l, int pitch)
    {
        ScoreCell& x = cell(c, 23, l);
        x.符号类别 = -1;
        x.yingl = static_cast<std::uint8_t>(pitch);
        x.增减时线 = 24;
        x.beamLevel = -7;
        x.crossStaff = 101;
        x.curveFlags = 3;
        x.文本串 = "文";
        cell(c, Row::Counter, l).符号类别 += 1;
    }
    // The buffer is emptied at each selection, so a copy never sees what an earlier one stored.
    static void select(int fromColumn, int fromLine, int toColumn, int toLine)
    {
        SettingsArray& s = settings();
        s[S::blockFromColumn] = static_cast<float>(fromColumn);
        s[S::blockFromLine] = static_cast<float>(fromLine);
        s[S::blockToColumn] = static_cast<float>(toColumn);
        s[S::blockToLine] = static_cast<float>(toLine);
        blockBuffer().erase();
    }
    int redraws = 0;
};

TEST_F(BlockEditTest, CopyWidthsAndMarks)
{
    select(10, 0, 20, 0);
    BlockEdit().Copyn();
    // The end column is not taken: 10..20 copies columns 10 to 19. Ten columns of two voices give
    // 20.
    EXPECT_EQ(settings()[S::copiedWidth], 10 * 2) << "columns 10..19 of both voices";
    EXPECT_EQ(BlockEdit().CopyBz, 1);
    EXPECT_EQ(blockBuffer().voices, 2);
    EXPECT_EQ(cell(10, Row::Selection, 1).符号类别, 1);
    EXPECT_EQ(cell(19, Row::Selection, 0).符号类别, 1);
    EXPECT_EQ(cell(20, Row::Selection, 0).符号类别, 0);
    EXPECT_EQ(redraws, 1);

    select(10, 1, 20, 1);
    // Copyn2 takes the voice line alone, so the same ten columns give a width of 10 and CopyBz 2.
    BlockEdit().Copyn2();
    EXPECT_EQ(settings()[S::copiedWidth], 10);
    EXPECT_EQ(BlockEdit().CopyBz, 2);

    // A block over a line end takes the line's last column only when it
    // holds something: an empty one would shift each pasted system a column.
    select(55, 0, 5, 2);
    BlockEdit().Copyn();
    EXPECT_EQ(settings()[S::copiedWidth], (2 + 2) * 2) << "55, 56, then 3 and 4";
    cell(57, 23, 1).符号类别 = -1;
    select(55, 0, 5, 2);
    BlockEdit().Copyn();
    EXPECT_EQ(settings()[S::copiedWidth], (3 + 2) * 2) << "55, 56, 57, then 3 and 4";
}

// Paste 1 opens a gap and writes every stored field; paste 2 flows around
// the target's bar lines.
TEST_F(BlockEditTest, PastesKeepEveryStoredField)
{
    note(10, 0, 60);
    note(11, 1, 62);
    note(30, 0, 70);
    select(10, 0, 12, 0);
    BlockEdit().Copyn();
    SettingsArray& s = settings();
    s[S::editCursorColumn] = 20;
    s[S::editCursorLine] = 0;
    int mode = 0;
    RewriteAndRedraw(mode);
    EXPECT_EQ(cell(20, 23, 0).yingl, 60);
    EXPECT_EQ(cell(21, 23, 1).yingl, 62);
    EXPECT_EQ(cell(20, 23, 0).beamLevel, -7);
    EXPECT_EQ(cell(20, 23, 0).crossStaff, 101);
    EXPECT_EQ(cell(20, 23, 0).curveFlags, 3);
    EXPECT_EQ(cell(20, 23, 0).文本串.str(), "文");
    EXPECT_EQ(cell(32, 23, 0).yingl, 70) << "the gap moved later columns on";
    EXPECT_EQ(cell(30, 23, 0).符号类别, 0);
    EXPECT_EQ(s[S::lastPastedColumn], 21);
    EXPECT_TRUE(UndoEnabled());

    // Paste 2 over a bar line: the note lands one column further.
    select(10, 0, 11, 0);
    BlockEdit().Copyn2();
    cell(40, Row::Structure, 2).符号类别 = Sym::BarLine;
    s[S::editCursorColumn] = 40;
    s[S::editCursorLine] = 2;
    RewriteAndRedraw2();
    EXPECT_EQ(cell(40, 23, 2).符号类别, 0);
    EXPECT_EQ(cell(41, 23, 2).yingl, 60);
    EXPECT_EQ(cell(41, 23, 2).beamLevel, -7);
    EXPECT_EQ(s[S::lastPastedColumn], 41);
}

TEST_F(BlockEditTest, DeleteSelectedBlock)
{
    note(10, 0, 60);
    note(11, 0, 61);
    cell(11, Row::Structure, 0).符号类别 = Sym::BarLine;
    cell(10, Row::Selection, 0).符号类别 = 1;
    cell(11, Row::Selection, 0).符号类别 = 1;

    // With the copy marks hidden, the selection row's marks do not count as a block, so no cell is
    // touched and no redraw happens.
    settings()[S::copyMarksShown] = 0;
    DeleteSelectedBlock();
    EXPECT_EQ(cell(10, 23, 0).符号类别, -1) << "no block shown: nothing at all";
    EXPECT_EQ(redraws, 0);

    settings()[S::copyMarksShown] = 1;
    // Mode 2 clears only the 符号类别 and 文本串 fields, and it leaves a column with a bar line alone.
    settings()[S::columnClearMode] = 2;
    DeleteSelectedBlock();
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(cell(10, 23, 0).符号类别, 0);
    EXPECT_EQ(cell(10, 23, 0).文本串.str(), "");
    EXPECT_EQ(cell(10, 23, 0).增减时线, 24) << "stays, as the other unlisted fields";
    EXPECT_EQ(cell(10, 23, 0).beamLevel, -7);
    EXPECT_EQ(cell(11, 23, 0).符号类别, -1) << "a bar column stays whole in mode 2";

    settings()[S::columnClearMode] = 0;
    // Mode 0 also clears the bar column, including its structure row.
    DeleteSelectedBlock();
    EXPECT_EQ(cell(11, 23, 0).符号类别, 0);
    EXPECT_EQ(cell(11, Row::Structure, 0).符号类别, 0);
    EXPECT_TRUE(UndoEnabled()) << "the deletion can be undone";
}

}  // namespace
}  // namespace sonorel
