/*
 * Draws the curves written as head and tail tokens in cell texts, using the open-curve table as
 * state shared across a drawing pass. Each head token adds an entry to that table and draws a "t"
 * marker. Each tail token looks up the entry with its id, draws a slur arc, a tie chain or a
 * tuplet arc with its number, and then removes the entry. For this to work, the pass must visit a
 * head's cell before its tail's cell. At a line's end, DrawOpenTokenCurvesToLineEnd draws an arc
 * running off the line for each head still open there.
 */
#include "marks/token_curves.h"

#include <QString>
#include <string>
#include <string_view>

#include "marks/curve_token.h"
#include "marks/mark_metrics.h"
#include "marks/open_curves.h"
#include "marks/slur_arc.h"
#include "marks/staff_curves.h"
#include "marks/tuplet_notes.h"
#include "marks/tuplet_number.h"
#include "model/cell_ops.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "render/canvas.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

// Bit 0 of a head cell's curve flags: the input found head and tail in one system.
constexpr int SameSystemBit = 0;

// Returns the display position of a line from lineMap2, or 0 when the map type says it has no
// entry for that line.
long positionOf(long line)
{
    using Map2 = decltype(ScoreTables::lineMap2);
    return Map2::contains(line) ? tables().lineMap2[line] : 0;
}

// Draws only on the screen target Pic0, and only while editing aids are shown. It draws a circle
// of radius 60 at the cell and prints the letter followed by the id there, e.g. "w7".
void drawMarker(const char* letter, int id, long column, long row, long line, long d)
{
    Canvas* screen = drawingTargets().Pic0;
    if (!screen || !ShowEditingAids())
        return;
    const double x = ColumnToX(column, line);
    const double y = static_cast<double>(LineTopY(static_cast<double>(row), d));
    screen->setFontName(DefaultFont());
    screen->setFontSize(SlotSize(FontSlotNo::Slot10));
    screen->circle(x, y, 60);
    screen->setCurrentX(x);
    screen->setCurrentY(y);
    screen->print(QString::fromLatin1(letter) + QString::number(id));
}

// The shape a staff line draws a token curve with: its kind, direction and numbers.
StaffCurveShape shapeOf(std::string_view prefix, const CurveFields& f)
{
    const bool tie = prefix == CurvePrefix::TieHead || prefix == CurvePrefix::TieTail;
    return {tie ? StaffCurvePart::Tie : StaffCurvePart::Slur, f.direction, f.a1, f.r1, f.a2, f.r2};
}

double drawCurve(double x0, double y0, double x1, double y1, long d, int kind, const StaffCurveShape& shape)
{
    double rowLift = 0;
    return DrawArcFigure(x0, y0, x1, y1, d, kind, rowLift, &shape);
}

// The arc that comes in from the line start to a tail whose head is not on its line.
void drawContinuationArc(long column, long row, long d, const StaffCurveShape& shape)
{
    // The arc starts 0.9 of a column left of the first note column and 6 rows above the tail, so a
    // tail on row 23 gets an arc rising from row 17.
    drawCurve(static_cast<double>(layoutMetrics().FirstNoteColumnPos) - 0.9, static_cast<double>(row - 6),
              static_cast<double>(column), static_cast<double>(row), d, ArcKind::Cut, shape);
}

// A tie ties every note of its row from head to tail, one arc from each note to the next.
void drawTieChain(long headColumn, long column, long row, long line, long d, char direction)
{
    // An 'S' tie always goes above the notes; a 'U' tie goes above only for rows less than
    // Row::Main. The arc sits 1.2 rows off the notes, and its shape is mirrored for the lower
    // side.
    const bool above = (direction == 'U' && row < Row::Main) || direction == 'S';
    const double r = static_cast<double>(row) + (above ? -1.2 : 1.2);
    const StaffCurveShape shape = above ? StaffCurveShape{StaffCurvePart::TieSegment, direction, 6, 0.4, 0.23, 0.4}
                                        : StaffCurveShape{StaffCurvePart::TieSegment, direction, -6, 0.4, -0.23, 0.4};
    long end = column;
    // Walks leftwards from the tail down to the head column, inclusive. Each note or slur-mark
    // cell gets an arc to the previous end, inset by 0.2 of a column at both ends: with notes at
    // 10 and 12 and the tail at 14, the arcs span 12.2–13.8 and 10.2–11.8.
    for (long i = column - 1; i >= headColumn; --i) {
        const int type = grid().get(i, row, line).符号类别;
        if (!IsPlayableNoteType(type) && type != Sym::SlurStart && type != Sym::SlurEnd)
            continue;
        drawCurve(static_cast<double>(i) + 0.2, r, static_cast<double>(end) - 0.2, r, d, ArcKind::Cut, shape);
        end = i;
    }
}

