/*
 * Sets the tool state's symbol, duration, cursor glyph and sub-mode for the duration tools, and
 * puts back the values saved in the tool state when the insert tool is restored.
 */
#include "edit/input_tool.h"

#include <cstdlib>

#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/tool_button_map.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {

void SelectDurationTool(int n)
{
    ToolState& tool = toolState();
    settings()[S::toolSubMode] = 0;
    tool.CurrentSymbol = 5;
    cursorGlyph().code = 120;
    // For n = -3 the power is 2, giving 3 << 2 = 12. A power above 20 leaves the duration
    // unchanged instead of shifting that far.
    int power = std::abs(n + 1);
    tool.CurrentDuration = power > 20 ? tool.CurrentDuration : 3 << power;
}

void DurationButtonToCode(int selector)
{
    static constexpr int codes[] = {12, 24, 48, 96, 6, 4, 3, 192};
    if (selector >= 0 && selector <= 7)
        toolState().CurrentDuration = codes[selector];
}

void RestoreInputTool()
{
    ToolState& tool = toolState();
    if (!tool.SavedToolKey.empty()) {
        int n = KeyNumber(tool.SavedToolKey);
        const ToolButtonMap& map = toolButtonMap();
        // Keys outside the map's first..last range are never looked up in it.
        if (n >= ToolButtonMap::firstKey && n <= ToolButtonMap::lastKey)
            toolBarModel().setPressed(map[n], tool.SavedToolKey, true);
        else
            toolBarModel().setPressed(-999, tool.SavedToolKey, true);  // reported as a miss
    }
    tool.CurrentSymbol = tool.SavedToolSymbol;
    cursorGlyph().code = tool.SavedGlyphCode;
    settings()[S::toolSubMode] = static_cast<float>(tool.SavedToolSubMode);
}

}  // namespace sonorel
