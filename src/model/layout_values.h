#pragma once
// Layout and view values of the whole program kept outside the score's
// header: the page shift and paper offsets, the reference row of the line
// markers and lyrics, the font scale, the automatic bar-line period and the
// tab positions of the line-start marks. The drawing and the layout
// coordinates read them; the new-score reset, start-up, the score reader,
// the main-window layout and the layout dialogs write them.

#include <array>

namespace sonorel {

struct LayoutValues {
    long pageShiftX = 0;          // whole-page horizontal shift, twips
    long paperOffsetX = 0;        // A4: 105; the 16K/32K classes: -75
    long paperOffsetY = 0;        // A4: 0; the 16K/32K classes: -200
    int referenceRow = 0;         // row of the line markers and the lyric origin (27)
    float fontScale = 0;          // extra factor on drawn font sizes (1; 0.8 in the compact layout style)
    long barSpacingColumns = 0;   // column period of the automatic bar lines (18)
    int compactPreset = 0;        // 1 in the compact layout style: flatter slur arcs
    // ColumnXTable: the line start x, then that plus 1, 2 and 3 line spacings.
    std::array<long, 4> columnXTable{};
};

LayoutValues& layoutValues();

// Fills columnXTable from the current line start x and line spacing.
void SetTabPositions();

// The layout style the score's layout values name (S::compactLayout), which
// a score file keeps with them: compact, with rows 45 twips apart instead of
// 60 at zoom 1, drawn fonts at 0.8 and flatter slur arcs; else ordinary. The
// glyph cache is the caller's.
void ApplyScoreLayoutStyle();

}  // namespace sonorel
