// Beam groups of numbered and staff notes, their undo, and the duration check
// grouping with the real grouping in place.

#include <gtest/gtest.h>

#include <vector>

#include "edit/beam_grouping.h"
#include "edit/begin_undo_step.h"
#include "edit/measure_check.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo_rings.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// Codes written into the 增减时线 field, one for each note value.
constexpr int Half = 6, Quarter = 12, Eighth = 24;

// Sets a cell's type and 增减时线 code, and adds one to the counter row of its column.
void fillCell(int column, int row, int line, int type, int code)
{
    ScoreCell& cell = grid().at(column, row, line);
    cell.符号类别 = static_cast<std::int16_t>(type);
    cell.增减时线 = static_cast<std::uint8_t>(code);
    grid().at(column, Row::Counter, line).符号类别 += 1;
}

// Writes the column and line bounds of the range that the grouping functions read. checkLine and
// checkToLine are the lines of the first and last note.
void range(int from, int to, int line = 0, int toLine = 0)
{
    SettingsArray& s = settings();
    s[S::checkFromColumn] = static_cast<float>(from);
    s[S::checkToColumn] = static_cast<float>(to);
    s[S::checkLine] = static_cast<float>(line);
    s[S::checkToLine] = static_cast<float>(toLine);
}

// Reads the 共组合标 field of consecutive columns on one row. In the expected lists, 1 opens a group,
// 2 continues it and 3 closes it.
std::vector<int> marks(int from, int to, int row = Row::Main, int line = 0)
{
    std::vector<int> m;
    for (int c = from; c <= to; ++c)
        m.push_back(grid().get(c, row, line).共组合标);
    return m;
}

// Undoes the newest step as the undo command does.
void undoNewestStep()
{
    // The step at undoPos is the one BeginUndoStep opened for the edit being undone.
    Ctrlz& step = UndoRing(RingPosition(S::undoPos));
    step.Ctrlbz = 1;
    step.Back();
}

