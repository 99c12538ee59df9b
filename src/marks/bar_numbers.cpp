/*
 * Draws bar numbers in two steps. DrawBarNumberOfMark checks the style, the hide setting, the
 * staff's place (first in its system or at position 0) and that the bar is counted, then calls
 * DrawBarNumber. DrawBarNumber reads the number from the cell's noteMs and prints it on the
 * current target when it falls on the interval, optionally in a box.
 */
#include "marks/bar_numbers.h"

#include <QString>
#include <algorithm>

#include "marks/bar_spans.h"
#include "marks/mark_metrics.h"
#include "model/cell_ops.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/option_defaults.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

constexpr double NumberLeft = 160, NumberAbove = 315;  // twips, not zoomed

// A bar counted by the measure numbering: the system's last voice line has a
// numbered bar in this column (the number of any other bar is stale).
bool isCountedBar(long column, long line)
{
    const int voices = settings().voices();
    const long last = SystemOf(line) * voices + voices - 1;
    const int type = grid().get(column, Row::Structure, last).符号类别;
    return IsStructureMark(type) == 1 && type != Sym::ScoreStart;
}

}  // namespace

BarNumberStyle& barNumberStyle()
{
    return processState<BarNumberStyle>();
}

void DrawBarNumberOfMark(const SpanPlace& place, long column, long row)
{
    if (barNumberStyle().shown != 1 || settings()[S::hideBarNumbers] != 0)
        return;
    // Only a staff that starts its system, or display position 0, carries numbers.
    if (!(place.startsSystem || place.position == 0) || !isCountedBar(column, place.line))
        return;
    DrawBarNumber(ColumnToX(column, place.line) - NumberLeft, LineTopY(19, place.position) - NumberAbove, column,
                  row, place.line);
}

void DrawBarNumber(double x, double y, long column, long row, long line)
{
    const long long bar = WholeNumber(grid().get(column, row, line).noteMs).value_or(0);
    const int interval = std::clamp(barNumberStyle().interval, 0, 7);
    // The interval is clamped to 0..7. Interval 2 prints every third bar: 3, 6, 9 and so on. A bar
    // below 1, including a noteMs that is not whole (read as 0), is never printed.
    if (bar < 1 || bar % (interval + 1) != 0)
        return;
    Canvas* target = CurrentTarget();
    if (!target)
        return;
    target->setCurrentX(x);
    target->setCurrentY(y);
    target->setFontName(DefaultFont());
    target->setFontSize(SlotSize(FontSlotNo::Slot10));
    target->printNumber(static_cast<double>(bar));
    if (programOptions().barNumberBoxed != 1)
        return;
    // The box is sized from the width w of the digit "1". It starts w/2 right of x, is w wide per
    // digit and 2w tall; for bar 120 it is 3w wide.
    const double w = target->textWidth(QStringLiteral("1"));
    const double n = static_cast<double>(QString::number(bar).size());
    target->box(x + w / 2, y, x + w / 2 + n * w, y + 2 * w, std::nullopt, false);
}

}  // namespace sonorel
