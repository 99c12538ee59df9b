/*
 * Steps the note-value tool on a right-button release and sets the note tool's cursor offsets.
 * advance moves a cycle position the caller keeps; cycle maps it to a key on bar 2 for numbered
 * scores or bar 30 for staff scores, and first runs a base key when another symbol or a pending
 * two-click tool is active. Keys go through RunToolbarCommand, so the dispatcher's prologue and
 * epilogue apply, and pointer moves reach the canvas only through an optional hook.
 */
#include "commands/right_click_cycle.h"

#include <cmath>

#include "commands/command_hooks.h"
#include "commands/run_toolbar_command.h"
#include "edit/bar_line_setup.h"
#include "model/cell_ops.h"
#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

void pointerMoved(int button, int shift, double x, double y)
{
    if (const auto& moved = commandHooks().canvasPointerMoved)
        moved(button, shift, x, y);
}

bool twoClickToolPending()
{
    const SettingsArray& s = settings();
    for (int f : {S::tupletToolState, S::slurToolState, S::voltaToolState, S::hairpinToolState, S::tieToolState})
        if (s[f] == 1 || s[f] == 2)
            return true;
    return false;
}

// Trace: 0 becomes 2 then 4; 4 gives 8; 16 gives 32; 32 gives 64, which wraps to 4, so after the
// first click the positions run 4, 8, 16, 32, 4.
int advance(int& state)
{
    if (state == 0)
        state = 2;
    state *= 2;
    if (state >= 64)
        state = 4;
    return state;
}

struct Step {
    const char* key;
    bool pressWhenPressed;  // press only when the button is pressed (else only when it is not)
};

void cycle(int& state, int& toolbarIndex, int button, int shift, double x, double y, bool staff)
{
    SettingsArray& s = settings();
    ToolBarModel& bars = toolBarModel();
    s[S::paletteClick] = 0;
    Step step;
    switch (advance(state)) {
    case 4: step = staff ? Step{"a-2", false} : Step{"a82", false}; break;
    case 8: step = staff ? Step{"a-3", false} : Step{"a21", false}; break;
    case 16: step = staff ? Step{"a-4", false} : Step{"a22", false}; break;
    // At position 32 the numbered cycle sends "a22" only when it is already pressed, which the
    // step at 16 did.
    default: step = staff ? Step{"a-5", false} : Step{"a22", true}; break;
    }
    const int bar = staff ? 30 : 2;
    // press holds when the button's pressed state equals pressWhenPressed.
    const bool press = bars.pressed(bar, step.key) == step.pressWhenPressed;
    toolbarIndex = bar;
    // The base key goes through the dispatcher prologue, which cancels pending two-click tools
    // before the cycle's own key runs.
    if (toolState().CurrentSymbol != 1 || twoClickToolPending()) {
        if (staff)
            RunToolbarCommand("a-2", 30);
        else
            RunToolbarCommand("a33", 1);
    }
    if (press) {
        RunToolbarCommand(step.key, toolbarIndex);
        SetInsertCursorMetrics();
        pointerMoved(button, shift, x, y);
    }
    // While the button is still held, only the pointer move is passed on; the click position is
    // not stored.
    if (s.isOne(S::mouseButtonDown)) {
        pointerMoved(button, shift, x, y);
        return;
    }
    toolState().LastClickX = static_cast<long>(roundEven(x));
    toolState().LastClickY = static_cast<long>(roundEven(y));
    if (s.isOne(S::copyMarksShown)) {
        s[S::copyMarksShown] = 0;
        RequestRedraw();
        ClearColumnSelection();
    }
}

}  // namespace

void CycleJianpuDurationTool(int& state, int& toolbarIndex, int button, int shift, double x, double y)
{
    cycle(state, toolbarIndex, button, shift, x, y, false);
}

void CycleStaffDurationTool(int& state, int& toolbarIndex, int button, int shift, double x, double y)
{
    cycle(state, toolbarIndex, button, shift, x, y, true);
}

void RightButtonReleased(int& state, int button, int shift, double x, double y)
{
    // A pop-up hook that reports an open menu swallows the release and leaves state unchanged.
    if (const auto& popup = commandHooks().popupMenuOpen; popup && popup())
        return;
    int toolbarIndex = 0;
    // The first voice decides which cycle runs.
    if (IsStaffLine(0))
        CycleStaffDurationTool(state, toolbarIndex, button, shift, x, y);
    else
        CycleJianpuDurationTool(state, toolbarIndex, button, shift, x, y);
}

void SetInsertCursorMetrics()
{
    CursorGlyph& cursor = cursorGlyph();
    // Degrees 2, 4, 8, 16 and 32 share one pair of offsets; any other degree keeps the current
    // ones.
    switch (toolState().CurrentDegree) {
    case 1:
        cursor.offsetX = 4;
        cursor.offsetY = 6;
        break;
    case 2: case 4: case 8: case 16: case 32:
        cursor.offsetX = 5;
        cursor.offsetY = 17;
        break;
    default:
        break;
    }
}

}  // namespace sonorel
