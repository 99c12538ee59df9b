// Automatic bar lines, removing the structure marks with the undo rings, the
// voice-count question and the column selection.

#include <gtest/gtest.h>

#include <vector>

#include "edit/bar_line_setup.h"
#include "edit/measure_numbers.h"
#include "model/option_defaults.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/undo_rings.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// The grid's default last column; the clearing tests below place marks there to check whether a
// function reaches it.
constexpr int Last = ScoreGrid::defaultLastColumn;

// Collects, in rising order, the columns of one line whose structure row holds a bar line, and
// checks that each such column's counter row is exactly 1, so the bar line must be the only cell
// counted in that column.
std::vector<int> barColumns(int line)
{
    std::vector<int> columns;
    for (int c = grid().lowColumn(); c <= grid().highColumn(); ++c) {
        if (grid().get(c, Row::Structure, line).符号类别 == Sym::BarLine) {
            columns.push_back(c);
            EXPECT_EQ(grid().get(c, Row::Counter, line).符号类别, 1) << "column " << c;
        }
    }
    return columns;
}

// Writes the settings AddBarLines reads for the layout; the settings array holds floats, hence the
// casts. A barsPerLine of 0, the default here, is the 18-column period in the first test.
void scoreOf(int voices, int lastLine, int barsPerLine = 0)
{
    settings()[S::voicesPerSystem] = static_cast<float>(voices);
    settings()[S::lastLineIndex] = static_cast<float>(lastLine);
    settings()[S::barsPerLine] = static_cast<float>(barsPerLine);
}

// Each filled cell also adds one to its column's counter row. barColumns and the clearing test
// rely on that counter matching the number of filled cells.
void fill(int column, int row, int line, int type)
{
    grid().at(column, row, line).符号类别 = static_cast<std::int16_t>(type);
    grid().at(column, Row::Counter, line).符号类别 += 1;
}

TEST(AddBarLinesTest, ColumnsOfEachPeriod)
{
    struct Case {
        int barsPerLine, period;
        std::vector<int> columns;
    };
    // In each expected list the columns step down from 56 by the period and stop above column 2.
    // For period 18 that gives 56, 38 and 20, and for period 9 it gives 56 down to 11. The row for
    // 7 expects the same period 9 as the row for 2.
    const Case cases[] = {
        {0, 18, {20, 38, 56}},
        {1, 14, {14, 28, 42, 56}},
        {2, 9, {11, 20, 29, 38, 47, 56}},
        {7, 9, {11, 20, 29, 38, 47, 56}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barsPerLine);
        // A fresh grid for each case is needed because bar lines already present fill a line, and
        // a second run would then add nothing to it.
        grid() = ScoreGrid();
        scoreOf(1, 1, c.barsPerLine);
        AddBarLines();
        EXPECT_EQ(BarPeriod(), c.period);
        EXPECT_EQ(barColumns(0), c.columns);
        EXPECT_EQ(barColumns(1), c.columns);
        EXPECT_TRUE(barColumns(2).empty()) << "line 2 lies past lastLineIndex";
    }
}

// Until the user picks a spacing, the bar lines of a new score suit its
// metre (the list's own pairs, and for other metres the most bars whose
// every bar has room, else the default); a picked spacing stays whatever
// the metre.
TEST(AddBarLinesTest, BarsPerLineFollowTheMetreUntilOneIsPicked)
{
    // Each set is named by how many bars it makes on a line. They are the column lists of
    // barsPerLine 0, 1 and 2 from the test above.
    const std::vector<int> three = {20, 38, 56}, four = {14, 28, 42, 56}, six = {11, 20, 29, 38, 47, 56};
    struct Case {
        int beats, unit;
        int picked;       // barSpacingPicked
        int barsPerLine;  // the setting before
        std::vector<int> columns;
        int barsPerLineAfter;
    };
    // When nothing is picked, the metre decides barsPerLine: 4/4, 2/2 and 9/8 give 0; 3/4 and 6/8
    // give 1; 2/4 and 3/8 give 2. When picked is 1, the setting is kept, and -1 keeps a line with
    // no bar lines at all.
    const Case cases[] = {
        {4, 4, 0, 1, three, 0}, {3, 4, 0, 0, four, 1}, {2, 4, 0, 1, six, 2},
        {6, 8, 0, 1, four, 1},  {2, 2, 0, 1, three, 0}, {3, 8, 0, 1, six, 2},
        {9, 8, 0, 1, three, 0},
        // No spacing has room for 5/4 or 12/8: the default, whatever the
        // score made before (2/4 left six, 4/4 three) set.
        {5, 4, 0, 2, four, 1},  {5, 4, 0, 0, four, 1},  {12, 8, 0, 2, four, 1},
        {12, 8, 0, 1, four, 1},
        {5, 4, 1, 2, six, 2},    // picked: kept for a metre none suits too
        {4, 4, 1, 1, four, 1},   // picked: kept whatever the metre
        {2, 4, 1, 0, three, 0},
        {3, 4, 1, -1, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.beats) + "/" + std::to_string(c.unit) + (c.picked ? " picked" : ""));
        grid() = ScoreGrid();
        scoreOf(1, 1, c.barsPerLine);
        settings()[S::beatsPerBar] = static_cast<float>(c.beats);
        settings()[S::beatUnit] = static_cast<float>(c.unit);
        // Setting this for every case matters, because a value left over from an earlier case
        // would change which branch the next case takes.
        programOptions().barSpacingPicked = c.picked;
        AddBarLines();
        EXPECT_EQ(barColumns(0), c.columns);
        EXPECT_EQ(barColumns(1), c.columns);
        // The setting is read back with whole(), so the value the metre chose is also checked, not
        // only the columns.
        EXPECT_EQ(settings().whole(S::barsPerLine), c.barsPerLineAfter) << "the menu marks what the lines got";
    }
}