void drawTuplet(double headColumn, double headRow, long column, long row, long line, long d)
{
    double rowLift = 0;
    // The number is centred on the arc's middle column and placed above the arc's top, which comes
    // from the height the figure returns.
    const long count = CountTupletNotes(static_cast<int>(headColumn), static_cast<int>(column), static_cast<int>(line));
    const double height =
        DrawArcFigure(headColumn, headRow, static_cast<double>(column), static_cast<double>(row), d, ArcKind::Arc, rowLift);
    DrawTupletNumber(count, ColumnToXFloat(headColumn + (static_cast<double>(column) - headColumn) / 2, line),
                     ArcTopY(headRow, rowLift, height, d));
}

void drawTail(std::string_view prefix, const CurveFields& f, long column, long row, long line, long d)
{
    // The marker is drawn before the lookup, so it shows even for a tail with no open head.
    drawMarker("w", f.id, column, row, line, d);
    const int k = FindOpenCurve(f.id);
    const StaffCurveShape shape = shapeOf(prefix, f);
    if (k < 0) {
        drawContinuationArc(column, row, d, shape);
        return;
    }
    const OpenCurveEntry head = openCurves().entries[static_cast<std::size_t>(k)];
    // An entry whose head lies on another line is left in the table. Bit 0 set on the tail cell
    // means the arc is drawn from the recorded head cell.
    if (head.line != line) {
        // The rest of a curve begun on an earlier line; its head stays open.
        if (GetBit(grid().get(column, row, line).curveFlags, SameSystemBit) == 1)
            drawCurve(static_cast<double>(head.column), static_cast<double>(head.row), static_cast<double>(column),
                      static_cast<double>(row), d, ArcKind::Cut, shape);
        else
            drawContinuationArc(column, row, d, shape);
        return;
    }
    double hc = static_cast<double>(head.column), hr = static_cast<double>(head.row);
    // A non-tie head at or before the first note column on row -3 is reflected about the tail and
    // set level with it. A head at column 5 with its tail at 20 therefore starts at column -10.
    if (prefix != CurvePrefix::TieTail && head.column <= grid().firstNoteColumn() && head.row == -3) {
        hr = static_cast<double>(row);
        hc = 2 * hc - static_cast<double>(column);
    }
    if (prefix == CurvePrefix::SlurTail)
        drawCurve(hc, hr, static_cast<double>(column), static_cast<double>(row), d, ArcKind::Cut, shape);
    else if (prefix == CurvePrefix::TieTail)
        drawTieChain(head.column, column, row, line, d, f.direction);
    else
        drawTuplet(hc, hr, column, row, line, d);
    // Only a tail on its head's own line closes the entry.
    RemoveOpenCurve(k);
}

// The shape of the curve an open head starts: its tie or slur token of that id.
StaffCurveShape headShape(const OpenCurveEntry& e)
{
    // Tie tokens are tried first, then slur tokens. A head with neither kind of token for its id,
    // such as a tuplet head, gets the default shape.
    const std::string text = grid().get(e.column, e.row, e.line).文本串;
    for (std::string_view prefix : {CurvePrefix::TieHead, CurvePrefix::SlurHead})
        if (auto f = FindCurveToken(text, prefix); f && f->id == e.id)
            return shapeOf(prefix, *f);
    return {};
}

}  // namespace

void DrawTokenCurves(long column, long row, long line)
{
    const long d = positionOf(line);
    const std::string text = grid().get(column, row, line).文本串;
    // Heads are pushed before any tail of the same cell is looked up.
    for (std::string_view prefix : {CurvePrefix::SlurHead, CurvePrefix::TieHead, CurvePrefix::TupletHead}) {
        if (auto f = FindCurveToken(text, prefix)) {
            drawMarker("t", f->id, column, row, line, d);
            PushOpenCurve(column, row, line, f->id, prefix);
        }
    }
    for (std::string_view prefix : {CurvePrefix::SlurTail, CurvePrefix::TieTail, CurvePrefix::TupletTail})
        if (auto f = FindCurveToken(text, prefix))
            drawTail(prefix, *f, column, row, line, d);
}

void DrawOpenTokenCurvesToLineEnd(long line, long d)
{
    const ScoreGrid& g = grid();
    // Walks the table from the last slot down. It skips empty ids, entries not flagged to run to
    // the line end, and entries on other lines.
    for (int k = OpenCurves::size - 1; k >= 0; --k) {
        OpenCurveEntry& e = openCurves().entries[static_cast<std::size_t>(k)];
        if (e.id == 0 || e.toLineEnd != 1 || e.line != line)
            continue;
        // With bit 0 set, the tail is in the same system, so its own tail draws the curve.
        if (GetBit(g.get(e.column, e.row, e.line).curveFlags, SameSystemBit) != 0)
            continue;
        // Clearing the flag makes the arc get drawn once per entry. The arc ends one column past
        // the last column, 7 rows above the head.
        e.toLineEnd = 0;
        drawCurve(static_cast<double>(e.column), static_cast<double>(e.row), static_cast<double>(g.lastColumn() + 1),
                  static_cast<double>(e.row - 7), d, ArcKind::Cut, headShape(e));
    }
}

}  // namespace sonorel
