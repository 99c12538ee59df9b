// The tool-bar model: built from the key table, look-ups by key, misses
// that change nothing, change notices, key numbers and the staff bars.

#include <gtest/gtest.h>

#include "model/cell_ops.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_bar_keys.h"
#include "model/tool_button_map.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

TEST(ToolBarModelTest, EveryKeyOnTheBarTheButtonMapGives)
{
    // FillToolButtonMap is called directly, without InitializeProgram, so the model's bars are
    // compared against the map alone.
    FillToolButtonMap();
    ToolBarModel& m = toolBarModel();
    EXPECT_EQ(m.bar(0)->buttons.size(), 31u);
    EXPECT_EQ(m.bar(1)->buttons.size(), 29u);
    EXPECT_EQ(m.bar(2)->buttons.size(), 33u);
    // Buttons with a negative bar are skipped. For every other button, its key number must map to
    // the very bar the model put it on.
    for (const ToolButtonState& b : m.buttons()) {
        if (b.bar < 0)
            continue;
        EXPECT_EQ(toolButtonMap()[KeyNumber(b.key)], b.bar) << b.key;
    }
    // a121 carries icon glyph 1021, while a31 has no glyph and reads as 0.
    EXPECT_EQ(m.find("a121")->iconGlyph, 1021);
    EXPECT_EQ(m.find("a31")->iconGlyph, 0);
    EXPECT_TRUE(m.barVisible(3) && m.barVisible(5));
    EXPECT_FALSE(m.barVisible(6) || m.barVisible(30) || m.barVisible(CursorBar) || m.barVisible(LineToolBar));
}

TEST(ToolBarModelTest, MissesChangeNothing)
{
    ToolBarModel& m = toolBarModel();
    int notices = 0;
    m.buttonChanged = [&](const ToolButtonState&) { ++notices; };
    // Each rejected call adds one miss and sends no notice, which is why misses() reaches exactly
    // 4 with notices still at 0.
    EXPECT_FALSE(m.setPressed(3, "a96", true)) << "the tab sits on bar 2";
    EXPECT_FALSE(m.setPressed(3, 90, true)) << "key 90 names no button";
    EXPECT_FALSE(m.setPressed(1, "a0", true));
    EXPECT_FALSE(m.setBarVisible(20, true));
    EXPECT_EQ(m.misses(), 4);
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(m.pressed("a96"));

    EXPECT_TRUE(m.setPressed(2, "a96", true));
    // Lookup by the name a96 and by the number 96 reach the same button on bar 2.
    EXPECT_TRUE(m.setPressed(2, 96, true));
    EXPECT_EQ(notices, 1) << "setting the same state again tells nothing";
    EXPECT_TRUE(m.pressed(2, 96));
    // Line tool bar buttons are addressed by their text name rather than by an a-number key.
    EXPECT_TRUE(m.setPressed(LineToolBar, "直线", true));
    EXPECT_TRUE(m.pressed("直线"));
}

TEST(ToolBarModelTest, KeyNumbers)
{
    // The leading character is dropped and the rest is rounded half to even: a2.5 gives 2 and a3.5
    // gives 4. Any text that does not read as a number gives 0.
    const std::pair<const char*, int> cases[] = {
        {"a33", 33}, {"a-1", -1}, {"a101", 101}, {"a+7", 7}, {"a2.5", 2}, {"a3.5", 4},
        {"a", 0},    {"", 0},     {"a x", 0},    {"暂停", 0}, {"a-16", -16},
    };
    for (const auto& [key, n] : cases)
        EXPECT_EQ(KeyNumber(key), n) << key;
}

TEST(ToolBarModelTest, StaffBarsFollowTheVoices)
{
    settings()[S::voicesPerSystem] = 3;
    // With three voices all of kind 1, bar 30 stays hidden.
    SetVoiceKinds(1);
    UpdateStaffBars();
    EXPECT_FALSE(toolBarModel().barVisible(30));
    // After setNotationKind(2, 0), bars 30 and 31 both show. Cutting the count to two voices hides
    // bar 31 again while bar 30 is left to the earlier check.
    tables().setNotationKind(2, 0);
    UpdateStaffBars();
    EXPECT_TRUE(toolBarModel().barVisible(30));
    EXPECT_TRUE(toolBarModel().barVisible(31));
    settings()[S::voicesPerSystem] = 2;
    UpdateStaffBars();
    EXPECT_FALSE(toolBarModel().barVisible(31));
}

}  // namespace
}  // namespace sonorel
