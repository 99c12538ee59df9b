// Key-tool clicks. The editing layer's undo-step opener is stood in for by one
// that empties the current step, so the step holds exactly what a click recorded.

#include "model/key_signature_tool.h"
#include "model/view_hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "model/drum_map.h"
#include "model/key_cells.h"
#include "model/key_services.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo_rings.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

constexpr int kNumbered = 1, kStaff = 5;

class KeyToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        redraws = 0;
        undoSteps = 0;
        keyServices().beginUndoStep = [this] {
            ++undoSteps;
            UndoRing(RingPosition(S::undoPos)) = Ctrlz{};
        };
        viewHooks().redrawScore = [this] { ++redraws; };
    }

    // `kinds` gives the notation kind of each voice of a system.
    void score(std::vector<int> kinds, int lastLine)
    {
        settings()[S::voicesPerSystem] = static_cast<float>(kinds.size());
        settings()[S::lastLineIndex] = static_cast<float>(lastLine);
        for (std::size_t v = 0; v < kinds.size(); ++v)
            tables().setNotationKind(static_cast<int>(v), kinds[v]);
    }

    void chooseStaffKey(int button, int count, bool allLines)
    {
        keyDialogValues().五线谱谱号 = button;
        keyDialogValues().五线谱升降数 = count;
        keyDialogValues().调号作用到以后所有行 = allLines ? 0 : -1;
    }

    // Clicks and returns the row the tool hands back.
    int click(int column, int row, int line)
    {
        PlaceKeySignature(column, row, line);
        return row;
    }

    static const ScoreCell& cell(int column, int row, int line) { return grid().at(column, row, line); }
    static const ScoreCell& keyCell(int line) { return cell(grid().firstColumn(), Row::KeyCell, line); }
    static int counter(int column, int line) { return cell(column, Row::Counter, line).符号类别; }

    static bool hasStaffKey(int line, int clef, int count)
    {
        const ScoreCell& k = keyCell(line);
        return k.符号类别 == Sym::Key && k.音符头 == clef && k.升降记号 == count &&
               counter(grid().firstColumn(), line) == 1;
    }

    // A line's key cell: type, clef code, count.
    static std::tuple<int, int, int> key(int line)
    {
        const ScoreCell& k = keyCell(line);
        return {k.符号类别, k.音符头, k.升降记号};
    }
    // Treble clef in D and in B flat.
    static constexpr std::tuple<int, int, int> d{Sym::Key, 0, 2}, bFlat{Sym::Key, 0, -2};

    static bool untouched(int column, int row, int line)
    {
        return cell(column, row, line) == ScoreCell{} && counter(column, line) == 0;
    }

    static void undo()
    {
        Ctrlz& step = UndoRing(RingPosition(S::undoPos));
        step.Ctrlbz = 1;
        step.Back();
    }

    int redraws = 0;
    int undoSteps = 0;
};

TEST_F(KeyToolTest, HeadClickKeysTheVoiceFromTheLineOnOrTheLineAlone)
{
    for (bool allLines : {true, false}) {
        SCOPED_TRACE(allLines);
        resetProcessState();
        SetUp();
        score({kStaff, kStaff, kStaff}, 14);
        chooseStaffKey(12, -3, allLines);  // bass clef, three flats

        EXPECT_EQ(click(grid().firstColumn(), 23, 4), Row::KeyCell);
        for (int line = 0; line <= 15; ++line) {
            const bool keyed = line == 4 || (allLines && line > 4 && line % 3 == 1 && line <= 14);
            EXPECT_EQ(hasStaffKey(line, 2, -3), keyed) << line;
            if (!keyed) {
                EXPECT_TRUE(untouched(grid().firstColumn(), Row::KeyCell, line)) << line;
            }
        }
        EXPECT_EQ(redraws, 1);
    }
}

