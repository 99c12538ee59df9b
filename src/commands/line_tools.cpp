/*
 * Every click clears line-tool slots 1..9 and releases both buttons. Only "弧线" (kind 30) or "直线"
 * (kind 31) is then armed: it becomes the current symbol, its button is pressed and slot
 * lineToolState + kind is set to 2. Any other key leaves both tools off.
 */
#include "commands/line_tools.h"

#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/tool_bar_keys.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {

void LineToolClicked(const std::string& key)
{
    SettingsArray& s = settings();
    ToolBarModel& bars = toolBarModel();
    for (int k = 1; k <= 9; ++k)
        s[S::lineToolState + k] = 0;
    bars.setPressed(LineToolBar, "弧线", false);
    bars.setPressed(LineToolBar, "直线", false);
    int kind = key == "弧线" ? 30 : key == "直线" ? 31 : 0;
    if (!kind)
        return;
    toolState().CurrentSymbol = kind;
    cursorGlyph().code = 120;
    bars.setPressed(LineToolBar, key, true);
    s[S::lineToolState + kind] = 2;
}

}  // namespace sonorel