TEST(AutoGroupTest, NumberedNotesOfARange)
{
    struct Case {
        const char* name;
        std::vector<int> codes;  // columns 11.. on row 23
        int toLine;
        std::vector<int> marks;
    };
    // The half note ends the run. The eighth after it is then alone, which the single-eighth case
    // shows is left unmarked. A range whose first and last lines differ gets no marks at all.
    const Case cases[] = {
        {"three eighths", {Eighth, Eighth, Eighth}, 0, {1, 2, 3}},
        {"two eighths", {Eighth, Eighth}, 0, {1, 3}},
        {"a single eighth is left alone", {Eighth}, 0, {0}},
        {"a quarter groups like the others", {Eighth, Quarter, Eighth}, 0, {1, 2, 3}},
        {"a half note stops the grouping", {Eighth, Eighth, Half, Eighth}, 0, {1, 2, 0, 0}},
        {"first and last note on different lines", {Eighth, Eighth}, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid() = ScoreGrid();
        // Columns start at 11 and run on from there. The range passed to AutoGroup is column 11 to
        // the last column filled.
        int column = 11;
        for (int code : c.codes)
            fillCell(column++, Row::Main, 0, Sym::JianpuNote, code);
        range(11, column - 1, 0, c.toLine);
        AutoGroup();
        EXPECT_EQ(marks(11, column - 1), c.marks);
    }
}

TEST(ManualGroupTest, StaffNotesOfOneLayerAndTheirStems)
{
    struct Note {
        int column, row, code, layer;
    };
    struct Case {
        const char* name;
        std::vector<Note> notes;
        int layer;
        std::vector<int> marks, stems;  // per note, in the order given
    };
    // Rows 17 and 19 lie above row 23 and give stems down (1). Rows 25 and 27 lie below it and
    // give stems up (0). Rows 21 and 25 lie the same distance from 23, and that tie gives up.
    // Layers 1 and 3 give up whatever the rows. In the chord case the smaller row, 17, takes the
    // opening mark.
    const Case cases[] = {
        {"below the middle line: stems up", {{11, 25, Eighth, 0}, {12, 27, Eighth, 0}}, 0, {1, 3}, {0, 0}},
        {"above: stems down", {{11, 17, Eighth, 0}, {12, 19, Eighth, 0}}, 0, {1, 3}, {1, 1}},
        {"equal distances: stems up", {{11, 21, Eighth, 0}, {12, 25, Eighth, 0}}, 0, {1, 3}, {0, 0}},
        {"layer 3 always up", {{11, 17, Eighth, 3}, {12, 19, Eighth, 3}}, 3, {1, 3}, {0, 0}},
        {"layer 1 keeps its stems up", {{11, 17, Eighth, 1}, {12, 19, Eighth, 1}}, 1, {1, 3}, {0, 0}},
        {"a chord counts note by note, top row first",
         {{11, 19, Eighth, 0}, {11, 17, Eighth, 0}, {12, 18, Eighth, 0}}, 0, {2, 1, 3}, {1, 1, 1}},
        {"another layer is not counted", {{11, 25, Eighth, 0}, {12, 27, Eighth, 1}}, 0, {0, 0}, {0, 0}},
        {"a quarter stops it", {{11, 25, Eighth, 0}, {12, 25, Quarter, 0}, {13, 25, Eighth, 0}}, 0,
         {1, 0, 0}, {0, 0, 0}},
        {"the top and bottom rows a note can take", {{11, -3, Eighth, 0}, {12, 44, Eighth, 0}}, 0, {1, 3}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid() = ScoreGrid();
        for (const Note& n : c.notes) {
            fillCell(n.column, n.row, 0, Sym::StaffNote, n.code);
            grid().at(n.column, n.row, 0).共旋律号 = static_cast<std::uint8_t>(n.layer);
            // A starting 共颠倒标 of 7 means that any 0 or 1 seen afterwards was written by the
            // grouping.
            grid().at(n.column, n.row, 0).共颠倒标 = 7;
        }
        range(11, 13);
        // Only notes whose 共旋律号 equals the layer passed in take part. So in the other-layer case,
        // a single note remains and nothing is grouped.
        ManualGroup(c.layer);
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            const ScoreCell& cell = grid().get(c.notes[i].column, c.notes[i].row, 0);
            EXPECT_EQ(cell.共组合标, c.marks[i]) << "note " << i;
            // Stems are checked only for notes that got a mark. Notes the grouping skipped keep
            // the 7.
            if (c.marks[i] != 0) {
                EXPECT_EQ(cell.共颠倒标, c.stems[i]) << "note " << i;
            }
        }
    }
}

TEST(ManualGroupTest, ARestStopsItWithAMessageAndUndoRestoresTheMarks)
{
    SetMessageTexts();
    MessageBoxAnswerer& boxes = answerMessageBoxes({BoxAnswer::ok});
    fillCell(11, 25, 0, Sym::StaffNote, Eighth);
    fillCell(12, 25, 0, Sym::StaffNote, Eighth);
    // The mark and stem set here are what undo has to bring back after the grouping overwrites
    // them.
    grid().at(12, 25, 0).共组合标 = 3;  // an older group
    grid().at(12, 25, 0).共颠倒标 = 1;
    fillCell(13, 23, 0, Sym::StaffNote, Eighth);
    // This note, given 音符头 2, is the one the test name calls a rest. It stays out of the group.
    grid().at(13, 23, 0).音符头 = 2;
    range(11, 13);

    // The step opened here records the changes ManualGroup makes, so the undo below can reverse
    // them.
    BeginUndoStep();
    ManualGroup(0);

    EXPECT_EQ(grid().get(11, 25, 0).共组合标, 1);
    // The grouping stops at column 13 with column 12 still marked 2. The group is left unclosed,
    // and a message says to undo.
    EXPECT_EQ(grid().get(12, 25, 0).共组合标, 2);
    EXPECT_EQ(grid().get(13, 23, 0).共组合标, 0);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "手动组合失败，按UNDO回复原状");
    EXPECT_EQ(boxes.asked[0].title, messages().AppTitle.toStdString());
    EXPECT_EQ(boxes.asked[0].style, BoxStyle::okOnly);

    undoNewestStep();
    EXPECT_EQ(grid().get(11, 25, 0).共组合标, 0);
    EXPECT_EQ(grid().get(12, 25, 0).共组合标, 3);
    EXPECT_EQ(grid().get(12, 25, 0).共颠倒标, 1);
}

TEST(ClearGroupFlagsTest, ClearsStaffMarksOfTheMeasureInTheUndoStep)
{
    settings()[S::voicesPerSystem] = 1;
    // The bar lines at 10 and 20 bound the measure that column 15 falls in.
    fillCell(10, Row::Structure, 0, Sym::BarLine, 0);
    fillCell(20, Row::Structure, 0, Sym::BarLine, 0);
    for (int c : {12, 13}) {
        fillCell(c, 25, 0, Sym::StaffNote, Eighth);
        fillCell(c, Row::Main, 0, Sym::JianpuNote, Eighth);
    }
    // Column 22 lies after the bar at 20, so it belongs to another measure. Its mark must survive.
    fillCell(22, 25, 0, Sym::StaffNote, Eighth);  // the next measure
    for (auto [c, r, m] : {std::tuple{12, 25, 1}, {13, 25, 3}, {12, Row::Main, 1}, {13, Row::Main, 3},
                           {22, 25, 1}})
        grid().at(c, r, 0).共组合标 = static_cast<std::uint8_t>(m);

    BeginUndoStep();
    ClearGroupFlags(15, 25, 0);

    EXPECT_EQ(marks(12, 13, 25), (std::vector<int>{0, 0}));
    EXPECT_EQ(marks(12, 13, Row::Main), (std::vector<int>{1, 3})) << "numbered notes keep their marks";
    EXPECT_EQ(grid().get(22, 25, 0).共组合标, 1);
    // Two entries means only the staff notes at 12 and 13 were recorded. The numbered notes, which
    // keep their marks, were not.
    EXPECT_EQ(UndoRing(RingPosition(S::undoPos)).count(), 2) << "only the notes whose mark changed";

    undoNewestStep();
    EXPECT_EQ(marks(12, 13, 25), (std::vector<int>{1, 3}));
}

