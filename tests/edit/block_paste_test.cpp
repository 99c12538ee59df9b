// Copy and paste of blocks chosen by two clicks: the copy-1 position order,
// corners clicked in either order, pastes that grow the score or are refused
// whole, paste 2 flowing round the target's bar lines, and the checks of the
// buffer's own header.

#include <gtest/gtest.h>

#include <string>

#include "edit/block_edit.h"
#include "edit/click_modes.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

class BlockPasteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetScoreDefaults();
        settings()[S::voicesPerSystem] = 3;
        settings()[S::lastLineIndex] = 15;
        toolbarHooks().showStatus = [this](const std::string& t) { status = t; };
    }
    // The hook captures this fixture's this pointer, so it is removed before the fixture goes
    // away.
    void TearDown() override { toolbarHooks().showStatus = nullptr; }
    static void note(int c, int l, int pitch, int row = Row::Main)
    {
        ScoreCell& x = grid().at(c, row, l);
        x.符号类别 = Sym::JianpuNote;
        x.yingl = static_cast<std::uint8_t>(pitch);
        grid().at(c, Row::Counter, l).符号类别 += 1;
    }
    static int pitch(int c, int l) { return grid().get(c, Row::Main, l).yingl; }
    // Two clicks of a copy tool: kind 1 all voices, 2 one voice.
    static void copyByClicks(int kind, int c1, int l1, int c2, int l2)
    {
        settings()[S::copyKind] = static_cast<float>(kind);
        settings()[S::blockSelectionMode] = 2;
        RunClickMode(8, c1, Row::Main, l1);
        RunClickMode(9, c2, Row::Main, l2);
    }
    // Click mode 6 is used for paste kind 1, and mode 7 for any other kind.
    static void pasteByClick(int kind, int c, int l)
    {
        settings()[S::pasteKind] = static_cast<float>(kind);
        RunClickMode(kind == 1 ? 6 : 7, c, Row::Main, l);
    }
    std::string status;
};

TEST_F(BlockPasteTest, CopyOneTakesColumnsVoiceByVoice)
{
    note(10, 0, 60);
    note(10, 1, 61);
    note(10, 2, 62);
    note(11, 2, 72);
    copyByClicks(1, 10, 0, 12, 0);
    const BlockBuffer& b = blockBuffer();
    EXPECT_EQ(settings()[S::copiedWidth], 6);
    EXPECT_EQ(b.voices, 3);
    EXPECT_EQ(b.copyKind, 1);
    // The second column, 11, is c = 2, so its third voice sits at (2 - 1) * 3 + 2 + 1 = 6.
    EXPECT_EQ(b.get(1, Row::Main).yingl, 60) << "position (c - 1) * V + v + 1";
    EXPECT_EQ(b.get(2, Row::Main).yingl, 61);
    EXPECT_EQ(b.get(3, Row::Main).yingl, 62);
    EXPECT_EQ(b.get(6, Row::Main).yingl, 72);
    EXPECT_EQ(grid().at(10, Row::Selection, 1).符号类别, 1) << "the block's guide marks";
    EXPECT_EQ(settings()[S::copyMarksShown], 1);
    // Copying resets the selection mode to 0 and shows the marks of the copied block.
    EXPECT_EQ(settings()[S::blockSelectionMode], 0);
}

TEST_F(BlockPasteTest, CornersInEitherOrderGiveOneBlock)
{
    for (int c = 3; c < 57; ++c)
        note(c, 3, c);
    note(5, 6, 99);
    copyByClicks(2, 20, 3, 8, 6);
    const float width = settings()[S::copiedWidth];
    EXPECT_EQ(width, (57 - 20) + (8 - 3)) << "20..56 on line 3, then 3..7 on line 6";
    EXPECT_EQ(blockBuffer().get(1, Row::Main).yingl, 20);
    // The stored corners are the same for both click orders, with the earlier corner kept as the
    // start.
    copyByClicks(2, 8, 6, 20, 3);  // the later corner first
    EXPECT_EQ(settings()[S::blockFromColumn], 20);
    EXPECT_EQ(settings()[S::blockFromLine], 3);
    EXPECT_EQ(settings()[S::blockToColumn], 8);
    EXPECT_EQ(settings()[S::blockToLine], 6);
    EXPECT_EQ(settings()[S::copiedWidth], width);
    EXPECT_EQ(blockBuffer().get(1, Row::Main).yingl, 20);
}

