#pragma once

#include <functional>
// Page breaking: cuts the shown lines of the score into printed pages and
// writes one PageRecord per page into the drawing state's PageTable.
//
// A line goes to the next page when its lowest element row (row 44) lies
// more than 1400 twips above the bottom of the page, measured from the
// page's first line. A page ends between systems (the voicesPerSystem lines
// of one system stay together), so it holds as many whole systems as fit.
// A page always holds at least one line: a system taller than a page starts
// a page and runs on over the next, and a line taller than a page is printed
// on a page of its own rather than leaving an empty page before it.

namespace sonorel {

struct PageBreaks {
    long pageCount = 0;
    // The first display position no page record holds because the table is
    // full; -1 when every shown line is on a page.
    long firstUnpagedLine = -1;
};

// Fills PageTable from display position 0 to LastShownPosition() with the
// current page size (SetPageSize), line heights and line spacing. Leaves
// CurrentPage at the last page; firstVisibleLine is as it was.
PageBreaks ComputePageBreaks();

// Takes out of PageTable every page after the first on which no line draws
// (positionDraws answers for a display position), so such a page is neither
// printed nor counted. The pages kept keep their lines and positions; the
// first page stays, as it carries the title block.
void DropBlankPages(PageBreaks& breaks, const std::function<bool(long position)>& positionDraws);

}  // namespace sonorel
