#pragma once
// What the drawing is doing now: whether it goes to the screen or to a
// printed page, which page that is, and the view values the layout
// coordinates add to every position (margins and shifts of the canvas).

#include <array>

#include "model/bounded_array.h"

namespace sonorel {

// One printed page: the display positions of its first line and of the
// first line of the next page, and its number of lines.
struct PageRecord {
    long firstLine = 0;
    long breakLine = 0;
    long lineCount = 0;

    friend bool operator==(const PageRecord&, const PageRecord&) = default;
};

struct DrawingState {
    int Printing = 0;            // 1 while the page printer draws a page
    long CanvasMargin = 0;       // twips on each side of the canvas picture
    long LineShiftX = 0;         // twips added to every x of a line
    long PageShiftY = 0;         // whole-page vertical shift, twips
    int FixedColumnWidth = 0;    // 1: every column is ColumnStepBase wide
    int ScoreKind = 1;           // 1 numbered only, 2 staff only, 3 mixed
    int VisibleLines = 4;        // lines shown on the screen
    std::array<long, 2> PageSize{};  // width, height of the printed page, twips
    BoundedArray<PageRecord, 0, 2000> PageTable;
    long CurrentPage = 0;        // the page being drawn while printing
    int PagePrintStage = 0;      // 0 while a page is prepared, 1 after its redraw
};

DrawingState& drawingState();

}  // namespace sonorel