// Lines shortened away keep their key cells and bring them back when the
// score grows again, so a key for all later lines reaches them too; a later
// line without one takes the new key from its line before when it joins.
TEST_F(KeyToolTest, AKeyForAllLaterLinesReachesTheLinesPastTheEnd)
{
    score({kStaff, kStaff}, 49);
    ScoreGrid& g = grid();
    g.resizeLines(64);
    for (int line = 0; line <= 49; ++line)
        SetStaffKeyCell(line, 0, 2);  // the score in D, grown to 50 lines
    settings()[S::lastLineIndex] = 33;  // and shortened again
    chooseStaffKey(10, -2, true);  // treble clef, two flats

    EXPECT_EQ(click(g.firstColumn(), 23, 0), Row::KeyCell);
    for (int line = 0; line <= 49; ++line)
        EXPECT_EQ(key(line), line % 2 == 0 ? bFlat : d) << "line " << line << ": the other voice keeps its own";
    EXPECT_TRUE(untouched(g.firstColumn(), Row::KeyCell, 50)) << "no key cell is made past the end";

    SetLastLineIndex(53);
    for (int line = 34; line <= 53; ++line)
        EXPECT_EQ(key(line), line % 2 == 0 ? bFlat : d) << "line " << line << " after the growth";

    settings()[S::lastLineIndex] = 33;
    undo();
    for (int line = 2; line <= 48; line += 2)
        EXPECT_EQ(key(line), d) << "undone: line " << line;
}

// The lines that join the score after a key for all later lines take it
// from their line before, also those past the grid's end at the click.
// Undoing the key gives every line that joined since the key of its line
// before again, and redoing it the new key.
TEST_F(KeyToolTest, UndoAndRedoRekeyTheLinesThatJoinedAfterAKeyForAllLaterLines)
{
    score({kStaff, kStaff}, 51);
    ScoreGrid& g = grid();
    g.resizeLines(51 + 17);
    for (int line = 0; line <= 51; ++line)
        SetStaffKeyCell(line, 0, 2);  // the score in D
    chooseStaffKey(10, -2, true);  // treble clef, two flats
    click(g.firstColumn(), 23, 0);
    // The scroll grows the score twice, and the grid with it.
    for (int last : {67, 83}) {
        g.resizeLines(last + 17);
        SetLastLineIndex(last);
    }
    ASSERT_EQ(key(82), bFlat);

    RedoRing(RingPosition(S::redoPos)) = Ctrlz{};
    undo();
    for (int line = 0; line <= 83; ++line) {
        EXPECT_EQ(key(line), d) << "undone: line " << line;
        EXPECT_EQ(counter(g.firstColumn(), line), 1) << line;
    }
    Ctrlz& redo = RedoRing(RingPosition(S::redoPos));
    redo.Ctrlbz = 2;
    redo.Back();
    for (int line = 0; line <= 83; ++line)
        EXPECT_EQ(key(line), line % 2 == 0 ? bFlat : d) << "redone: line " << line;

    // Lines that joined and left again through shortening bring their key
    // cells back when the score grows: after the undo the score is as
    // without the click, after the redo as had it stayed, cell for cell.
    enum Step { Click, Grow, Shorten, Undo, Redo };
    struct Order {
        const char* what;
        std::vector<Step> steps, same;
    };
    const Order orders[] = {
        {"shortened, undone", {Click, Grow, Shorten, Undo, Grow}, {Grow, Shorten, Grow}},
        {"undone, shortened", {Click, Grow, Undo, Shorten, Grow}, {Grow, Shorten, Grow}},
        {"undone, shortened, redone", {Click, Grow, Undo, Shorten, Redo, Grow}, {Click, Grow, Shorten, Grow}},
    };
    // The score's end, and the grid with it, as the scroll and 减少行数 move them.
    auto moveEnd = [](int last) {
        grid().resizeLines(last + 17);
        SetLastLineIndex(last);
    };
    // Every cell of every line of the grid after the steps.
    auto after = [&](const std::vector<Step>& steps) {
        resetProcessState();
        SetUp();
        score({kStaff, kStaff}, 51);
        grid().resizeLines(51 + 17);
        for (int line = 0; line <= 51; ++line)
            SetStaffKeyCell(line, 0, 2);
        chooseStaffKey(10, -2, true);
        for (Step step : steps) {
            Ctrlz& redo = RedoRing(RingPosition(S::redoPos));
            switch (step) {
            case Click: click(grid().firstColumn(), 23, 0); break;
            case Grow: moveEnd(67); break;
            case Shorten: moveEnd(51); break;
            case Undo:
                redo = Ctrlz{};
                undo();
                break;
            case Redo:
                redo.Ctrlbz = 2;
                redo.Back();
                break;
            }
        }
        const ScoreGrid& g = grid();
        std::vector<std::vector<ScoreCell>> lines;
        for (int line = ScoreGrid::lowLine; line <= g.upperLine(); ++line) {
            std::vector<ScoreCell>& cells = lines.emplace_back();
            for (int row = ScoreGrid::lowRow; row <= ScoreGrid::highRow; ++row)
                for (int column = g.lowColumn(); column <= g.highColumn(); ++column)
                    cells.push_back(g.get(column, row, line));
        }
        return lines;
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.what);
        const auto cells = after(o.steps), same = after(o.same);
        ASSERT_EQ(cells.size(), same.size());
        for (std::size_t line = 0; line < cells.size(); ++line)
            EXPECT_TRUE(cells[line] == same[line]) << "line " << static_cast<int>(line) + ScoreGrid::lowLine;
    }
}