// The first run sets the period to 14 with barsPerLine 1. The second run then shows that -1 draws
// nothing and leaves that stored period in place.
TEST(AddBarLinesTest, NoAutomaticBarLines)
{
    scoreOf(1, 3, 1);
    AddBarLines();
    EXPECT_EQ(BarPeriod(), 14);
    // The grid is emptied so that the lines drawn by the first run do not hide whether the -1 run
    // draws any.
    grid() = ScoreGrid();
    settings()[S::barsPerLine] = -1;
    AddBarLines();
    EXPECT_EQ(BarPeriod(), 14) << "the period is kept";
    for (int line = 0; line <= 3; ++line)
        EXPECT_TRUE(barColumns(line).empty());
}

TEST(AddBarLinesTest, AFilledLineEndsTheWorkOnItsSystem)
{
    scoreOf(2, 5);
    fill(30, Row::Main, 1, Sym::JianpuNote);    // system 0: second line holds a note
    // Row ElementFirst counts as filled too, so all of system 1 is skipped.
    fill(40, Row::ElementFirst, 2, Sym::Text);  // system 1: first line holds a text on row -3
    grid().at(57, Row::Main, 5).符号类别 = Sym::JianpuNote;  // LastColumn is not looked at
    AddBarLines();
    EXPECT_EQ(barColumns(0), (std::vector<int>{20, 38, 56}));
    EXPECT_TRUE(barColumns(1).empty());
    EXPECT_TRUE(barColumns(2).empty());
    EXPECT_TRUE(barColumns(3).empty()) << "the lines after a filled one get nothing";
    EXPECT_EQ(barColumns(4), (std::vector<int>{20, 38, 56}));
    EXPECT_EQ(barColumns(5), (std::vector<int>{20, 38, 56}));

    // The bar lines themselves fill the lines: a second run adds nothing.
    std::vector<std::vector<int>> before;
    for (int line = 0; line <= 5; ++line)
        before.push_back(barColumns(line));
    // The spacing changes, yet every line is left as it was. Each line now holds bar lines, or
    // held a note from the start, so every line counts as filled.
    settings()[S::barsPerLine] = 2;
    AddBarLines();
    for (int line = 0; line <= 5; ++line)
        EXPECT_EQ(barColumns(line), before[static_cast<std::size_t>(line)]) << "line " << line;
}

TEST(AddBarLinesTest, TheLastSystemReachesPastTheLastLine)
{
    scoreOf(4, 5);
    AddBarLines();
    for (int line = 0; line <= 7; ++line)
        EXPECT_EQ(barColumns(line).size(), 3u) << "line " << line;
    EXPECT_TRUE(barColumns(8).empty());
}

TEST(AddBarLinesTest, NoVoicesCountsAsOneVoice)
{
    scoreOf(0, 2);
    AddBarLines();
    for (int line = 0; line <= 2; ++line)
        EXPECT_EQ(barColumns(line).size(), 3u) << "line " << line;
    EXPECT_TRUE(barColumns(3).empty());
}

