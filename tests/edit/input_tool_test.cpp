// The staff note-value tools, the numbered duration selector and bringing
// back the last insert tool.

#include <gtest/gtest.h>

#include "edit/input_tool.h"
#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/tool_button_map.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

// SelectDurationTool sets the current duration, symbol and cursor glyph, resets the tool sub-mode
// to 0 and keeps the current degree; the test then checks each of the eight duration selectors
// against its code.
TEST(InputToolTest, StaffValuesAndDurationSelector)
{
    // Seeded with a value of its own so that the check after the call shows the degree is kept.
    toolState().CurrentDegree = 16;
    // A non-zero sub-mode makes the reset to 0 visible.
    settings()[S::toolSubMode] = 9;
    SelectDurationTool(-3);
    EXPECT_EQ(toolState().CurrentDuration, 12);
    EXPECT_EQ(toolState().CurrentSymbol, 5);
    EXPECT_EQ(cursorGlyph().code, 120);
    EXPECT_EQ(settings()[S::toolSubMode], 0);
    EXPECT_EQ(toolState().CurrentDegree, 16);
    SelectDurationTool(-7);
    EXPECT_EQ(toolState().CurrentDuration, 192);

    // Indexed by selector, so selector v must leave codes[v] as the current duration.
    const int codes[] = {12, 24, 48, 96, 6, 4, 3, 192};
    for (int v = 0; v <= 7; ++v) {
        DurationButtonToCode(v);
        EXPECT_EQ(toolState().CurrentDuration, codes[v]) << v;
    }
    // Selector 8 is past the table, so the 192 left by selector 7 must stay.
    DurationButtonToCode(8);
    EXPECT_EQ(toolState().CurrentDuration, 192) << "an unknown selector leaves it";
}

// No saved-tool field is set here, so the start-up contents of toolState decide the result; the
// symbol and glyph set just before are overwritten, and key a33 ends up pressed on bar 1.
TEST(InputToolTest, RestoreAfterStartUp)
{
    // Filled first so that the restored key has a button to press; no miss is expected afterwards.
    FillToolButtonMap();
    toolState().CurrentSymbol = 53;
    cursorGlyph().code = 119;
    settings()[S::toolSubMode] = 9;
    RestoreInputTool();
    EXPECT_TRUE(toolBarModel().pressed(1, "a33"));
    EXPECT_EQ(toolState().CurrentSymbol, 1);
    EXPECT_EQ(cursorGlyph().code, 37);
    EXPECT_EQ(settings()[S::toolSubMode], 0);
    EXPECT_EQ(toolBarModel().misses(), 0);
}

// With an empty SavedToolKey no button may be pressed, yet the saved symbol, glyph and sub-mode
// still come back.
TEST(InputToolTest, RestoreWithoutAKeyStillRestoresTheTool)
{
    FillToolButtonMap();
    ToolState& t = toolState();
    t.SavedToolKey.clear();
    t.SavedToolSymbol = 209;
    t.SavedGlyphCode = 109;
    t.SavedToolSubMode = 0;
    t.CurrentDegree = 32;
    t.CurrentDuration = 48;
    settings()[S::toolSubMode] = 9;
    RestoreInputTool();
    for (const ToolButtonState& b : toolBarModel().buttons())
        EXPECT_FALSE(b.pressed) << b.key;
    EXPECT_EQ(t.CurrentSymbol, 209);
    EXPECT_EQ(cursorGlyph().code, 109);
    EXPECT_EQ(settings()[S::toolSubMode], 0);
    EXPECT_EQ(t.CurrentDegree, 32) << "degree and duration are not part of the saved tool";
    EXPECT_EQ(t.CurrentDuration, 48);
}

TEST(InputToolTest, RestorePressesAStaffOrPaletteKeyOnItsBar)
{
    FillToolButtonMap();
    // Each key is restored in turn and must be pressed on whichever bar holds it.
    for (const char* key : {"a-4", "a-15", "a205", "a13", "a81"}) {
        toolState().SavedToolKey = key;
        RestoreInputTool();
        EXPECT_TRUE(toolBarModel().pressed(key)) << key;
    }
    EXPECT_EQ(toolBarModel().misses(), 0) << toolBarModel().lastMiss();
}

}  // namespace
}  // namespace sonorel
