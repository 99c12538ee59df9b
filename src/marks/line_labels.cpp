/*
 * Prints a score line's instrument mark and label so they end at the line start. It also draws the
 * dotted extension of an octave-line mark as far as the next octave-line mark of the same row.
 */
#include "marks/line_labels.h"

#include <QString>

#include "marks/dotted_line.h"
#include "marks/mark_metrics.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/output_primitives.h"
#include "render/qb_colours.h"

namespace sonorel {
namespace {

// Empty text or no target prints nothing. The text is right-aligned by subtracting its width in
// the Slot10-sized default font, so it ends 30 twips past the first column.
void printRightAligned(const std::string& text, long line, long d)
{
    Canvas* target = CurrentTarget();
    if (text.empty() || !target)
        return;
    const QString t = QString::fromStdString(text);
    target->setFontName(DefaultFont());
    target->setFontSize(SlotSize(FontSlotNo::Slot10));
    const double x = ColumnToX(grid().firstColumn(), line) - target->textWidth(t) + 30;
    OutPrintAt(x, static_cast<double>(LineTopY(22, d)), t);
}

}  // namespace

void DrawLineStartLabels(long line, long d)
{
    const ScoreTables& t = tables();
    const int voices = settings().voices();
    if (line >= 0 && line < voices)
        printRightAligned(t.instrumentMarks[VoiceOf(line)], line, d);
    // A label is printed for any line present in the lines table.
    if (decltype(ScoreTables::lines)::contains(line))
        printRightAligned(t.lines[line].label, line, d);
}

void DrawOctaveLineDots(long column, long row, long line)
{
    const ScoreGrid& g = grid();
    Canvas* target = CurrentTarget();
    if (!target)
        return;
    // The walk stops at the first octave-line mark after the column. The dots run from column + 1
    // to that mark, along the mark's row, in the target's foreground colour. If no mark is found,
    // nothing is drawn.
    for (long c = column + 1; c <= g.lastColumn(); ++c) {
        const int type = g.get(c, row, line).符号类别;
        if (type != Sym::OctaveLineDown && type != Sym::OctaveLineUp)
            continue;
        using Map2 = decltype(ScoreTables::lineMap2);
        const long d = Map2::contains(line) ? tables().lineMap2[line] : 0;
        const double y = static_cast<double>(LineTopY(static_cast<double>(row), d));
        DrawDottedLine(*target, ColumnToX(column + 1, line), y, ColumnToX(c, line), y, target->foreColor());
        return;
    }
}

}  // namespace sonorel
