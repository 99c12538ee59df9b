// The two line tools of the hidden line-tool bar.

#include <gtest/gtest.h>

#include "commands/line_tools.h"
#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/tool_bar_keys.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

TEST(LineToolsTest, OneLineToolArmedAtATime)
{
    SettingsArray& s = settings();
    // Slot 5 is armed beforehand to show that arming a line tool clears the other slots.
    s[S::lineToolState + 5] = 2;
    LineToolClicked("弧线");
    EXPECT_EQ(toolState().CurrentSymbol, 30);
    EXPECT_EQ(cursorGlyph().code, 120);
    EXPECT_EQ(s[S::lineToolState + 5], 0);
    LineToolClicked("直线");
    EXPECT_FALSE(toolBarModel().pressed(LineToolBar, "弧线"));
    EXPECT_TRUE(toolBarModel().pressed(LineToolBar, "直线"));
    EXPECT_EQ(toolState().CurrentSymbol, 31);
    EXPECT_EQ(s[S::lineToolState + 31], 2);

    // A marker symbol that an unknown name must leave as it is.
    toolState().CurrentSymbol = 1001;
    LineToolClicked("其他");
    EXPECT_EQ(toolState().CurrentSymbol, 1001) << "another key chooses nothing";
    EXPECT_FALSE(toolBarModel().pressed("直线"));
    EXPECT_EQ(toolBarModel().misses(), 0);
}

}  // namespace
}  // namespace sonorel