TEST_F(BlockPasteTest, PasteAtTheEndGrowsTheScoreForTheWholeBlock)
{
    for (int c = 3; c < 57; ++c)
        for (int v = 0; v < 3; ++v)
            note(c, v, 40 + v);
    copyByClicks(1, 3, 0, 57, 0);  // one whole system
    // From column 3 to 57 gives columns 3 to 56, which is 54 columns. Times three voices, that is
    // 162.
    EXPECT_EQ(settings()[S::copiedWidth], 54 * 3) << "columns 3..56 of three voices";
    pasteByClick(1, 30, 15);
    EXPECT_EQ(settings()[S::lastLineIndex], 31) << "grown in a 16-line step";
    EXPECT_EQ(pitch(30, 15), 40);
    EXPECT_EQ(pitch(56, 15), 40);
    EXPECT_EQ(pitch(3, 18), 40) << "the rest of the block on the next system";
    EXPECT_EQ(pitch(3, 20), 42);
    EXPECT_EQ(tables().lines[20].height, tables().lines[0].height) << "the new lines are laid out";
    EXPECT_EQ(settings()[S::pasteKind], 0);
}

TEST_F(BlockPasteTest, PastePastTheGridIsRefusedUnchanged)
{
    // Room is made past the line limit, so the refusal below comes from the paste itself and not
    // from a grid too small to grow.
    ASSERT_TRUE(grid().allocate(grid().firstColumn(), grid().lastColumn(), MaxLastLineIndex + 17));
    settings()[S::lastLineIndex] = MaxLastLineIndex - 1;  // 1998: the last whole system is 1995..1997
    for (int c = 3; c < 57; ++c)
        note(c, 0, 50);
    note(40, 1995, 77);
    copyByClicks(1, 3, 0, 5, 3);  // more than a system
    // The paste is refused before any cell is written. The note at 40 stays, and nothing appears
    // at 30.
    pasteByClick(1, 30, 1995);
    EXPECT_NE(status.find("2000"), std::string::npos) << status;
    EXPECT_EQ(pitch(40, 1995), 77);
    EXPECT_EQ(pitch(30, 1995), 0);
    EXPECT_EQ(settings()[S::lastLineIndex], MaxLastLineIndex - 1);
    EXPECT_EQ(settings()[S::pasteKind], 0);

    // The one-voice paste is checked against the same limit.
    copyByClicks(2, 3, 0, 5, 3);
    pasteByClick(2, 30, 1995);
    EXPECT_NE(status.find("2000"), std::string::npos) << status;
    EXPECT_EQ(pitch(30, 1995), 0);
}

TEST_F(BlockPasteTest, PasteTwoFlowsRoundTheTargetBarLines)
{
    settings()[S::voicesPerSystem] = 1;
    note(10, 0, 60);
    note(11, 0, 61);
    // The bar column is copied as a position holding nothing. So the copy 10..14 has width 4: the
    // two notes, the bar position and the note at 13.
    grid().at(12, Row::Structure, 0).符号类别 = Sym::BarLine;  // copied as an empty position
    note(13, 0, 63);
    copyByClicks(2, 10, 0, 14, 0);
    EXPECT_EQ(settings()[S::copiedWidth], 4);
    grid().at(21, Row::Structure, 2).符号类别 = Sym::BarLine;
    grid().at(23, Row::Structure, 2).符号类别 = Sym::BarLine;
    // Starting at 20: 60 lands at 20. The bar at 21 pushes 61 to 22. The empty position is used up
    // at 23, against the next bar. 63 lands at 24.
    pasteByClick(2, 20, 2);
    EXPECT_EQ(pitch(20, 2), 60);
    EXPECT_EQ(pitch(22, 2), 61) << "written after the target's bar";
    EXPECT_EQ(pitch(23, 2), 0) << "the empty bar position is used up against the next bar";
    EXPECT_EQ(pitch(24, 2), 63);
    EXPECT_EQ(grid().at(21, Row::Structure, 2).符号类别, Sym::BarLine);
    EXPECT_EQ(settings()[S::lastPastedColumn], 24);
}

