/*
 * Tool-bar mode toggles: real-time keyboard entry, the drag tool, line-settings mode and lyric
 * text boxes. Each reads its on/off state from a settings field, so one key turns it on and then
 * off. Entry and drag modes lock the UI as playback does and re-enable only their own button;
 * turning off unlocks and restores the transport buttons. Cursor glyph, drag mode, column width
 * and indent are saved on the way in and put back on the way out.
 */
#include "commands/input_mode_keys.h"

#include "commands/key_handlers.h"
#include "commands/live_entry_keys.h"
#include "commands/transport_keys.h"
#include "edit/line_maps.h"
#include "edit/place_symbol.h"
#include "model/cell_ops.h"
#include "model/drawing_state.h"
#include "model/key_clef.h"
#include "model/keyboard_window_hooks.h"
#include "model/layout_metrics.h"
#include "model/line_text_layout.h"
#include "model/live_entry_state.h"
#include "model/palette_glyphs.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/toolbar_model.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

constexpr const char* MsgNoKeyboardWindow = "电子琴窗口不可用，无法开始电脑键盘输入。";
constexpr int DragToolKeyButton = 85;

// Calls an optional window hook only when it is set.
template <class F, class... A>
void call(const F& f, A... a)
{
    if (f)
        f(a...);
}

// A key no bar holds changes nothing.
void setButton(const char* key, bool pressed)
{
    ToolBarModel& bars = toolBarModel();
    if (const ToolButtonState* b = bars.find(key))
        bars.setPressed(b->bar, key, pressed);
}

}  // namespace

InputModeHooks& inputModeHooks()
{
    return processState<InputModeHooks>();
}

void StartEntryMode(const char* key)
{
    LiveEntryState& e = liveEntryState();
    InputModeHooks& h = inputModeHooks();
    call(h.setSpeedSliderEnabled, false);
    e.LiveCursor[0] = grid().firstNoteColumn() + 1;
    e.LiveLine = 0;
    LockUiForPlayback();
    // The key's own button is enabled again after the lock, so it can end the mode.
    toolBarModel().setEnabled(key, true);
}

void EndEntryMode()
{
    InputModeHooks& h = inputModeHooks();
    call(h.setSpeedSliderEnabled, true);
    call(h.focusCanvas);
    UnlockUiAfterPlayback();
    ShowTransportButtonsIdle();
}

DragSavedTool& dragSavedTool()
{
    return processState<DragSavedTool>();
}

void ToggleRealtimeEntry()
{
    SettingsArray& s = settings();
    LiveEntryState& e = liveEntryState();
    InputModeHooks& h = inputModeHooks();
    const bool staff = IsStaffLine(0);
    if (!s.isOne(S::realtimeKeyboardEntry)) {
        // On a staff line entry needs the keyboard window's loader; without it the button is
        // released and no setting changes.
        if (staff && !keyboardWindowHooks().loadHidden) {
            ShowStatusText(MsgNoKeyboardWindow);
            setButton("a20", false);
            return;
        }
        s[S::realtimeKeyboardEntry] = 1;
        if (staff) {
            if (e.LiveInputOn == 1)
                e.LiveInputOn = 0;
            else
                call(h.focusCanvas);
        } else {
            e.LiveInputOn = 1;
            call(h.focusCanvas);
        }
        StartEntryMode("a20");
        if (staff) {
            s[S::liveKeyboardInput] = 1;
            const ScoreCell& key = grid().get(grid().firstColumn(), Row::KeyCell, 0);
            // The keyboard's transpose is the tonic step of the key signature in the first
            // column's key cell, 0 when none is found.
            s[S::keyboardTranspose] = static_cast<float>(KeyToTonicStep(key.升降记号).value_or(0));
            keyboardWindowHooks().loadHidden();
        }
        call(h.showCursorBar, true);
        if (!staff)
            s[S::pureNotes] = 1;
        setButton("a20", true);
        RequestRedraw();
        return;
    }
    s[S::realtimeKeyboardEntry] = 0;
    EndEntryMode();
    call(h.showCursorBar, false);
    // The keyboard window is unloaded only when entry had loaded it.
    if (s.isOne(S::liveKeyboardInput))
        call(keyboardWindowHooks().unload);
    s[S::liveKeyboardInput] = 0;
    e.LiveInputOn = 0;
    if (!staff)
        s[S::pureNotes] = 0;
    setButton("a20", false);
    RequestRedraw();
}

