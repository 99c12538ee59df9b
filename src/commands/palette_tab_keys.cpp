/*
 * Registers the palette-tab keys 96..100 and the staff-bar keys, and carries out what each does to
 * the shared settings and tool-bar state. A tab toggles its open flag in settings: opening shows
 * exactly its own bars among 3..14 and clears every other tab's flag and button, while closing
 * hides only its own bars. The layer keys -13..-16 derive the new StaffEntryMode from the mode
 * found before the press, so -14 and -15 can stand together as mode 5. Row shifts hand the mapped
 * top line to an optional command hook.
 */
#include "commands/palette_tab_keys.h"

#include <algorithm>

#include "commands/command_hooks.h"
#include "commands/key_handlers.h"
#include "edit/input_tool.h"
#include "model/palette_glyphs.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

constexpr int TabBar = 2, LayerBar = 31;

// Opening hides every bar in 3..14 that is not in this tab's list, so the bars of a tab that was
// open vanish even before its flag is cleared below.
void switchTab(const PaletteTab& tab)
{
    SettingsArray& s = settings();
    ToolBarModel& bars = toolBarModel();
    // A tab chooses no tool: it is never remembered as the last one.
    s[S::oneShotCommand] = 1;
    s.toggle(tab.flag);
    if (s.isOne(tab.flag)) {
        bars.setPressed(TabBar, tab.key, true);
        for (int bar = 3; bar <= 14; ++bar)
            bars.setBarVisible(bar, std::find(tab.bars.begin(), tab.bars.end(), bar) != tab.bars.end());
        // Clearing the other flags keeps at most one tab open; their bars are already hidden by
        // the loop above.
        for (const PaletteTab& other : paletteTabs()) {
            if (other.key == tab.key)
                continue;
            s[other.flag] = 0;
            bars.setPressed(TabBar, other.key, false);
        }
    } else {
        // A second press closes the tab: only its own bars are hidden, and the other tabs' flags
        // and buttons are left as they are.
        bars.setPressed(TabBar, tab.key, false);
        for (int bar : tab.bars)
            bars.setBarVisible(bar, false);
    }
}

// Staff layer keys -13..-16; the layer before the key decides how -14 and
// -15 combine.
void selectLayer(int n)
{
    ToolState& tool = toolState();
    ToolBarModel& bars = toolBarModel();
    // Read before anything changes, because how -14 and -15 combine depends on the mode the key
    // found.
    const int before = tool.StaffEntryMode;
    const bool secondOn = before == 1 || before == 5;  // "a-14"
    const bool thirdOn = before == 2 || before == 5;   // "a-15"
    settings()[S::toolSubMode] = 0;
    tool.CurrentSymbol = 5;
    cursorGlyph().code = 120;
    auto show = [&](int key, bool on) { bars.setPressed(LayerBar, key, on); };
    switch (n) {
    case -13:
    case -16:
        tool.StaffEntryMode = n == -13 ? 0 : 3;
        for (int k : {-13, -14, -15, -16})
            show(k, k == n);
        break;
    case -14:
    case -15: {
        const int own = n == -14 ? 1 : 2;
        const int partner = n == -14 ? -15 : -14;
        const bool partnerOn = n == -14 ? thirdOn : secondOn;
        tool.StaffEntryMode = own;
        show(-13, false);
        show(-16, false);
        show(n, true);
        // Example: with mode 2 ("a-15" on), pressing -14 shows both and sets mode 5; from mode 5
        // the same press first sets 5, then the branch below turns "a-15" off and leaves mode 1.
        if (partnerOn) {
            show(partner, true);
            tool.StaffEntryMode = 5;
        }
        if (before == 5) {
            show(partner, false);
            tool.StaffEntryMode = own;
        }
        break;
    }
    // Any other n still gets the sub-mode, symbol and cursor resets made before the switch.
    default:
        break;
    }
}

// The row shifts act on the line shown at the top.
void shiftTopLine(bool up)
{
    SettingsArray& s = settings();
    // A row shift chooses no tool: it is never remembered as the last one.
    s[S::oneShotCommand] = 1;
    // An unset hook for the chosen direction shows the status text and shifts nothing.
    const auto& shift = up ? commandHooks().shiftRowsUp : commandHooks().shiftRowsDown;
    if (!shift) {
        ShowStatusText("该功能尚未提供。");
        return;
    }
    long long top = s.whole(S::firstVisibleLine);
    const auto& map = tables().lineMap;
    // A top line with no entry in lineMap makes the shift do nothing, without a message.
    if (!map.contains(top))
        return;
    shift(map[top]);
}

}  // namespace

const std::vector<PaletteTab>& paletteTabs()
{
    // Each entry holds key, settings flag index and bars; it is built on the first call and stays
    // put, which the reference captures registered below rely on.
    static const std::vector<PaletteTab> tabs = {
        {100, 1238, {3, 4, 5}}, {99, 1239, {6, 7}}, {98, 1240, {8, 9, 10}},
        {97, 1241, {11, 12}},   {96, 1242, {13, 14}},
    };
    return tabs;
}

void RegisterPaletteTabKeys()
{
    for (const PaletteTab& tab : paletteTabs())
        SetKeyHandler(tab.key, [&tab] { switchTab(tab); });
}

void RegisterStaffKeys()
{
    // Note values -7..-1 go straight to SelectDurationTool.
    for (int n = -7; n <= -1; ++n)
        SetKeyHandler(n, [n] { SelectDurationTool(n); });
    for (int n = -16; n <= -13; ++n)
        SetKeyHandler(n, [n] { selectLayer(n); });
    SetKeyHandler(-11, [] { shiftTopLine(true); });
    SetKeyHandler(-12, [] { shiftTopLine(false); });
}

}  // namespace sonorel
