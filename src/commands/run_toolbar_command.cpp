#include "commands/run_toolbar_command.h"

#include "commands/command_hooks.h"
#include "commands/curve_keys.h"
#include "commands/input_mode_keys.h"
#include "commands/group_keys.h"
#include "commands/key_handlers.h"
#include "commands/palette_fonts.h"
#include "commands/palette_tab_keys.h"
#include "commands/right_click_cycle.h"
#include "commands/scope_keys.h"
#include "commands/tool_keys.h"
#include "commands/undo_commands.h"
#include "model/palette_glyphs.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/tool_button_map.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {

namespace {

const char* const NotProvided = "该功能尚未提供。";

// Releases every tool button but the key's own and the release-exempt ones.
// The staff note values "a-1".."a-7" are tools like the others, so that one
// tool shows pressed whichever bar it sits on.
void releasePass(int n)
{
    ToolBarModel& bars = toolBarModel();
    const ToolButtonMap& map = toolButtonMap();
    for (int i = -7; i <= -1; ++i)
        if (i != n)
            bars.setPressed(map[i], i, false);
    for (int i = 10; i <= 340; ++i) {
        if (i == 88) {
            i = 100;  // 88..100 are outside the pass
            continue;
        }
        if (i == n || IsReleaseExemptKey(i))
            continue;
        bars.setPressed(map[i], i, false);
    }
}

// Cancels the block and scope choices and the pending two-click tools; a
// tool whose first point is placed has that head undone.
void resetPendingTools()
{
    SettingsArray& s = settings();
    for (int f : {S::blockSelectionMode, S::manualBeamToolState, S::copyKind, S::pasteKind, S::insertAllVoices,
                  S::insertBarScope, S::deleteAllVoices, S::deleteBarScope})
        s[f] = 0;
    for (int f : {S::slurToolState, S::voltaToolState, S::hairpinToolState, S::tupletToolState, S::tieToolState}) {
        if (s[f] == 1)
            PerformUndo();
        s[f] = 0;
    }
}

}  // namespace

bool IsExemptKey(int n)
{
    return (n >= 1 && n <= 10) || (n >= 19 && n <= 24) || n == 48 || (n >= 53 && n <= 56) || n == 58 ||
           n == 59 || n == 67 || n == 68 || n == 72 || (n >= 82 && n <= 84) || (n >= 96 && n <= 100) ||
           (n >= -16 && n <= -10);
}

bool IsReleaseExemptKey(int n)
{
    return n == 10 || (n >= 20 && n <= 23) || (n >= 55 && n <= 59) || n == 67 || n == 68 ||
           (n >= 82 && n <= 86);
}

bool IsPaletteKey(int n)
{
    return (n >= 101 && n <= 340) || n == 76 || n == 77;
}

void RunToolbarCommand(const std::string& key, int toolbarIndex)
{
    SettingsArray& s = settings();
    const int n = KeyNumber(key);
    const bool exempt = IsExemptKey(n);

    // Prologue.
    if (!exempt && n != 88)
        releasePass(n);
    if (!exempt && n != 85)
        toolBarModel().setPressed(toolbarIndex, key, true);
    if (!exempt)
        resetPendingTools();
    if (IsPaletteKey(n)) {
        s[S::toolSubMode] = 0;
        toolState().CurrentSymbol = PaletteFonts().计算按钮偏移(n);
        // An instrument mark has no cursor glyph of its own: the cursor shows
        // the mark of the active set, as the button does.
        const long glyph = paletteGlyphs().code[n];
        cursorGlyph().code = glyph == 0 && n >= InstrumentSet::FirstInstrumentKey
                                 ? PaletteFonts().计算输入偏移(toolState().CurrentSymbol)
                                 : glyph;
    }

    // The key's own command.
    if (const KeyHandler* handler = KeyHandlerFor(n)) {
        (*handler)();
    } else if (!IsPaletteKey(n)) {
        // Not built yet: the key chose no tool, so it is not remembered either.
        s[S::oneShotCommand] = 1;
        ShowStatusText(NotProvided);
    }

    // Epilogue: remember the last insert tool.
    if (s[S::oneShotCommand] == 0 && s[S::toolSubMode] == 0) {
        ToolState& tool = toolState();
        tool.SavedToolKey = key;
        tool.SavedToolSymbol = tool.CurrentSymbol;
        tool.SavedGlyphCode = static_cast<int>(cursorGlyph().code);
        tool.SavedToolSubMode = static_cast<int>(s.whole(S::toolSubMode));
        if (n == 20) {
            // Real-time entry hands back to the degree button of its note.
            SetInsertCursorMetrics();
            tool.SavedToolKey = DegreeKey(tool.CurrentDegree);
        }
    }
    s[S::oneShotCommand] = 0;
}

void RegisterDispatcherKeys()
{
    RegisterToolKeys();
    RegisterGroupKeys();
    RegisterScopeKeys();
    RegisterPaletteTabKeys();
    RegisterStaffKeys();
    RegisterCurveKeys();
    RegisterInputModeKeys();
    toolbarHooks().runToolbarCommand = [](const std::string& key, int bar) { RunToolbarCommand(key, bar); };
}

}  // namespace sonorel