TEST(ClearBarLinesAndUndoTest, RemovesTheMarksOfFilledColumnsAndEmptiesBothRings)
{
    scoreOf(1, 2);
    AddBarLines();
    NumberMeasures();  // writes the score-start mark at (FirstColumn, 45, 0)
    ASSERT_EQ(grid().get(2, Row::Structure, 0).符号类别, Sym::ScoreStart);
    fill(30, Row::Structure, 1, Sym::RepeatStart);
    grid().at(30, Row::Structure, 1).文本串 = "1.";
    // The second fill brings column 30's counter to 2. After clearing, it should drop to 1, since
    // only the repeat mark is removed.
    fill(30, Row::Main, 1, Sym::JianpuNote);  // counter 2
    // Written without raising the counter, this bar line sits in a column counted as empty, which
    // the clearing skips.
    grid().at(10, Row::Structure, 2).符号类别 = Sym::BarLine;  // counter 0: kept
    fill(Last, Row::Structure, 2, Sym::FinalBar);             // LastColumn: kept
    settings()[S::selectedVoice] = 3;
    settings()[S::copyMarksShown] = 1;
    grid().at(12, Row::Selection, 0).符号类别 = 1;
    std::vector<std::pair<bool, bool>> controls;
    // Each notification of the undo and redo controls is recorded, so the test can check how many
    // the clearing sends.
    undoServices().undoRedoEnabledChanged = [&](bool u, bool r) { controls.push_back({u, r}); };
    SetUndoEnabled(true);
    SetRedoEnabled(true);
    // A change is put into the current undo step so the ring has something to empty.
    UndoRing(RingPosition(S::undoPos)).Join(5, 23, 0, ScoreCell{});
    // Only the notifications sent by ClearBarLinesAndUndo itself are checked.
    controls.clear();

    ClearBarLinesAndUndo();

    for (int line = 0; line <= 1; ++line)
        EXPECT_TRUE(barColumns(line).empty()) << "line " << line;
    EXPECT_EQ(grid().get(2, Row::Structure, 0).符号类别, 0);
    const ScoreCell& repeat = grid().get(30, Row::Structure, 1);
    EXPECT_EQ(repeat.符号类别, 0);
    EXPECT_TRUE(repeat.文本串.empty());
    EXPECT_EQ(grid().get(30, Row::Counter, 1).符号类别, 1);
    // Column 20 held only its bar line, so removing that line brings its counter from 1 to 0.
    EXPECT_EQ(grid().get(20, Row::Counter, 0).符号类别, 0);
    EXPECT_EQ(grid().get(10, Row::Structure, 2).符号类别, Sym::BarLine);
    EXPECT_EQ(grid().get(Last, Row::Structure, 2).符号类别, Sym::FinalBar);

    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
    EXPECT_EQ(controls, (std::vector<std::pair<bool, bool>>{{false, false}})) << "a53 and a54 disabled";
    // Both rings must be empty in every slot, not only at the current position.
    for (int slot = 0; slot < UndoRingSize; ++slot) {
        EXPECT_EQ(UndoRing(slot).count(), 0);
        EXPECT_EQ(RedoRing(slot).count(), 0);
    }
    // Besides the bar marks, the clearing resets the selected voice, marks the document as
    // modified, and hides the copy marks together with their selection row.
    EXPECT_EQ(settings()[S::selectedVoice], 0);
    EXPECT_EQ(settings()[S::documentModified], 1);
    EXPECT_EQ(settings()[S::copyMarksShown], 0);
    EXPECT_EQ(grid().get(12, Row::Selection, 0).符号类别, 0);

    // The next numbering writes the score-start mark back.
    NumberMeasures();
    EXPECT_EQ(grid().get(2, Row::Structure, 0).符号类别, Sym::ScoreStart);
}

TEST(ConfirmVoiceChangeTest, AsksOnlyForAnotherCount)
{
    SetMessageTexts();
    // With the count at 2, asking for 2 returns 1 without showing a box. Other counts show the
    // box, and its answer gives 2 for yes and 0 for no.
    settings()[S::voicesPerSystem] = 2;
    // The two queued answers are used in order, by the calls for 3 and then for 1.
    MessageBoxAnswerer& boxes = answerMessageBoxes({BoxAnswer::yes, BoxAnswer::no});
    EXPECT_EQ(ConfirmVoiceChange(2), 1);
    EXPECT_TRUE(boxes.asked.empty());

    EXPECT_EQ(ConfirmVoiceChange(3), 2);
    EXPECT_EQ(ConfirmVoiceChange(1), 0);
    ASSERT_EQ(boxes.asked.size(), 2u);
    const std::string text = "所选声部数目与原曲不同 \r如此设置将删除一切小节线类符号，\r"
                             "若要改变声部的数目请使用耐心转换功能\r您是否确实需要此功能？";
    for (const AskedBox& box : boxes.asked) {
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.title, "设置警报");
        EXPECT_EQ(box.style, 308);
    }
}

TEST(ClearColumnSelectionTest, ClearsEveryColumnUpToLastColumn)
{
    scoreOf(1, 3);
    settings()[S::copyMarksShown] = 1;
    // The copy is taken before the call so every selection cell can be compared to its state
    // beforehand. With nothing marked, the call must leave each one as it was.
    const ScoreGrid empty = grid();
    ClearColumnSelection();
    EXPECT_EQ(settings()[S::copyMarksShown], 1) << "the shown flag is the caller's";
    for (int line = 0; line <= 3; ++line)
        for (int c = empty.lowColumn(); c <= empty.highColumn(); ++c)
            EXPECT_EQ(grid().get(c, Row::Selection, line), empty.get(c, Row::Selection, line));

    // Column 2 and Last both lie at the edges of the range that is cleared.
    for (int c : {2, 30, Last})
        grid().at(c, Row::Selection, 3).符号类别 = 1;
    grid().at(30, Row::Selection, 4).符号类别 = 1;  // past lastLineIndex
    ClearColumnSelection();
    for (int c : {2, 30, Last})
        EXPECT_EQ(grid().get(c, Row::Selection, 3).符号类别, 0) << "column " << c;
    EXPECT_EQ(grid().get(30, Row::Selection, 4).符号类别, 1);
}

}  // namespace
}  // namespace sonorel
