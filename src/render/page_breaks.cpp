#include "render/page_breaks.h"

#include "marks/mark_metrics.h"
#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/settings.h"

#include <algorithm>

namespace sonorel {
namespace {

// The distance of the lowest allowed row-44 position above the page bottom.
constexpr long bottomReserve = 1400;

// Whether the line at display position p belongs to the system of the line
// shown above it.
bool ContinuesSystem(long p)
{
    const long line = LineAtPosition(p);
    const long above = LineAtPosition(p - 1);
    return line >= 0 && above >= 0 && SystemOf(line) == SystemOf(above);
}

// Where the page that begins at display position pageFirst ends when the line
// at position i no longer fits on it: at the first line of i's system, so
// that the page holds whole systems. When that system began on this page's
// first line or above it (the system is taller than the page), the page ends
// at i and the system runs on over the next page.
long PageEndBefore(long i, long pageFirst)
{
    long start = i;
    while (start > pageFirst && ContinuesSystem(start))
        --start;
    return start > pageFirst ? start : i;
}

}  // namespace

PageBreaks ComputePageBreaks()
{
    DrawingState& d = drawingState();
    SettingsArray& s = settings();
    using Table = decltype(d.PageTable);

    const float keptFirstLine = s[S::firstVisibleLine];
    const int keptPrinting = d.Printing;
    d.Printing = 0;  // the page's own limit, not the clamp of a page being drawn

    const long last = LastShownPosition();
    const long limit = d.PageSize[1] - bottomReserve;
    PageBreaks result;
    long page = 0;
    long pageFirst = 0;
    s[S::firstVisibleLine] = 0;
    d.PageTable[0] = PageRecord{0, 0, 0};
    long end = last + 1;
    for (long i = 1; i <= last; ++i) {
        if (LineTopY(44, i) <= limit)
            continue;
        i = PageEndBefore(i, pageFirst);
        if (page == Table::high) {
            result.firstUnpagedLine = i;
            end = i;
            break;
        }
        d.PageTable[page].breakLine = i;
        d.PageTable[page].lineCount = i - pageFirst;
        ++page;
        pageFirst = i;
        d.PageTable[page] = PageRecord{i, 0, 0};
        s[S::firstVisibleLine] = static_cast<float>(i);
    }
    d.PageTable[page].breakLine = end > pageFirst ? end : pageFirst;
    d.PageTable[page].lineCount = d.PageTable[page].breakLine - pageFirst;
    d.CurrentPage = page;
    result.pageCount = page + 1;

    s[S::firstVisibleLine] = keptFirstLine;
    d.Printing = keptPrinting;
    return result;
}

void DropBlankPages(PageBreaks& breaks, const std::function<bool(long position)>& positionDraws)
{
    DrawingState& d = drawingState();
    long kept = 1;
    for (long page = 1; page < breaks.pageCount; ++page) {
        const PageRecord record = d.PageTable[page];
        bool draws = false;
        for (long position = record.firstLine; position < record.breakLine && !draws; ++position)
            draws = positionDraws(position);
        if (draws)
            d.PageTable[kept++] = record;
    }
    breaks.pageCount = kept;
    d.CurrentPage = std::min(d.CurrentPage, kept - 1);
}

}  // namespace sonorel
