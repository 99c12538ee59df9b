#pragma once
// Where the main window places the controls that move with its size: the
// line scroll bar, the bottom frame, the twelve instrument palettes and the
// canvas margin. All measures are twips.

#include <array>

namespace sonorel {

struct WindowLayoutInput {
    long innerWidth = 0;   // SW
    long innerHeight = 0;  // SH
    long outerHeight = 0;  // H
    long scrollBarWidth = 0;
    long scrollBarTop = 0;
    long bottomFrameHeight = 0;
    // Present widths of the palettes of tool bars 13, 14 and 10.
    long palette13Width = 360, palette14Width = 360, palette10Width = 360;
};

struct WindowLayout {
    long scrollBarLeft = 0;
    long scrollBarHeight = 0;
    long bottomFrameTop = 0;
    long canvasMargin = 0;
    // Left and top of tool bars 3..14 (index = bar number - 3).
    std::array<long, 12> paletteLeft{};
    std::array<long, 12> paletteTop{};
};

WindowLayout LayoutMainWindow(const WindowLayoutInput& in);

}  // namespace sonorel
