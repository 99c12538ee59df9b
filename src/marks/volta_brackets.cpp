#include "marks/volta_brackets.h"

#include <QLineF>
#include <algorithm>

#include "marks/mark_metrics.h"
#include "marks/note_arcs.h"
#include "marks/pending_spans.h"
#include "marks/slur_arc.h"
#include "marks/tuplet_number.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/char_metrics.h"

namespace sonorel {
namespace {

// The least room kept between a bracket and what stands under or over it.
double clearance()
{
    return layoutMetrics().RowStep;
}

// Half the width of the one-pixel pen the brackets are drawn with.
constexpr double HalfPen = 7.5;

bool besides(const QRectF& a, double left, double right)
{
    return a.right() >= left && a.left() <= right;
}

// What a cell is to the figures of the walk below.
enum class Role { None, VoltaHead, VoltaTail, TupletHead, TupletTail };

Role roleOf(const ScoreCell& cell, long row)
{
    switch (cell.符号类别) {
    case Sym::VoltaStart: return Role::VoltaHead;
    case Sym::VoltaEnd: return Role::VoltaTail;
    case Sym::TupletStart: return Role::TupletHead;
    case Sym::TupletEnd: return Role::TupletTail;
    case Sym::JianpuNote:
        // A note of a digit row whose whole text is the tuplet's tag.
        if ((row - Row::Main) % 6 != 0)
            return Role::None;
        if (cell.文本串 == "357头")
            return Role::TupletHead;
        if (cell.文本串 == "357尾")
            return Role::TupletTail;
        return Role::None;
    default: return Role::None;
    }
}

// The line's brackets (not yet risen) and the inks of its tuplet numbers,
// met as the redraw meets its cells: column by column left to right, each
// column's rows top down, the figures coming in from the line start after
// its first column and running off the line end at its last drawn column.
struct LineFigures {
    std::vector<VoltaBracket> brackets;
    std::vector<QRectF> numbers;
};

LineFigures walkLine(long line, long d)
{
    const TargetFontKept kept;
    const ScoreGrid& g = grid();
    LineFigures out;
    PendingSpan volta, tuplet;
    const long last = g.lastColumn() - 1;
    for (long column = g.firstColumn() - 2; column <= last; ++column) {
        const bool filled = g.get(column, Row::Counter, line).符号类别 != 0;
        for (long row = Row::ElementFirst; filled && row <= Row::Structure; ++row) {
            switch (roleOf(g.get(column, row, line), row)) {
            case Role::VoltaHead:
                if (volta.startColumn != 0 && volta.startRow != LineStartRow)
                    out.brackets.push_back({volta.startColumn, volta.startRow, 0, 0, false});
                volta = PendingSpan{column, row, line, 1, 0, 0};
                break;
            case Role::VoltaTail:
                if (volta.startColumn != 0) {
                    const bool headless = volta.startRow == LineStartRow;
                    out.brackets.push_back(
                        {headless ? 0 : volta.startColumn, headless ? 0 : volta.startRow, column, row, true});
                }
                volta = PendingSpan{};
                break;
            case Role::TupletHead: tuplet = PendingSpan{column, row, line, 1, 0, 0}; break;
            case Role::TupletTail:
                if (tuplet.startColumn != 0) {
                    const TupletNumberPlace p = TupletNumberPlaceOf(tuplet, column, row, line, d);
                    out.numbers.push_back(TupletNumberInk(p.count, p.x, p.arcTop));
                }
                tuplet = PendingSpan{};
                break;
            case Role::None: break;
            }
        }
        if (column == g.firstColumn()) {
            volta = PendingSpan{g.firstColumn(), LineStartRow, line, 0, 0, 0};
            if (tuplet.state == 0)
                tuplet = PendingSpan{g.firstNoteColumn() - 1, LineStartRow, line, ContinuedState, 0, 0};
        }
        if (column == last && volta.startColumn != 0 && volta.startColumn != g.firstColumn())
            out.brackets.push_back({volta.startColumn, volta.startRow, 0, 0, true});
    }
    return out;
}

// The ink of a bracket as drawn before it rises: its strokes, then the
// passes under its start.
std::vector<QRectF> inkOf(const VoltaBracket& b, long line, long d)
{
    const ScoreGrid& g = grid();
    std::vector<QRectF> out;
    if (b.drawn) {
        const bool headless = b.headColumn == 0;
        const bool cut = b.tailColumn == 0;
        const double x0 = static_cast<double>(headless ? g.firstColumn() : b.headColumn);
        const double row0 = static_cast<double>(headless || x0 <= g.firstColumn() ? b.tailRow : b.headRow);
        const double x1 = static_cast<double>(cut ? g.lastColumn() - 1 : b.tailColumn);
        const double row1 = cut ? row0 : static_cast<double>(b.tailRow);
        for (const QLineF& s :
             LineFigureStrokes(x0, row0, x1, row1, d, cut ? ArcKind::VoltaCut : ArcKind::Volta))
            out.push_back(QRectF(s.p1(), s.p2()).normalized().adjusted(-HalfPen, -HalfPen, HalfPen, HalfPen));
    }
    if (b.headColumn != 0) {
        const VoltaPasses p = VoltaPassesOf(b.headColumn, b.headRow, line, d);
        if (!p.text.isEmpty())
            out.push_back(MeasureTextInk(DefaultFont(), p.size, p.text).ink.translated(p.x, p.y));
    }
    return out;
}

// How far a bracket whose ink is `ink` rises to keep clear of the numbers.
double liftOver(const std::vector<QRectF>& ink, const std::vector<QRectF>& numbers)
{
    const double gap = clearance();
    double lift = 0;
    for (const QRectF& n : numbers)
        for (const QRectF& part : ink)
            if (besides(part, n.left() - gap, n.right() + gap))
                lift = std::max(lift, part.bottom() + gap - n.top());
    return lift;
}

}  // namespace

std::vector<VoltaBracket> VoltaBracketsOf(long line, long d)
{
    LineFigures f = walkLine(line, d);
    if (f.numbers.empty())
        return f.brackets;
    for (VoltaBracket& b : f.brackets)
        b.lift = liftOver(inkOf(b, line, d), f.numbers);
    return f.brackets;
}

double VoltaLiftAtHead(long line, long d, long column, long row)
{
    for (const VoltaBracket& b : VoltaBracketsOf(line, d))
        if (b.headColumn == column && b.headRow == row)
            return b.lift;
    return 0;
}

double VoltaLiftAtTail(long line, long d, long column, long row)
{
    for (const VoltaBracket& b : VoltaBracketsOf(line, d))
        if (b.drawn && b.tailColumn == column && b.tailRow == row)
            return b.lift;
    return 0;
}

double VoltaLiftAtLineEnd(long line, long d)
{
    for (const VoltaBracket& b : VoltaBracketsOf(line, d))
        if (b.drawn && b.tailColumn == 0)
            return b.lift;
    return 0;
}

std::optional<double> VoltaInkTop(long line, long d, double left, double right)
{
    std::optional<double> top;
    for (const VoltaBracket& b : VoltaBracketsOf(line, d))
        for (const QRectF& part : inkOf(b, line, d))
            if (besides(part, left, right))
                top = std::min(top.value_or(part.top() - b.lift), part.top() - b.lift);
    return top;
}

double LiftAboveVoltas(long line, long d, const QRectF& ink)
{
    const double gap = clearance();
    const std::optional<double> top = VoltaInkTop(line, d, ink.left() - gap, ink.right() + gap);
    if (!top || ink.isEmpty())
        return 0;
    return std::max(0.0, ink.bottom() + gap - *top);
}

VoltaPasses VoltaPassesOf(long column, long row, long line, long d)
{
    return {QString::fromStdString(grid().get(column, row, line).文本串), ColumnToX(column, line) + 30,
            static_cast<double>(LineTopY(static_cast<double>(row), d)) - 40,
            SlotSize(FontSlotNo::Slot10) * 8 / 10};
}

}  // namespace sonorel