TEST_F(KeyToolTest, BodyClickKeysTheSystemFromItsFirstVoiceOnly)
{
    score({kStaff, kStaff, kStaff}, 8);
    chooseStaffKey(10, 2, false);
    const int body = grid().firstColumn() + 6;

    EXPECT_EQ(click(body, 23, 4), 23);
    for (int line = 0; line <= 8; ++line)
        EXPECT_TRUE(untouched(grid().firstColumn(), Row::KeyCell, line)) << line;
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(undoSteps, 0) << "no undo step for a click that does nothing";

    EXPECT_EQ(click(body, 23, 3), 23) << "the row stays as clicked";
    for (int line = 0; line <= 8; ++line)
        EXPECT_EQ(hasStaffKey(line, 0, 2), line >= 3 && line <= 5) << line;
    EXPECT_EQ(redraws, 1);
}

TEST_F(KeyToolTest, PercussionClefOffersToMakeTheVoicePercussion)
{
    struct Case {
        int button;
        int answer;
        bool percussion;
    };
    const Case cases[] = {
        {13, BoxAnswer::yes, true},
        {16, BoxAnswer::yes, true},
        {13, BoxAnswer::no, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        resetProcessState();
        SetUp();
        score({kStaff, kStaff}, 3);
        InitDrumMap();
        settings().voiceProgram(1) = 40;
        MessageBoxAnswerer& boxes = answerMessageBoxes({c.answer});
        chooseStaffKey(c.button, 0, false);

        click(grid().firstColumn(), 20, 1);

        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].title, "打击乐器音色设置");
        EXPECT_EQ(decodeBoxStyle(boxes.asked[0].style).defaultAnswer, BoxAnswer::no);
        EXPECT_EQ(decodeBoxStyle(boxes.asked[0].style).icon, BoxIcon::question);
        EXPECT_TRUE(hasStaffKey(1, c.button - 10, 0));

        SectionRecord& start = tables().sections[0];
        EXPECT_EQ(settings().voicePercussion(1), c.percussion ? 1 : 0);
        EXPECT_EQ(settings().voiceProgram(1), c.percussion ? 35 : 40);
        EXPECT_EQ(start.voicePercussion(1), c.percussion ? 1 : 0);
        for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row)
            EXPECT_EQ(start.drumKey(row, 1), c.percussion ? tables().drumMap.at(1, row) : 0) << row;
        EXPECT_EQ(start.drumKey(23, 0), 0) << "other voices keep their drum keys";
        EXPECT_EQ(settings().voicePercussion(0), 0);
    }
}

TEST_F(KeyToolTest, OtherClefClearsPercussionButKeepsTheProgram)
{
    score({kStaff, kStaff}, 3);
    settings().voicePercussion(1) = 1;
    settings().voiceProgram(1) = 35;
    tables().sections[0].voicePercussion(1) = 1;
    MessageBoxAnswerer& boxes = answerMessageBoxes();
    chooseStaffKey(11, 1, false);

    click(grid().firstColumn(), 20, 3);

    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(settings().voicePercussion(1), 0);
    EXPECT_EQ(tables().sections[0].voicePercussion(1), 0);
    EXPECT_EQ(settings().voiceProgram(1), 35);
}

TEST_F(KeyToolTest, NumberedKeyGoesIntoEveryNumberedLineOfTheSystem)
{
    score({kNumbered, kNumbered}, 5);
    keyDialogValues().ChosenKeyCode = 4;  // 1=D

    // Near the start of the first system: row 5.
    EXPECT_EQ(click(3, 11, 0), Row::KeyCell);
    for (int line : {0, 1}) {
        EXPECT_EQ(cell(3, Row::KeyCell, line).符号类别, Sym::Key);
        EXPECT_EQ(cell(3, Row::KeyCell, line).音符头, 4);
        EXPECT_EQ(counter(3, line), 1);
        EXPECT_EQ(tables().keyInfo[line], 2);
        EXPECT_EQ(cell(3, 11, line).符号类别, 0);
    }

    // Elsewhere: a key change at the clicked row.
    EXPECT_EQ(click(3, 11, 2), 11);
    for (int line : {2, 3}) {
        EXPECT_EQ(cell(3, 11, line).符号类别, Sym::Key);
        EXPECT_EQ(cell(3, 11, line).音符头, 4);
        EXPECT_EQ(cell(3, Row::KeyCell, line).符号类别, 0);
        EXPECT_EQ(tables().keyInfo[line], 2);
    }
    EXPECT_EQ(cell(3, 11, 4).符号类别, 0);
    EXPECT_EQ(redraws, 2);
}