TEST(ClearGroupFlagsTest, ARangePastTheGridsEdgesReachesItsEdgeColumns)
{
    const int low = grid().lowColumn(), high = grid().highColumn();
    for (int c : {low, high}) {
        fillCell(c, 25, 0, Sym::StaffNote, Eighth);
        grid().at(c, 25, 0).共组合标 = 2;
    }
    // The column range is cut down to the grid's own columns. A line above upperLine changes
    // nothing.
    ClearGroupFlagsBetween(low - 40, high + 40, grid().upperLine() + 1);  // a line past the grid: nothing
    // Ranges lying wholly outside the grid's columns are cut down to nothing, so the edge columns
    // keep their marks.
    ClearGroupFlagsBetween(low - 40, low - 1, 0);
    ClearGroupFlagsBetween(high + 1, high + 40, 0);
    EXPECT_EQ(grid().get(low, 25, 0).共组合标, 2);
    EXPECT_EQ(grid().get(high, 25, 0).共组合标, 2);
    ClearGroupFlagsBetween(low - 40, high + 40, 0);
    EXPECT_EQ(grid().get(low, 25, 0).共组合标, 0);
    EXPECT_EQ(grid().get(high, 25, 0).共组合标, 0);
}

// The check after a note entry, with the grouping it starts with.
class CheckWithGroupingTest : public ::testing::Test {
protected:
    // SetUp runs once per TEST_F, so every case of a test shares this measure from column 11 to
    // 29, between the bars at 10 and 30. It also shares the undo step opened here.
    void SetUp() override
    {
        settings()[S::voicesPerSystem] = 1;
        settings()[S::autoBarDuration] = 1;
        fillCell(10, Row::Structure, 0, Sym::BarLine, 0);
        fillCell(30, Row::Structure, 0, Sym::BarLine, 0);
        BeginUndoStep();
    }
    static void metre(int beats, int unit)
    {
        settings()[S::beatsPerBar] = static_cast<float>(beats);
        settings()[S::beatUnit] = static_cast<float>(unit);
    }
};

TEST_F(CheckWithGroupingTest, NumberedBeatsGetTheirMarks)
{
    struct Case {
        const char* name;
        int beats, unit;
        std::vector<int> codes;  // a 0 is a dot cell
        std::vector<int> marks;
    };
    // A quarter followed by a dot cell is the dotted quarter. With the eighth after it, none of
    // the three notes is marked. In 6/8, three eighths make one group.
    const Case cases[] = {
        {"two eighths", 4, 4, {Eighth, Eighth}, {1, 3}},
        {"dotted quarter then eighth", 4, 4, {Quarter, 0, Eighth}, {0, 0, 0}},
        {"6/8: three eighths", 6, 8, {Eighth, Eighth, Eighth}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cells of the earlier case are emptied, counters included. Otherwise that case's
        // notes would add to this measure's duration.
        for (int col = 11; col < 30; ++col) {
            grid().at(col, Row::Main, 0) = ScoreCell{};
            grid().at(col, Row::Counter, 0) = ScoreCell{};
        }
        metre(c.beats, c.unit);
        int column = 11;
        for (int code : c.codes)
            fillCell(column++, Row::Main, 0, code ? Sym::JianpuNote : Sym::Dot, code);
        // The check is given the last column written, the way it runs after a note is entered
        // there.
        CheckMeasureDuration(column - 1, Row::Main, 0);
        EXPECT_EQ(marks(11, column - 1), c.marks);
    }
}

TEST_F(CheckWithGroupingTest, StaffMeasureIsRegroupedAndUndoBringsTheOldBeamsBack)
{
    metre(4, 4);
    tables().setNotationKind(0, 2);
    for (int c : {11, 12, 13, 14})
        fillCell(c, 25, 0, Sym::StaffNote, Eighth);
    // Columns 12-13 form a group that crosses the boundary between the first two beats of 4/4.
    grid().at(12, 25, 0).共组合标 = 1;  // an old group over the beat boundary
    grid().at(13, 25, 0).共组合标 = 3;

    CheckMeasureDurationAlt(14, 25, 0);
    // After regrouping, the eighths are paired beat by beat: 11-12 and 13-14.
    EXPECT_EQ(marks(11, 14, 25), (std::vector<int>{1, 3, 1, 3}));

    undoNewestStep();
    EXPECT_EQ(marks(11, 14, 25), (std::vector<int>{0, 1, 3, 0}));
}

}  // namespace
}  // namespace sonorel
