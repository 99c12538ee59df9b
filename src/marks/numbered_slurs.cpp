/*
 * Keeps the open slurs of numbered lines as a stack in process state and draws each slur when a
 * tail pops the innermost head. A slur that closes raises its parent's levelsInside to one more
 * than its own, so enclosing slurs are drawn RowsPerLevel rows higher for each nested level. At a
 * line end, CutSlursAtLineEnd draws the left halves of the slurs opened on that line and remembers
 * how many there were. StartSlursAtLineStart then opens that many heads at the line start, and
 * their tails draw mirrored right halves.
 */
#include "marks/numbered_slurs.h"

#include <algorithm>
#include <vector>

#include "marks/arc_clearance.h"
#include "marks/numbered_spans.h"
#include "marks/slur_arc.h"
#include "model/process_state.h"
#include "model/score_grid.h"

namespace sonorel {
namespace {

constexpr double RowsPerLevel = 1.5;

// One open head; fromLineStart marks a head placed by StartSlursAtLineStart rather than met at a
// cell.
struct OpenSlur {
    long column = 0, row = 0, line = 0;
    bool fromLineStart = false;
    int levelsInside = 0;  // how deep the slurs closed inside it nest
};

struct OpenSlurs {
    std::vector<OpenSlur> heads;  // the innermost last
    // How many slurs the last line end cut; the next StartSlursAtLineStart uses it up and sets it
    // back to 0.
    int cutAtLineEnd = 0;
};

OpenSlurs& openSlurs()
{
    return processState<OpenSlurs>();
}

// Draws a level arc, with both ends at y0, and returns the height DrawArcFigure reports; the
// callers here ignore it.
double draw(double x0, double y0, double x1, long d)
{
    double rowLift = 0;
    return DrawArcFigure(x0, y0, x1, y0, d, ArcKind::Arc, rowLift);
}

}  // namespace

void MarkSlurHead(const SpanCell& cell)
{
    openSlurs().heads.push_back({cell.column, cell.row, cell.line, false, 0});
}

void MarkSlurTail(const SpanCell& cell)
{
    auto& heads = openSlurs().heads;
    // A tail with no open head draws nothing.
    if (heads.empty())
        return;
    const OpenSlur head = heads.back();
    heads.pop_back();
    if (!heads.empty())
        heads.back().levelsInside = std::max(heads.back().levelsInside, head.levelsInside + 1);
    const double levels = RowsPerLevel * head.levelsInside;
    const double tailLift = OctaveDotLiftRows(cell.column, cell.row, cell.line);
    // A line-start head stands on no note, so only the tail's octave-dot lift applies in the
    // mirrored case.
    if (head.fromLineStart || head.line != cell.line) {
        // The right half of an arc mirrored about the line start.
        const double start = static_cast<double>(grid().firstNoteColumn() - 1);
        draw(2 * start - static_cast<double>(cell.column), static_cast<double>(cell.row) - levels - tailLift,
             static_cast<double>(cell.column), cell.d);
        return;
    }
    const double lift = levels + std::max(tailLift, OctaveDotLiftRows(head.column, head.row, head.line));
    draw(static_cast<double>(head.column), static_cast<double>(head.row) - lift, static_cast<double>(cell.column),
         cell.d);
}

void StartSlursAtLineStart(long line)
{
    OpenSlurs& s = openSlurs();
    const int count = std::max(s.cutAtLineEnd, 1);
    // Even when nothing was cut, one line-start head is pushed, so a lone tail still draws from
    // the left edge; any heads left are replaced.
    s.heads.assign(static_cast<std::size_t>(count), OpenSlur{grid().firstNoteColumn() - 1, 0, line, true, 0});
    s.cutAtLineEnd = 0;
}

void CutSlursAtLineEnd(long column, long line, long d)
{
    OpenSlurs& s = openSlurs();
    int cut = 0;
    for (auto it = s.heads.rbegin(); it != s.heads.rend(); ++it) {
        // Line-start heads and heads of other lines draw nothing here and are not counted as cut.
        if (it->fromLineStart || it->line != line)
            continue;
        const double lift = RowsPerLevel * it->levelsInside + OctaveDotLiftRows(it->column, it->row, it->line);
        double rowLift = 0;
        double x0 = static_cast<double>(it->column);
        const double y0 = static_cast<double>(it->row) - lift;
        // The end x mirrors the head about the line-end column: a head at 30 and a line end at 40
        // give 50, so the arc peaks at the line end.
        DrawArcFigure(x0, y0, static_cast<double>(2 * column - it->column), y0, d, ArcKind::Cut, rowLift);
        ++cut;
    }
    // Every head is dropped, including the skipped ones.
    s.heads.clear();
    s.cutAtLineEnd = cut;
}

void ClearSlurs()
{
    openSlurs() = OpenSlurs{};
}

}  // namespace sonorel
