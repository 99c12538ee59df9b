/*
 * Draws the horizontal joining lines of a note group on one line of the score. groupColumns scans
 * left from the group's closing column for the columns marked by 共组合标. SpanLines turns a column
 * and a level into rounded screen coordinates. DrawGroupSpanLines walks the columns and chooses
 * which levels to draw for each from its 增减时线 value and its neighbours'. The draw colour index may
 * be switched to 9 for the lines and is set back afterwards.
 */
#include "render/beam_lines.h"

#include <array>
#include <vector>

#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "render/output_primitives.h"
#include "render/pass_geometry.h"

namespace sonorel {
namespace {

// The columns of the group, first to last; empty when nothing is to be drawn.
std::vector<long> groupColumns(long line, long column)
{
    const ScoreGrid& g = grid();
    std::vector<long> back;  // found scanning right to left
    const int mark = g.get(column, Row::Main, line).共组合标;
    // The closing column itself joins the group only when its mark is 1 to 3 or it is the last
    // column.
    const bool hasEnd = (mark >= 1 && mark <= 3) || column == g.lastColumn();
    bool foundFirst = false;
    // At most 25 columns to the left are searched; a group whose start lies further away draws
    // nothing.
    for (long c = column - 1; c >= column - 25; --c) {
        if (c < g.firstColumn() || c > g.lastColumn())
            break;
        // Columns whose Counter-row cell has 符号类别 0 are passed over, except the first column.
        if (g.get(c, Row::Counter, line).符号类别 == 0 && c != g.firstColumn())
            continue;
        const ScoreCell& cell = g.get(c, Row::Main, line);
        if (cell.共组合标 == 3 && cell.符号类别 == Sym::JianpuNote)
            return {};  // the end of an earlier group: this one's start is missing
        if (cell.共组合标 == 2)
            back.push_back(c);
        if (cell.共组合标 == 1) {
            back.push_back(c);
            foundFirst = true;
            break;
        }
    }
    if (!foundFirst)
        return {};
    // Reversed so the columns run left to right.
    std::vector<long> points(back.rbegin(), back.rend());
    if (hasEnd)
        points.push_back(column);
    return points;
}

class SpanLines {
public:
    SpanLines(long line, long d, double padR) : line_(line), d_(d), padR_(padR)
    {
        y23_ = RowY(Row::Main, d);
        const double half = static_cast<double>(drawingTargets().DigitHalfHeight);
        // These are offsets from the Main row's y for levels 1..3; index 0 is not used by draw.
        level_ = {0, 0.9 * half, 1.2 * half, 1.5 * half};
    }

    double x(long column) const { return ColumnX(column, line_, d_); }
    double padR() const { return padR_; }

    // A horizontal line at `level` (1..3) from x1 to x2.
    void draw(int level, double x1, double x2) const
    {
        const double y = static_cast<double>(roundEven(y23_ + level_[level]));
        OutLine(static_cast<double>(roundEven(x1)), y, static_cast<double>(roundEven(x2)), y);
    }

private:
    long line_, d_;
    double padR_;
    double y23_ = 0;
    std::array<double, 4> level_{};
};

}  // namespace

void DrawGroupSpanLines(long line, long column, long row, long d)
{
    // The pen is selected before the group check, so it is set even when nothing is drawn.
    OutSelectPen(static_cast<double>(layoutMetrics().PenWidths[12]));
    const std::vector<long> p = groupColumns(line, column);
    if (p.empty())
        return;

    const ScoreGrid& g = grid();
    const SettingsArray& s = settings();
    // A dot cell right after the closing column widens the right padding from 15 to 150.
    const bool dotAfter = g.get(column + 1, row, line).符号类别 == Sym::Dot && column < g.lastColumn();
    const SpanLines lines(line, d, dotAfter ? 150 : 15);
    const double stub = s[S::styleChoice] == 0 ? 60 : 30;
    const double halfColumn = scoreHeader().columnStep / 2.0;

    // With the blue option the joining lines are drawn in colour 9; the
    // colour in force before is restored for the drawing that follows.
    DrawingTargets& targets = drawingTargets();
    const long colourBefore = targets.DrawColourIndex;
    if (s[S::slurColour] == 1) {
        targets.DrawColourIndex = 9;
        OutSelectPen(static_cast<double>(layoutMetrics().PenWidths[12]));
    }

    const std::size_t n = p.size() - 1;
    auto v = [&](std::size_t i) { return static_cast<int>(g.get(p[i], Row::Main, line).增减时线); };
    for (std::size_t i = 0; i <= n; ++i) {
        const ScoreCell& cell = g.get(p[i], Row::Main, line);
        // Drawing stops at the first empty cell or value under 24, so later columns get no lines.
        if (cell.符号类别 == Sym::Empty || v(i) < 24)
            break;
        const double xi = lines.x(p[i]);
        const bool nextApart = i < n && p[i + 1] != p[i];
        const double toNext = nextApart ? lines.x(p[i + 1]) + lines.padR() : 0;
        const double toPrevious = i > 0 ? lines.x(p[i - 1]) + lines.padR() : 0;
        const bool first = i == 0, last = !first && i == n;
        const int previous = first ? 0 : v(i - 1);
        const int next = i < n ? v(i + 1) : 0;

        // Level 1 runs from 30 past this column to the next column's x plus the padding.
        if (nextApart)
            lines.draw(1, xi + 30, toNext);
        if (v(i) == 48) {
            if (first) {
                if (nextApart && next == 48)
                    lines.draw(2, xi + 30, toNext);
            } else if (last) {
                if (previous == 24)
                    lines.draw(2, xi - halfColumn, xi);
                if (previous == 96)
                    lines.draw(2, xi, toPrevious);
            } else {
                if (previous == 96)
                    lines.draw(2, xi, toPrevious);
                if (nextApart && (next == 48 || next == 96))
                    lines.draw(2, xi + 30, toNext);
            }
        } else if (v(i) == 96) {
            if (first) {
                if (nextApart && next == 96) {
                    lines.draw(2, xi + 30, toNext);
                    lines.draw(3, xi + 30, toNext);
                }
            } else if (last) {
                if (previous != 96) {
                    lines.draw(2, xi + 10, xi - stub);
                    lines.draw(3, xi + 10, xi - stub);
                }
                if (previous == 48)
                    lines.draw(2, xi - 10, toPrevious);
            } else {
                if (previous == 48) {
                    lines.draw(2, xi, toPrevious);
                    if (next != 96) {
                        lines.draw(2, xi - 10, xi - stub);
                        lines.draw(3, xi - 10, xi - stub);
                    }
                }
                if (nextApart && next == 96) {
                    lines.draw(2, xi + 30, toNext);
                    lines.draw(3, xi + 30, toNext);
                }
                if (nextApart && next == 48)
                    lines.draw(2, xi + 30, toNext);
            }
        }
    }

    // The pen is selected again after the colour is restored.
    if (targets.DrawColourIndex != colourBefore) {
        targets.DrawColourIndex = colourBefore;
        OutSelectPen(static_cast<double>(layoutMetrics().PenWidths[12]));
    }
}

}  // namespace sonorel
