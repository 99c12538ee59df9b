/*
 * Runs the canvas pop-up menu for the grid cell named by X, Y and linee, which the caller sets
 * first. Opening checks the cell's text, symbol class and column, picks the visible items and sets
 * the flag that swallows the next release. Every command edits that same cell through edit, which
 * wraps the change in one undo step and marks the document modified. 跨行类 places a note's pitch on
 * a neighbouring line's clef.
 */
#include "commands/popup_menu.h"

#include "edit/begin_undo_step.h"
#include "marks/curve_cell.h"
#include "model/modified_mark.h"
#include "model/pitch.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/view_hooks.h"

namespace sonorel {

bool 弹出菜单类::cellOnGrid() const
{
    return grid().contains(X, Y, linee);
}

std::optional<PopupItems> 弹出菜单类::坐标相应处理()
{
    if (!cellOnGrid())
        return std::nullopt;
    const ScoreCell& c = grid().get(X, Y, linee);
    // T means the cell has text, S a staff note, H a column before the first note column; a cell
    // that is none of these opens no menu.
    const bool T = !c.文本串.str().empty();
    const bool S = c.符号类别 == Sym::StaffNote;
    const bool H = X < grid().firstNoteColumn();
    if (!T && !S && !H)
        return std::nullopt;
    PopupItems items = 弹出菜单修正();
    弹出标志MOUSEUP = 1;
    settings()[S::pageRepainted] = 1;
    return items;
}

PopupItems 弹出菜单类::弹出菜单修正() const
{
    PopupItems items;
    if (!cellOnGrid())
        return items;
    const ScoreCell& c = grid().get(X, Y, linee);
    const bool T = !c.文本串.str().empty();
    const bool S = c.符号类别 == Sym::StaffNote;
    const bool H = X < grid().firstNoteColumn();
    // Example: a staff note without text keeps only yfsx; a text cell that is no staff note keeps
    // only huxianshang; H then also hides yfsx and huxianshang.
    if (T && S)
        items.paihaofg = false;
    if (!T && S)
        items.huxianshang = items.paihaofg = false;
    if (T && !S)
        items.yfsx = items.paihaofg = false;
    if (H)
        items.yfsx = items.huxianshang = false;
    return items;
}

template <class F>
void 弹出菜单类::edit(F change)
{
    if (!cellOnGrid())
        return;
    // The undo step is opened and the cell recorded before change runs, so undoing restores the
    // cell as it was; a cell off the grid gets no undo step.
    BeginUndoStep();
    RecordUndoCell(X, Y, linee);
    change(grid()(X, Y, linee));
    setDocumentModified(true);
    RequestRedraw();
}

void 弹出菜单类::改变音符上下(std::string_view direction)
{
    edit([&](ScoreCell& c) { c.共颠倒标 = direction == "up" ? 0 : 1; });
}

void 弹出菜单类::改变弧线上下(std::string_view)
{
    // The lambda leaves the cell object alone: FlipCurveDirection works from the coordinates,
    // still inside the undo step.
    edit([&](ScoreCell&) { FlipCurveDirection(X, Y, linee); });
}

void 弹出菜单类::跨行显示(int position)
{
    edit([&](ScoreCell& c) {
        // -1 and 1 become the codes 99 and 101 that 计算显示行 reads; any other position leaves
        // crossStaff unchanged.
        if (position == -1)
            c.crossStaff = 99;
        else if (position == 0)
            c.crossStaff = 0;
        else if (position == 1)
            c.crossStaff = 101;
    });
}

void 弹出菜单类::组合线上下(std::string_view direction)
{
    edit([&](ScoreCell& c) { c.beamLevel = static_cast<std::int16_t>(c.beamLevel + (direction == "UP" ? -1 : 1)); });
}

int 弹出菜单类::组合线调整后X偏移(int a, int b, int)
{
    return a < b ? -2 : 0;
}

bool 弹出菜单类::takeReleaseFlag()
{
    const bool was = 弹出标志MOUSEUP == 1;
    // Cleared on every call, so the flag answers true once per opened menu.
    弹出标志MOUSEUP = 0;
    return was;
}

弹出菜单类& PopupMenus()
{
    return processState<弹出菜单类>();
}

std::optional<int> 跨行类::计算显示行(int, int j, int 曲行, int 行偏移)
{
    if (行偏移 != 99 && 行偏移 != 101)
        return std::nullopt;
    const ScoreGrid& g = grid();
    const int target = 曲行 + 行偏移 - 100;
    const long long last = settings().whole(S::lastLineIndex);
    if (曲行 < 0 || target < 0 || target > last || !g.contains(g.firstColumn(), Row::KeyCell, 曲行) ||
        !g.contains(g.firstColumn(), Row::KeyCell, target))
        return std::nullopt;
    const ScoreCell& own = g.get(g.firstColumn(), Row::KeyCell, 曲行);
    const ScoreCell& there = g.get(g.firstColumn(), Row::KeyCell, target);
    // The pitch is read with the own line's key-cell note head and accidental, then written with
    // the target's note head but the own line's accidental.
    const int pitch = StaffPositionToPitch(own.音符头, own.升降记号, j, 0);
    return PitchToStaffPosition(there.音符头, own.升降记号, pitch).row;
}

}  // namespace sonorel
