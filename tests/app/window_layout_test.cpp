// Placement of the controls that move with the window's size.

#include <gtest/gtest.h>

#include "app/window_layout.h"

namespace sonorel {
namespace {

TEST(WindowLayoutTest, MarginScrollBarAndFrame)
{
    WindowLayoutInput in;
    in.innerWidth = 12090;
    in.innerHeight = 9000;
    in.outerHeight = 9180;
    in.scrollBarWidth = 255;
    in.scrollBarTop = 1500;
    in.bottomFrameHeight = 600;
    WindowLayout out = LayoutMainWindow(in);
    EXPECT_EQ(out.canvasMargin, 0);
    EXPECT_EQ(out.scrollBarLeft, 12090 - 255);
    EXPECT_EQ(out.bottomFrameTop, 8400);
    EXPECT_EQ(out.scrollBarHeight, 9000 - 1500 - 600);
    EXPECT_EQ(out.paletteTop[0], 1080);

    in.innerWidth = 11090;  // narrower than the page: a negative margin
    EXPECT_EQ(LayoutMainWindow(in).canvasMargin, -500);
    in.outerHeight = 9180 + 2;  // every 2 twips of height move the palettes down by 1
    EXPECT_EQ(LayoutMainWindow(in).paletteTop[0], 1081);
}

TEST(WindowLayoutTest, PalettesStandInThreeColumns)
{
    WindowLayoutInput in;
    in.innerWidth = 20000;
    in.scrollBarWidth = 300;
    in.palette13Width = 360;
    in.palette14Width = 400;
    in.palette10Width = 500;
    WindowLayout out = LayoutMainWindow(in);
    auto left = [&out](int bar) { return out.paletteLeft[static_cast<std::size_t>(bar - 3)]; };
    for (int bar : {13, 11, 8, 6, 3})
        EXPECT_EQ(left(bar), 20000 - 300 - 360) << bar;
    for (int bar : {14, 9, 7, 4, 12})
        EXPECT_EQ(left(bar), 20000 - 300 - 360 - 400) << bar;
    for (int bar : {10, 5})
        EXPECT_EQ(left(bar), 20000 - 300 - 360 - 400 - 500) << bar;
}

}  // namespace
}  // namespace sonorel
