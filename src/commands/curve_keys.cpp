#include "commands/curve_keys.h"

#include "commands/key_handlers.h"
#include "model/curve_input_hooks.h"
#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

constexpr int CurveFields[] = {S::slurToolState, S::tieToolState, S::tupletToolState, S::voltaToolState,
                               S::hairpinToolState};

// One curve tool armed, the others off; the tool is not remembered as the
// input tool (sub-mode 9), so the one before comes back when it ends.
void arm(int field)
{
    SettingsArray& s = settings();
    toolState().CurrentSymbol = 0;
    s[S::toolSubMode] = 9;
    for (int f : CurveFields)
        s[f] = f == field ? 2 : 0;
    cursorGlyph().code = TwoClickCursorGlyph;
}

}  // namespace

void RegisterCurveKeys()
{
    SetKeyHandler(11, [] { arm(S::slurToolState); });
    SetKeyHandler(39, [] { arm(S::tieToolState); });
    SetKeyHandler(12, [] { arm(S::tupletToolState); });
    SetKeyHandler(73, [] { arm(S::hairpinToolState); });
    SetKeyHandler(74, [] {
        toolState().CurrentSymbol = 0;
        if (const auto& show = curveInputHooks().showJumpLabelDialog)
            show();
        else
            ShowStatusText("该功能尚未提供。");
        arm(S::voltaToolState);
    });
    SetKeyHandler(47, [] {
        SettingsArray& s = settings();
        s[S::toolSubMode] = 9;
        s[S::manualBeamToolState] = 2;
        cursorGlyph().code = TwoClickCursorGlyph;
    });
}

}  // namespace sonorel
