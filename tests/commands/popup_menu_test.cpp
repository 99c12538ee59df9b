// The element pop-up menu: which cells open it with which items, what each
// command changes (one undo step, document modified), the release flag, and
// the row of a note shown on a neighbouring line.

#include <gtest/gtest.h>

#include "commands/popup_menu.h"
#include "commands/undo_commands.h"
#include "model/pitch.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProcessState();
        settings()[S::voicesPerSystem] = 2;
        settings()[S::lastLineIndex] = 15;
        grid().setFirstNoteColumn(8);
    }
    static 弹出菜单类& at(int x, int y, int line)
    {
        弹出菜单类& p = PopupMenus();
        p.X = x;
        p.Y = y;
        p.linee = line;
        return p;
    }
};

// Outside the grid, or on a numbered note without text, no menu opens. In a note column, a staff
// note turns on the first item and text the second. In a clef column only an empty cell turns on
// the third; a note or text there opens a menu with no items. Every opened menu sets the release
// flag to 1.
TEST_F(PopupMenuTest, WhichCellsOpenTheMenuWithWhichItems)
{
    struct Case {
        const char* what;
        int column;
        bool text, staffNote;
        std::optional<PopupItems> expected;
    };
    const Case cases[] = {
        {"numbered note without text", 10, false, false, std::nullopt},
        {"staff note with text", 10, true, true, PopupItems{true, true, false}},
        {"staff note without text", 10, false, true, PopupItems{true, false, false}},
        {"other cell with text", 10, true, false, PopupItems{false, true, false}},
        {"empty cell in the clef columns", 5, false, false, PopupItems{false, false, true}},
        {"staff note in the clef columns", 5, false, true, PopupItems{false, false, false}},
        {"text in the clef columns", 5, true, false, PopupItems{false, false, false}},
        {"outside the grid", 100000, true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The guard skips writing a cell at column 100000, but the menu is still queried there.
        if (grid().contains(c.column, 20, 1)) {
            ScoreCell& cell = grid()(c.column, 20, 1);
            cell.符号类别 = static_cast<std::int16_t>(c.staffNote ? Sym::StaffNote : Sym::JianpuNote);
            if (c.text)
                cell.文本串 = "~圆滑头~0001~U~-0.00~0.00~-0.00~0.00";
        }
        弹出菜单类& p = at(c.column, 20, 1);
        EXPECT_EQ(p.坐标相应处理(), c.expected);
        EXPECT_EQ(p.弹出标志MOUSEUP, c.expected ? 1 : 0);
        // The flag swallows one release only.
        EXPECT_EQ(p.takeReleaseFlag(), c.expected.has_value());
        EXPECT_FALSE(p.takeReleaseFlag());
    }
}

// Each command changes one field, sets documentModified and undoes in one PerformUndo back to the
// whole earlier cell. 改变音符上下 compares case-sensitively: only "up" gives 0. 跨行显示 stores 100 plus
// its argument. 改变弧线上下 flips the signs of the two signed numbers in the text, so +5.95 becomes
// -5.95.
TEST_F(PopupMenuTest, EachCommandIsOneUndoStep)
{
    ScoreCell& cell = grid()(10, 20, 1);
    cell.符号类别 = Sym::StaffNote;
    cell.文本串 = "~圆滑头~0001~U~+5.95~0.38~+0.33~0.38";
    // The copy is taken after the cell is filled, so each undo is checked against every field of
    // it.
    const ScoreCell before = cell;
    struct Case {
        const char* what;
        std::function<void(弹出菜单类&)> run;
        std::function<void(const ScoreCell&)> check;
    };
    const Case cases[] = {
        {"朝上", [](弹出菜单类& p) { p.改变音符上下("up"); }, [](const ScoreCell& c) { EXPECT_EQ(c.共颠倒标, 0); }},
        {"朝下", [](弹出菜单类& p) { p.改变音符上下("down"); }, [](const ScoreCell& c) { EXPECT_EQ(c.共颠倒标, 1); }},
        {"UP counts as down", [](弹出菜单类& p) { p.改变音符上下("UP"); },
         [](const ScoreCell& c) { EXPECT_EQ(c.共颠倒标, 1); }},
        {"向上", [](弹出菜单类& p) { p.组合线上下("UP"); }, [](const ScoreCell& c) { EXPECT_EQ(c.beamLevel, -1); }},
        {"向下", [](弹出菜单类& p) { p.组合线上下("DOWN"); }, [](const ScoreCell& c) { EXPECT_EQ(c.beamLevel, 1); }},
        {"显示在上行", [](弹出菜单类& p) { p.跨行显示(-1); }, [](const ScoreCell& c) { EXPECT_EQ(c.crossStaff, 99); }},
        {"显示在下行", [](弹出菜单类& p) { p.跨行显示(1); }, [](const ScoreCell& c) { EXPECT_EQ(c.crossStaff, 101); }},
        {"改变弧线的上下", [](弹出菜单类& p) { p.改变弧线上下("up"); },
         [](const ScoreCell& c) { EXPECT_EQ(c.文本串, "~圆滑头~0001~U~-5.95~0.38~-0.33~0.38"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings()[S::documentModified] = 0;
        c.run(at(10, 20, 1));
        c.check(grid()(10, 20, 1));
        EXPECT_EQ(settings()[S::documentModified], 1);
        PerformUndo();
        EXPECT_EQ(grid()(10, 20, 1), before);
    }
    // Twice up: two steps lower.
    at(10, 20, 1).组合线上下("UP");
    // No undo between the two calls, so the beam levels add up from -1 to -2.
    at(10, 20, 1).组合线上下("UP");
    EXPECT_EQ(grid()(10, 20, 1).beamLevel, -2);
    // A cell outside the grid: nothing, no step.
    settings()[S::documentModified] = 0;
    // X = -100 lies outside the grid, so nothing changes and documentModified stays 0.
    at(-100, 20, 1).跨行显示(-1);
    EXPECT_EQ(settings()[S::documentModified], 0);
    EXPECT_EQ(弹出菜单类::组合线调整后X偏移(1, 2, 0), -2);
    EXPECT_EQ(弹出菜单类::组合线调整后X偏移(2, 2, 0), 0);
}

TEST_F(PopupMenuTest, RowOnTheNeighbouringLine)
{
    ScoreGrid& g = grid();
    auto key = [&](int line, int clef, int count) {
        g(g.firstColumn(), Row::KeyCell, line).音符头 = static_cast<std::uint8_t>(clef);
        g(g.firstColumn(), Row::KeyCell, line).升降记号 = static_cast<std::int16_t>(count);
    };
    key(0, 0, 2);  // treble, two sharps
    key(1, 0, 0);  // treble
    key(2, 2, 0);  // bass
    EXPECT_EQ(跨行类::计算显示行(0, 20, 1, 0), std::nullopt);
    EXPECT_EQ(跨行类::计算显示行(0, 20, 1, 99), 20);  // same clef: the same row
    const int pitch = StaffPositionToPitch(0, 0, 20, 0);
    EXPECT_EQ(跨行类::计算显示行(0, 20, 1, 101), PitchToStaffPosition(2, 0, pitch).row);
    EXPECT_EQ(跨行类::计算显示行(0, 20, 0, 99), std::nullopt);   // no line above line 0
    EXPECT_EQ(跨行类::计算显示行(0, 20, 15, 101), std::nullopt);  // past the last line
}

}  // namespace
}  // namespace sonorel
