#pragma once
// Paper sizes and page setup. The layout centre chooses a paper name and an
// orientation; from these the paper page (size, line width and margins in
// twips) is set, and every print and preview run takes the page it breaks
// into from the current page values.

#include <QSize>
#include <optional>
#include <string>
#include <string_view>

#include "model/layout_metrics.h"

namespace sonorel {

// The paper chosen in the layout centre's paper list: "A3", "A4", "16K",
// "大32K", "32K" or "64K".
struct PaperChoice {
    std::string PaperName = "A4";
};

PaperChoice& paperChoice();

// True for the portrait orientation text "纵向" (compared exactly: any other
// text, a trailing blank included, is landscape).
bool IsPortrait(std::string_view orientation);

// One row of the paper table. A field holding `keep` leaves the page value
// as it was.
struct PaperRow {
    static constexpr long keep = -1;
    long width, height, lineWidth, lineWidthBase;
    long topMargin, leftMargin, leftMargin2, rightMargin;
};

// The row of a paper name in one orientation; nothing for a name the table
// does not hold ("64K" and any other text).
std::optional<PaperRow> FindPaperRow(std::string_view paperName, bool portrait);

// Writes the paper page (layoutMetrics().PaperPage) from PaperName and the
// score's page orientation. A paper not in the table changes nothing.
void SetPaperSize();

// The page of the print and preview runs: the current page width and
// height when paperClass is 0 or 1; any other class keeps the last one.
void SetPageSize();

// Size in logical pixels of the preview picture of one page (15 twips a
// pixel): the current page size at the print scale (zoom 1), whatever the
// screen's zoom.
QSize PreviewPictureSize();

}  // namespace sonorel
