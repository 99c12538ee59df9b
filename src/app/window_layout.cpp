/*
 * Places the controls that follow the main window's size from its measures, keeping no state: the
 * scroll bar at the right edge, the bottom frame at the bottom, and the palettes in three columns
 * leftward from the scroll bar, all at one top.
 */
#include "app/window_layout.h"

#include <cmath>

namespace sonorel {

WindowLayout LayoutMainWindow(const WindowLayoutInput& in)
{
    WindowLayout out;
    out.scrollBarLeft = in.innerWidth - in.scrollBarWidth;
    out.bottomFrameTop = in.innerHeight - in.bottomFrameHeight;
    out.scrollBarHeight = in.innerHeight - in.scrollBarTop - in.bottomFrameHeight;
    // Centres the 12090-twip width: an inner width of 14090 gives a margin of 1000.
    out.canvasMargin = std::lround((in.innerWidth - 12090) / 2.0);

    long top = std::lround((in.outerHeight - 9180) / 2.0) + 1080;
    const long right = in.innerWidth - in.scrollBarWidth;
    const long column1 = right - in.palette13Width;
    const long column2 = column1 - in.palette14Width;
    const long column3 = column2 - in.palette10Width;
    // Three columns: 13, 11, 8, 6, 3 at the right; 14, 9, 7, 4, 12 beside
    // them; 10 and 5 furthest left.
    for (int bar : {13, 11, 8, 6, 3})
        out.paletteLeft[static_cast<std::size_t>(bar - 3)] = column1;
    for (int bar : {14, 9, 7, 4, 12})
        out.paletteLeft[static_cast<std::size_t>(bar - 3)] = column2;
    for (int bar : {10, 5})
        out.paletteLeft[static_cast<std::size_t>(bar - 3)] = column3;
    out.paletteTop.fill(top);
    return out;
}

}  // namespace sonorel
