#include "marks/numbered_hairpins.h"

#include <optional>

#include "marks/numbered_spans.h"
#include "marks/pending_spans.h"
#include "marks/slur_arc.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

void drawLeg(double x0, double y0, double x1, double y1, long d)
{
    double rowLift = 0;
    DrawArcFigure(x0, y0, x1, y1, d, ArcKind::Line, rowLift);
}

// A hairpin: legs from (x0, centre +- spread0) to (x1, centre +- spread1).
struct HairpinShape {
    double centre, spreadAtHead, spreadAtTail;
};

HairpinShape hairpinShape(SpanFigure figure, double headRow, double tailRow)
{
    if (figure == SpanFigure::HairpinOpening)
        return {headRow, 0, tailRow - headRow};
    return {tailRow, headRow - tailRow, 0};
}

void drawHairpin(const HairpinShape& s, double x0, double spread0, double x1, double spread1, long d)
{
    drawLeg(x0, s.centre + spread0, x1, s.centre + spread1, d);
    drawLeg(x0, s.centre - spread0, x1, s.centre - spread1, d);
}

int headType(SpanFigure figure)
{
    return figure == SpanFigure::HairpinOpening ? Sym::Hairpin1Start : Sym::Hairpin2Start;
}

int tailType(SpanFigure figure)
{
    return figure == SpanFigure::HairpinOpening ? Sym::Hairpin1End : Sym::Hairpin2End;
}

// The row of the first mark of `type` on `line`, searched from the line
// start (or from its end) up to a mark of type `stop`.
std::optional<long> markRow(long line, int type, int stop, bool fromEnd)
{
    const ScoreGrid& g = grid();
    const long first = g.firstColumn(), last = g.lastColumn() - 1;
    for (long k = 0; k <= last - first; ++k) {
        const long c = fromEnd ? last - k : first + k;
        for (long r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
            const int t = g.get(c, r, line).符号类别;
            if (t == type)
                return r;
            if (t == stop)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// A hairpin crossing a line end is open half way at the cut. Its head lies
// on the same voice's line of the previous system, its tail on that of the
// next one.
void endContinuedHairpin(SpanFigure figure, const SpanCell& cell)
{
    const long previous = cell.line - settings().voices();
    const std::optional<long> headRow = markRow(previous, headType(figure), tailType(figure), true);
    if (!headRow || !grid().contains(grid().firstColumn(), Row::Main, previous))
        return;
    const HairpinShape s = hairpinShape(figure, static_cast<double>(*headRow), static_cast<double>(cell.row));
    drawHairpin(s, static_cast<double>(grid().firstColumn()), (s.spreadAtHead + s.spreadAtTail) / 2,
                static_cast<double>(cell.column), s.spreadAtTail, cell.d);
}

}  // namespace

void EndHairpin(SpanFigure figure, const PendingSpan& r, const SpanCell& cell)
{
    if (r.startColumn == 0 || r.startLine != cell.line) {
        endContinuedHairpin(figure, cell);
        return;
    }
    const double tailRow = static_cast<double>(cell.row);
    const double headRow = r.startColumn <= grid().firstColumn() ? tailRow : static_cast<double>(r.startRow);
    const HairpinShape s = hairpinShape(figure, headRow, tailRow);
    drawHairpin(s, static_cast<double>(r.startColumn), s.spreadAtHead, static_cast<double>(cell.column),
                s.spreadAtTail, cell.d);
}

void CutHairpin(SpanFigure figure, PendingSpan& r, long column, long line, long d)
{
    if (r.startColumn != 0 && r.startLine == line) {
        const long next = line + settings().voices();
        if (const std::optional<long> tailRow = markRow(next, tailType(figure), headType(figure), false)) {
            const HairpinShape s =
                hairpinShape(figure, static_cast<double>(r.startRow), static_cast<double>(*tailRow));
            drawHairpin(s, static_cast<double>(r.startColumn), s.spreadAtHead, static_cast<double>(column),
                        (s.spreadAtHead + s.spreadAtTail) / 2, d);
        }
    }
    r = PendingSpan{};
}


}  // namespace sonorel
