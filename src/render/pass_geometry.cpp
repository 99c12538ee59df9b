/*
 * Keeps, for one redraw pass, the y of each row and the x of each column for the display positions
 * the pass shows, so each is computed at most once per pass. BeginPassGeometry sizes both tables
 * for the pass's positions, fills them with NaN and holds line tops; RowY and ColumnX fill a slot
 * on first request and reuse it after; EndPassGeometry switches the cache off and releases the
 * hold. Requests outside the pass's positions, rows or columns go straight to LineTopY or
 * ColumnToX.
 */
#include "render/pass_geometry.h"

#include <cmath>
#include <limits>
#include <vector>

#include "model/layout_coordinates.h"
#include "model/line_tops_hold.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"

namespace sonorel {
namespace {

// NaN marks a slot not yet computed; it is tested with isnan because NaN compares unequal to
// everything.
constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
constexpr int rows = Row::Structure - Row::ElementFirst + 1;  // rows -3 .. 45

struct PassGeometry {
    bool active = false;
    long first = 0, count = 0;
    int lowColumn = 0, columns = 0;
    std::vector<double> rowY;     // count x rows
    std::vector<double> columnX;  // count x columns
};

PassGeometry& geometry()
{
    return processState<PassGeometry>();
}

// The slot of display position d, or -1 when the pass does not keep it.
long slotOf(const PassGeometry& g, long d)
{
    // Example: first 10, count 5: d 12 gives slot 2, d 15 gives -1.
    return g.active && d >= g.first && d < g.first + g.count ? d - g.first : -1;
}

}  // namespace

void BeginPassGeometry(long first, long count)
{
    PassGeometry& g = geometry();
    const ScoreGrid& sg = grid();
    // A count of zero or less makes the pass inactive, so every lookup computes directly.
    g.active = count > 0;
    g.first = first;
    g.count = count > 0 ? count : 0;
    g.lowColumn = sg.lowColumn();
    g.columns = sg.columnCount();
    // Reassigning drops every value of the previous pass.
    g.rowY.assign(static_cast<std::size_t>(g.count) * rows, unknown);
    g.columnX.assign(static_cast<std::size_t>(g.count) * static_cast<std::size_t>(g.columns), unknown);
    HoldLineTops(true);
}

void EndPassGeometry()
{
    geometry().active = false;
    HoldLineTops(false);
}

double RowY(long row, long d)
{
    PassGeometry& g = geometry();
    const long slot = slotOf(g, d);
    if (slot < 0 || row < Row::ElementFirst || row > Row::Structure)
        return static_cast<double>(LineTopY(row, d));
    // Row-major: one block of `rows` values per slot, offset by the row's distance from
    // Row::ElementFirst.
    double& y = g.rowY[static_cast<std::size_t>(slot * rows + (row - Row::ElementFirst))];
    if (std::isnan(y))
        y = static_cast<double>(LineTopY(row, d));
    return y;
}

double ColumnX(long column, long line, long d)
{
    PassGeometry& g = geometry();
    const long slot = slotOf(g, d);
    const long c = column - g.lowColumn;
    const ScoreTables& t = tables();
    // The cache is keyed by display position alone, so a value is kept only for the line actually
    // shown at d; any other line is computed each time.
    if (slot < 0 || c < 0 || c >= g.columns || !decltype(t.lineMap)::contains(d) || t.lineMap[d] != line)
        return ColumnToX(column, line);
    double& x = g.columnX[static_cast<std::size_t>(slot * g.columns + c)];
    if (std::isnan(x))
        x = ColumnToX(column, line);
    return x;
}

}  // namespace sonorel