void ToggleDragTool()
{
    SettingsArray& s = settings();
    DragSavedTool& saved = dragSavedTool();
    if (s[DragToolOnField] == 0) {
        s[DragToolOnField] = 1;
        LockUiForPlayback();
        toolBarModel().setEnabled("a85", true);
        // The glyph and drag mode are saved here and restored on the next press.
        saved.glyph = cursorGlyph().code;
        saved.dragMode = s[S::dragMode];
        cursorGlyph().code = 120;
        s[S::dragMode] = DragPickMode;
        setButton("a85", true);
        return;
    }
    s[DragToolOnField] = 0;
    UnlockUiAfterPlayback();
    ShowTransportButtonsIdle();
    cursorGlyph().code = saved.glyph;
    s[S::dragMode] = saved.dragMode;
    setButton("a85", false);
}

void ToggleLineSettingsMode()
{
    SettingsArray& s = settings();
    const bool on = s[S::lineSettingsMode] == 0;
    s[S::lineSettingsMode] = on ? 1 : 0;
    setButton("a58", on);
    // The same music stays on top.
    ScoreTables& t = tables();
    const long first = s.whole(S::firstVisibleLine);
    // The top position maps to a score line through lineMap; once BuildLineMaps has rebuilt the
    // maps for the new mode, lineMap2 maps that line back to a position, with 0 for an unmapped
    // value.
    const int top = t.lineMap.contains(first) ? t.lineMap[first] : 0;
    BuildLineMaps();
    const long position = t.lineMap2.contains(top) ? t.lineMap2[top] : 0;
    s[S::firstVisibleLine] = static_cast<float>(position);
    if (const auto& f = liveEntryWindowHooks().setScrollValue)
        f(static_cast<int>(position));
    call(inputModeHooks().placeLineControls);
    RequestRedraw();
}

void ToggleLineTextBoxes()
{
    SettingsArray& s = settings();
    LineTextLayout& kept = lineTextLayout();
    const bool on = s[S::lyricBoxesActive] == 0;
    s[S::lyricBoxesActive] = on ? 1 : 0;
    if (on) {
        // The saved width and indent are restored on the off path only while kept.active says they
        // were saved.
        kept.extraColumnWidth = layoutMetrics().ExtraColumnWidth;
        kept.firstLineIndent = scoreHeader().firstLineIndent;
        kept.active = true;
        drawingState().FixedColumnWidth = 1;
        scoreHeader().firstLineIndent = 0;
        RequestRedraw();
        LockUiForPlayback();
        setButton("a59", true);
        toolBarModel().setEnabled("a59", true);
        toolBarModel().setEnabled("a-10", true);
        call(inputModeHooks().placeLineControls);
        return;
    }
    if (kept.active) {
        scoreHeader().firstLineIndent = kept.firstLineIndent;
        layoutMetrics().ExtraColumnWidth = kept.extraColumnWidth;
        kept.active = false;
    }
    drawingState().FixedColumnWidth = 0;
    setButton("a59", false);
    toolBarModel().setEnabled("a3", true);
    toolBarModel().setEnabled("a4", true);
    call(inputModeHooks().placeLineControls);
    UnlockUiAfterPlayback();
    RequestRedraw();
}

void RegisterInputModeKeys()
{
    SetKeyHandler(20, [] { ToggleRealtimeEntry(); });
    SetKeyHandler(DragToolKeyButton, [] { ToggleDragTool(); });
    SetKeyHandler(58, [] { ToggleLineSettingsMode(); });
    SetKeyHandler(59, [] { ToggleLineTextBoxes(); });
    // Keys 59 and -10 both toggle the text boxes, and both stay enabled while they are on.
    SetKeyHandler(-10, [] { ToggleLineTextBoxes(); });
    toolbarHooks().cursorControl = [](const std::string& command) { 光标控制(command); };
}

}  // namespace sonorel
