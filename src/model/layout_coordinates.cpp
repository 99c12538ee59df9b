#include "model/layout_coordinates.h"
#include "model/line_tops_hold.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/staff_opening_hook.h"

namespace sonorel {
namespace {

using Lines = decltype(ScoreTables::lines);
using LineMapTable = decltype(ScoreTables::lineMap);

double nearest(double v)
{
    return static_cast<double>(roundEven(v));
}

bool inFirstSystem(long line)
{
    return line / settings().voices() == 0;
}

long firstVisibleLine()
{
    return settings().whole(S::firstVisibleLine);
}

bool printing()
{
    return drawingState().Printing == 1;
}

// The first visible line counts with LineSpacingBase instead of its own
// height on the screen, and on a page still being prepared.
bool firstLineUsesBaseSpacing()
{
    return !printing() || drawingState().PagePrintStage == 0;
}

// Height of the line at display position i.
double lineHeight(long i)
{
    const ScoreTables& t = tables();
    if (LineMapTable::contains(i)) {
        const long line = t.lineMap[i];
        if (Lines::contains(line))
            return t.lines[line].height;
    }
    return static_cast<double>(layoutMetrics().LineSpacing);
}

// A distance in twips as rows; 0 rows when the row step is 0.
double inRows(double twips)
{
    const double step = layoutMetrics().RowStep;
    return step != 0 ? twips / step : 0;
}

long rowAtTopEdge(double lineHeightTwips)
{
    const double step = layoutMetrics().RowStep;
    return static_cast<long>(roundEven(inRows(step * 23 - lineHeightTwips / 2)));
}

int keySignatureWidth(long line)
{
    const ScoreGrid& g = grid();
    return std::abs(g.get(g.firstColumn(), Row::KeyCell, line).升降记号);
}

// The left edge every x of a line starts from.
double lineOrigin()
{
    const DrawingState& d = drawingState();
    return static_cast<double>(d.LineShiftX + d.CanvasMargin + scoreHeader().pageLeftMargin +
                               layoutValues().pageShiftX);
}

// The shift of the first system's notes by the first-line indent.
double firstSystemShift(long line)
{
    const ScoreGrid& g = grid();
    if (!inFirstSystem(line))
        return 0;
    return static_cast<double>(g.lastColumn() - g.firstNoteColumn()) * scoreHeader().firstLineIndent;
}

bool keyColumnFixed()
{
    const int kind = drawingState().ScoreKind;
    return kind == 2 || kind == 3;
}

// Twips per column of the line when its note columns stand `shift` twips
// right of where its opening zone puts them.
long columnsPerScreen(long line, double shift)
{
    const ScoreGrid& g = grid();
    const long columns = g.lastColumn() - g.firstColumn();
    if (columns == 0)
        return 0;
    return static_cast<long>(roundEven((scoreHeader().lineWidth - ColumnWidth(line) - shift) / columns));
}

// The step from column to column of the line, first-line indent included.
double columnStep(long line, double shift)
{
    const double s = drawingState().FixedColumnWidth != 0 ? scoreHeader().columnStepBase
                                                          : static_cast<double>(columnsPerScreen(line, shift));
    return inFirstSystem(line) ? s - scoreHeader().firstLineIndent : s;
}

// How far right of where the opening zone puts them the note columns of the
// line's system stand, so that the opening of each of its staff lines keeps
// clear of a note in the first note column (the drawing says how much room
// an opening needs). The shift is the same for every line of the system,
// which keeps their columns one above the other.
double openingShift(long line)
{
    const auto& leadOfSystem = staffOpeningHook().leadOfSystem;
    if (!leadOfSystem)
        return 0;
    const double lead = leadOfSystem(line);
    if (!(lead > 0))
        return 0;
    const ScoreGrid& g = grid();
    const double columns = static_cast<double>(g.firstNoteColumn() - g.firstColumn());
    const double fixedPart = keyColumnFixed() ? ColumnWidth(line) : 0;
    auto reach = [&](double shift) { return fixedPart + shift + columnStep(line, shift) * columns; };
    // Each twip of shift takes a share of a twip from every column before
    // the first note column.
    const double all = static_cast<double>(g.lastColumn() - g.firstColumn());
    const double gain = drawingState().FixedColumnWidth != 0 || all <= columns ? 1 : 1 - columns / all;
    double shift = 0;
    for (int i = 0; i < 4 && reach(shift) < lead; ++i)
        shift += std::max(1.0, std::ceil((lead - reach(shift)) / gain));
    return shift;
}

double positionToX(double p, bool keyColumn, long line)
{
    const ScoreGrid& g = grid();
    if (keyColumnFixed() && keyColumn)
        return lineOrigin() + firstSystemShift(line);
    // The key column of a line whose key column is not fixed keeps its place;
    // the note columns move right with the opening's shift.
    const double shift = keyColumn ? 0 : openingShift(line);
    return columnStep(line, shift) * (p - g.firstColumn()) + ColumnWidth(line) + shift + firstSystemShift(line) +
           lineOrigin();
}

double columnOffset(long column, long line)
{
    const ScoreGrid& g = grid();
    if (column > g.firstNoteColumn() && column < g.lastColumn())
        return g.get(column, Row::Counter, line).xOffset;
    return 0;
}

}  // namespace

int MaxCellWidth(long line)
{
    const long v = settings().voices();
    const long first = v * (line / v);
    const bool skipHidden = settings()[S::lineSettingsMode] == 0;
    int widest = 0;
    for (long l = first; l <= first + v - 1; ++l) {
        if (skipHidden && Lines::contains(l) && tables().lines[l].hidden != 0)
            continue;
        widest = std::max(widest, keySignatureWidth(l));
    }
    return widest;
}

long ColumnExtraWidth()
{
    return layoutMetrics().ExtraColumnWidth;
}

double ColumnWidth(long line)
{
    const LayoutMetrics& m = layoutMetrics();
    return m.ZoomScale * (static_cast<double>(m.ExtraColumnWidth) + 90.0 * MaxCellWidth(line) + 345);
}

long ColumnsPerScreen(long line)
{
    return columnsPerScreen(line, openingShift(line));
}

long ColumnsPerScreenValue()
{
    return ColumnsPerScreen(0);
}

double ColumnToX(long column, long line)
{
    const double p = static_cast<double>(column) + columnOffset(column, line);
    return positionToX(p, column == grid().firstColumn(), line);
}

double ColumnToXFloat(double position, long line)
{
    const ScoreGrid& g = grid();
    double p = position;
    if (position > g.firstNoteColumn() && position < g.lastColumn())
        p += columnOffset(static_cast<long>(nearest(position)), line);
    return positionToX(p, position == g.firstColumn(), line);
}

long XToColumn(double x, long line)
{
    const ScoreGrid& g = grid();
    const double shift = openingShift(line);
    double w = static_cast<double>(columnsPerScreen(line, shift));
    double d = x - lineOrigin() - ColumnWidth(line) - shift;
    if (inFirstSystem(line)) {
        d -= firstSystemShift(line);
        w -= scoreHeader().firstLineIndent;
    }
    if (w == 0)
        return g.firstColumn();
    long column = g.firstColumn() + static_cast<long>(std::trunc((d + w / 2) / w));
    // The clef and key zone, with the room the staff openings took.
    const long zone = keySignatureWidth(line) + static_cast<long>(std::ceil(shift / std::fabs(w)));
    if (column >= g.firstColumn() - zone && column <= g.firstColumn())
        column = g.firstColumn();
    return column;
}

long CurrentLineCount()
{
    const DrawingState& d = drawingState();
    if (printing() && decltype(d.PageTable)::contains(d.CurrentPage))
        return d.PageTable[d.CurrentPage].lineCount;
    return d.VisibleLines;
}

long LineCentreOffsetScreen(long i)
{
    const long top = firstVisibleLine();
    if (printing() || i < top)
        return 0;
    if (i == top)
        return rowAtTopEdge(static_cast<double>(layoutMetrics().LineSpacingBase));
    return rowAtTopEdge(lineHeight(i));
}

long LineCentreOffset(long k)
{
    const double h = (k == 0 && firstLineUsesBaseSpacing())
                         ? static_cast<double>(layoutMetrics().LineSpacingBase)
                         : lineHeight(firstVisibleLine() + k);
    return rowAtTopEdge(h);
}

namespace {

// The top of the line k places below the first visible one, before the row
// is added: the first line's top, then half of each line's height and half
// of the next one's, line after line.
double lineTopBefore(long top, long k, bool baseSpacing, double a)
{
    const LayoutMetrics& m = layoutMetrics();
    for (long i = top; i <= top + k - 1; ++i) {
        double f = nearest(lineHeight(i) / 2);
        if (i == top && baseSpacing)
            f = nearest(static_cast<double>(m.LineSpacingBase) / 2);
        a = nearest(lineHeight(i + 1) / 2 + f + a);
    }
    return a;
}

// The line tops kept while they are held, with what they were worked out from.
struct HeldLineTops {
    bool held = false;
    long top = 0;
    double start = 0;
    long spacingBase = 0;
    bool baseSpacing = false;
    std::vector<double> tops;  // tops[k]: lineTopBefore(top, k, ...)
};

HeldLineTops& heldLineTops()
{
    return processState<HeldLineTops>();
}

// The top of line k below the first visible one; from the kept tops while held.
double lineTop(long k)
{
    const LayoutMetrics& m = layoutMetrics();
    const long top = firstVisibleLine();
    const double start = static_cast<double>(m.FirstLineTop + drawingState().PageShiftY);
    const bool baseSpacing = firstLineUsesBaseSpacing();
    HeldLineTops& h = heldLineTops();
    constexpr long MostKept = 4096;
    if (!h.held || k < 0 || k >= MostKept)
        return lineTopBefore(top, k, baseSpacing, start);
    if (h.top != top || h.start != start || h.spacingBase != m.LineSpacingBase || h.baseSpacing != baseSpacing ||
        h.tops.empty()) {
        h.top = top;
        h.start = start;
        h.spacingBase = m.LineSpacingBase;
        h.baseSpacing = baseSpacing;
        h.tops.assign(1, start);
    }
    // Each further top is one more step of the same walk.
    while (static_cast<long>(h.tops.size()) <= k) {
        const long n = static_cast<long>(h.tops.size());
        h.tops.push_back(lineTopBefore(top + n - 1, 1, baseSpacing && n == 1, h.tops.back()));
    }
    return h.tops[static_cast<std::size_t>(k)];
}

}  // namespace

void HoldLineTops(bool held)
{
    HeldLineTops& h = heldLineTops();
    h.held = held;
    h.tops.clear();
}

long LineTopYFrom(double row, long k)
{
    const LayoutMetrics& m = layoutMetrics();
    const double a = lineTop(k);
    long y = roundEven(a + m.RowStep * (row - static_cast<double>(LineCentreOffset(k))));
    if (printing())
        y = std::min(y, drawingState().PageSize[1] - 1400);
    return y;
}

long LineTopY(double row, long d)
{
    return LineTopYFrom(row, d - firstVisibleLine());
}

std::optional<long> LineAtY(long start, double y)
{
    const LayoutMetrics& m = layoutMetrics();
    const long top = firstVisibleLine();
    double b0 = static_cast<double>(m.FirstLineTop + drawingState().PageShiftY);
    double b1 = b0;
    const long count = CurrentLineCount();
    for (long i = start; i <= start + count - 1; ++i) {
        const double e = i == top ? nearest(static_cast<double>(m.LineSpacingBase) / 2)
                                  : nearest(lineHeight(i) / 2);
        const double n = lineHeight(i + 1) / 2;
        b1 += e + n;
        if (b0 <= y && y < b1)
            return i;
        b0 += e + n;
    }
    return std::nullopt;
}

long LineAtYPaged(long start, double y)
{
    const LayoutMetrics& m = layoutMetrics();
    const long top = firstVisibleLine();
    double d = y - static_cast<double>(m.FirstLineTop + drawingState().PageShiftY);
    double r = 0;
    const long count = CurrentLineCount();
    for (long i = start; i <= start + count - 1; ++i) {
        double f = nearest(lineHeight(i) / 2);
        if (i == top && firstLineUsesBaseSpacing())
            f = nearest(static_cast<double>(m.LineSpacingBase) / 2);
        const double next = lineHeight(i + 1) / 2;
        if (d < next + f && (d > 0 || (i == 0 && d > -600)))
            r = nearest(inRows(d) + static_cast<double>(LineCentreOffsetScreen(i)));
        d -= f + next;
    }
    return static_cast<long>(std::clamp(r, -3.0, 44.0));
}

}  // namespace sonorel