TEST_F(BlockPasteTest, RefusedPastesSayWhy)
{
    note(10, 0, 60);
    struct Case {
        const char* name;
        int copyKind, pasteKind, voicesAtPaste;
        const char* says;
    };
    // Each refusal leaves both the source and the target as they were. The status text has to
    // contain the given fragment.
    const Case cases[] = {
        {"one-voice copy, all-voice paste", 2, 1, 3, "粘贴方式2"},
        {"all-voice copy, one-voice paste", 1, 2, 3, "粘贴方式1"},
        {"voice count changed since the copy", 1, 1, 2, "个声部"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings()[S::voicesPerSystem] = 3;
        copyByClicks(c.copyKind, 10, 0, 12, 0);
        settings()[S::voicesPerSystem] = static_cast<float>(c.voicesAtPaste);
        status.clear();
        pasteByClick(c.pasteKind, 30, 0);
        EXPECT_NE(status.find(c.says), std::string::npos) << status;
        EXPECT_EQ(pitch(30, 0), 0);
        EXPECT_EQ(pitch(10, 0), 60);
    }
    // With the buffer empty and the width 0, a paste has nothing to write and is refused with its
    // own message.
    blockBuffer().erase();
    settings()[S::copiedWidth] = 0;
    status.clear();
    pasteByClick(1, 30, 0);
    EXPECT_NE(status.find("还没有复制"), std::string::npos) << status;
}

TEST_F(BlockPasteTest, ABufferFilledInAnyRowOrderPastesEveryRow)
{
    // Both buffer edge rows and some rows in between are covered, so no row is lost whatever order
    // the rows were put in.
    const int rows[] = {BlockBuffer::firstRow, Row::Main, Row::Counter, Row::LyricFirst, BlockBuffer::lastRow};
    for (const bool lastFirst : {false, true}) {
        SCOPED_TRACE(lastFirst ? "rows put last first" : "rows put first first");
        // SetUp is called again so the second order starts from fresh defaults rather than from
        // the first order's paste.
        SetUp();
        BlockBuffer& b = blockBuffer();
        b.erase();
        b.voices = 3;
        for (int n = 1; n <= 3; ++n)
            for (int i = 0; i < 5; ++i) {
                const int row = rows[lastFirst ? 4 - i : i];
                ScoreCell c;
                c.符号类别 = Sym::JianpuNote;
                // row + 10 + n is different for every row and voice, so a value landing in the
                // wrong row or voice is seen.
                c.yingl = static_cast<std::uint8_t>(row + 10 + n);
                b.put(n, row, c);
            }
        SettingsArray& s = settings();
        // Width 3 is one column of three voices. Voice n is pasted to line n - 1 of the system at
        // the cursor.
        s[S::copiedWidth] = 3;
        s[S::editCursorColumn] = 10;
        s[S::editCursorLine] = 0;
        int mode = 0;
        ASSERT_TRUE(RewriteAndRedraw(mode));
        for (int n = 1; n <= 3; ++n)
            for (const int row : rows)
                EXPECT_EQ(grid().at(10, row, n - 1).yingl, row + 10 + n) << "row " << row << ", voice " << n;
    }
}

TEST_F(BlockPasteTest, HundredSystemsOfFourVoicesCopyAndPasteWhole)
{
    settings()[S::voicesPerSystem] = 4;
    // 400 lines of four voices make 100 systems. The lines up to 415 + 17 are allocated so the
    // score can double without running out of grid.
    ASSERT_TRUE(grid().allocate(grid().firstColumn(), grid().lastColumn(), 415 + 17));
    settings()[S::lastLineIndex] = 415;
    for (int line = 0; line < 400; ++line)
        for (int c = 3; c < 57; ++c)
            note(c, line, 1 + (line * 7 + c) % 200);
    copyByClicks(1, 3, 0, 57, 396);
    EXPECT_EQ(settings()[S::copiedWidth], 54 * 100 * 4) << "every note column of every line";
    pasteByClick(1, 3, 0);
    // The block sits at the start and the old score follows it, unchanged.
    EXPECT_EQ(settings()[S::lastLineIndex], 799);
    int mismatches = 0;
    for (int line = 0; line < 800; ++line)
        for (int c = 3; c < 57; ++c)
            mismatches += pitch(c, line) != 1 + (line % 400 * 7 + c) % 200;
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace sonorel