TEST_F(KeyToolTest, NumberedKeyOnAMixedScoreSkipsStaffLines)
{
    score({kStaff, kNumbered}, 3);
    keyDialogValues().ChosenKeyCode = 9;

    EXPECT_EQ(click(3, 23, 0), Row::KeyCell);
    EXPECT_EQ(cell(3, Row::KeyCell, 1).音符头, 9);
    EXPECT_EQ(cell(3, Row::KeyCell, 1).符号类别, Sym::Key);
    EXPECT_TRUE(untouched(3, Row::KeyCell, 0));
    EXPECT_EQ(redraws, 1);

    EXPECT_EQ(click(12, 23, 0), 23);
    EXPECT_TRUE(untouched(12, Row::KeyCell, 1));
    EXPECT_TRUE(untouched(12, 23, 1));
    EXPECT_EQ(redraws, 1);
}

TEST_F(KeyToolTest, ClicksThatWriteNothingLeaveNoUndoStep)
{
    // Line 0 on a staff-only score with no staff clef chosen: no numbered line to key.
    score({kStaff, kStaff}, 3);
    click(3, 23, 0);
    EXPECT_EQ(undoSteps, 0);
    EXPECT_EQ(redraws, 0);

    // A numbered key change below the note rows would overwrite the bar-line,
    // fill-counter or selection rows.
    score({kNumbered}, 3);
    for (int row : {45, 46, 47, 57}) {
        click(20, row, 2);
        EXPECT_EQ(cell(20, row, 2).符号类别, 0) << row;
    }
    EXPECT_EQ(undoSteps, 0);
    EXPECT_EQ(redraws, 0);
}

TEST_F(KeyToolTest, OneUndoRestoresEveryKeyCellAndCounterOfTheClick)
{
    struct Case {
        const char* name;
        std::vector<int> kinds;
        std::function<void()> choose;
        int column, row, line;
    };
    const Case cases[] = {
        {"staff head, all lines", {kStaff, kNumbered}, [] {
             keyDialogValues().五线谱谱号 = 14;
             keyDialogValues().五线谱升降数 = 4;
             keyDialogValues().调号作用到以后所有行 = 0;
         }, 2, 23, 0},
        {"staff body", {kStaff, kStaff, kStaff}, [] { keyDialogValues().五线谱谱号 = 11; }, 30, 23, 3},
        {"numbered start", {kNumbered, kStaff, kNumbered}, [] { keyDialogValues().ChosenKeyCode = 7; }, 4, 30, 0},
        {"numbered change", {kNumbered, kNumbered}, [] { keyDialogValues().ChosenKeyCode = 11; }, 20, 17, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProcessState();
        SetUp();
        score(c.kinds, 11);
        // An earlier key and some filled columns that the click changes.
        ScoreGrid& g = grid();
        for (int line = 0; line <= 11; ++line) {
            g.at(g.firstColumn(), Row::KeyCell, line) = {};
            g.at(g.firstColumn(), Row::KeyCell, line).符号类别 = Sym::Key;
            g.at(g.firstColumn(), Row::KeyCell, line).音符头 = 1;
            g.at(g.firstColumn(), Row::KeyCell, line).升降记号 = -1;
            for (int column = g.firstColumn(); column <= 30; ++column)
                g.at(column, Row::Counter, line).符号类别 = static_cast<std::int16_t>(line + 2);
        }
        std::vector<ScoreCell> before;
        auto snapshot = [&] {
            std::vector<ScoreCell> cells;
            for (int line = 0; line <= 12; ++line)
                for (int column = g.firstColumn(); column <= 30; ++column)
                    for (int row : {Row::KeyCell, c.row, Row::Counter})
                        cells.push_back(g.at(column, row, line));
            return cells;
        };
        before = snapshot();
        c.choose();

        click(c.column, c.row, c.line);
        ASSERT_NE(snapshot(), before) << "the click changes the score";
        EXPECT_EQ(undoSteps, 1);
        undo();
        EXPECT_EQ(snapshot(), before);
    }
}

}  // namespace
}  // namespace sonorel
