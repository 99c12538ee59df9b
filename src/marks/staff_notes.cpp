/*
 * Draws the five staff lines and, for each staff-note cell, its head or rest and its own dot.
 * DrawStaffNote runs per cell, finds its column's chord through StaffChordAt and places its head
 * at the chord's head position. Only the chord's top note adds the shared ledger lines, stem and
 * flags, so they are drawn once per chord. Rests skip the chord entirely. Staff, ledger and stem
 * lines go through thinLine, which uses pen 1 when printing and a one-pixel canvas stroke on
 * screen.
 */
#include "marks/staff_notes.h"

#include <algorithm>
#include <string>

#include "marks/mark_metrics.h"
#include "marks/staff_chords.h"
#include "model/cell_ops.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/glyph_output.h"
#include "render/glyph_shapes.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"
#include "render/pass_geometry.h"
#include "render/canvas.h"
#include "render/qb_colours.h"
#include <QLineF>
#include <span>
#include "render/redraw_state.h"

namespace sonorel {
namespace {

// The note-head value that marks a cell as a rest.
constexpr int RestHead = 2;
constexpr int DottedHalf = 4;

// A staff, ledger or stem line one screen pixel wide (15 twips on paper).
// On the screen such upright and level lines fill whole pixels straight in
// the picture; they cover the pixels the one-pixel pen would.
void thinLine(double x1, double y1, double x2, double y2)
{
    Canvas* c = CurrentTarget();
    if (!c)
        return;
    if (IsPrinting()) {
        OutSelectPen(1);
        OutLine(x1, y1, x2, y2);
        return;
    }
    // The canvas draw width is shared state, so it is restored after the stroke and later drawing
    // keeps its own width.
    const int width = c->drawWidth();
    c->setDrawWidth(1);
    const QLineF segment(x1, y1, x2, y2);
    c->lines(std::span<const QLineF>(&segment, 1), QBColor(drawingTargets().DrawColourIndex));
    c->setDrawWidth(width);
}

// Cross heads are used only when the voice's percussion flag is 1 and its style is 0.
bool percussionHeads(long line)
{
    const int v = VoiceOf(line);
    return settings().voicePercussion(v) == 1 && settings().voiceStyle(v) == 0;
}

const char* headGlyph(int duration, bool cross)
{
    // Code 3 takes the s0 head, codes 4 and 6 take the s1 head, and any other code takes the s2
    // head.
    switch (duration) {
    case 3: return cross ? "noteheads.s0cross" : "noteheads.s0";
    case 4:
    case 6: return cross ? "noteheads.s1cross" : "noteheads.s1";
    default: return cross ? "noteheads.s2cross" : "noteheads.s2";
    }
}

bool onStaff(long row)
{
    return row >= StaffRows::Top && row <= StaffRows::Bottom;
}

// A glyph centred on x (its ink), its origin at y.
void glyphCentred(const char* name, double x, double y, double em)
{
    const OutlineGlyph* g = MusicGlyphOutline(name);
    if (!g)
        return;
    // The ink box is in em units. For example, ink left 0.1 and width 0.4 at em 400 shift the
    // origin 120 twips left of x.
    const QRectF ink = g->path.boundingRect();
    OutMusicGlyph(x - (ink.left() + ink.width() / 2) * em, y, em, name);
}

void drawRest(const ScoreCell& cell, long row, double x, long d, double em)
{
    switch (cell.增减时线) {
    case 3: {
        // A whole rest hangs from the line above its row.
        const long hang = row % 2 != 0 ? row - 2 : row - 1;
        glyphCentred(onStaff(hang) ? "rests.0" : "rests.0o", x, StaffRowY(static_cast<double>(hang), d), em);
        return;
    }
    case DottedHalf:
    case 6: glyphCentred(onStaff(row) ? "rests.1" : "rests.1o", x, StaffRowY(static_cast<double>(row), d), em); return;
    case 24: glyphCentred("rests.3", x, StaffRowY(static_cast<double>(row), d), em); return;
    case 48: glyphCentred("rests.4", x, StaffRowY(static_cast<double>(row), d), em); return;
    case 96: glyphCentred("rests.5", x, StaffRowY(static_cast<double>(row), d), em); return;
    case 192: glyphCentred("rests.6", x, StaffRowY(static_cast<double>(row), d), em); return;
    default: glyphCentred("rests.2", x, StaffRowY(static_cast<double>(row), d), em); return;
    }
}

// The dot a dotted half (duration code 4) has of its own, where a first
// augmentation dot stands.
void drawOwnDot(const ScoreCell& cell, long row, double x, double y)
{
    // Only a dotted-half cell whose 附点音符 is 0 gets this dot.
    if (cell.增减时线 != DottedHalf || cell.附点音符 != 0)
        return;
    const double step = static_cast<double>(redrawState().ColumnStepTwips);
    double dy = 0;
    // On an odd row the dot moves RowStep/15 down when 共颠倒标 is 0 and up when it is 1. For example,
    // RowStep 60 gives dy 4 or -4. Even rows keep dy 0.
    if (row % 2 != 0)
        dy = (cell.共颠倒标 == 0 ? 1 : cell.共颠倒标 == 1 ? -1 : 0) * layoutMetrics().RowStep / 15;
    DrawGlyphAt(Glyph::AugmentationDot, x, y, -step / 15, dy);
}

// Ledger lines through and beyond the chord's outer heads, a quarter head
// wider than the heads each side.
void drawLedgerLines(const StaffChord& chord, long d)
{
    const double extra = chord.headWidth / 4;
    // Spans every head at or beyond the ledger row (rows ≤ row above the staff, ≥ row below it).
    // It takes the least left and greatest right of those heads; with no such head, no line is
    // drawn.
    auto ledger = [&](long row, bool above) {
        double left = 0, right = 0;
        bool any = false;
        for (const StaffChordNote& n : chord.notes) {
            if (above ? n.row > row : n.row < row)
                continue;
            const double l = chord.headLeft(n);
            left = any ? std::min(left, l) : l;
            right = any ? std::max(right, l + chord.headWidth) : l + chord.headWidth;
            any = true;
        }
        if (!any)
            return;
        const double y = StaffRowY(static_cast<double>(row), d);
        thinLine(left - extra, y, right + extra, y);
    };
    // Steps two rows at a time outward from the staff. For example, a top note on row 15 gets
    // ledgers on rows 17 and 15; a chord inside the staff gets none.
    for (long row = StaffRows::Top - 2; row >= chord.topRow(); row -= 2)
        ledger(row, true);
    for (long row = StaffRows::Bottom + 2; row <= chord.bottomRow(); row += 2)
        ledger(row, false);
}

void drawFlags(const StaffChord& chord, double tipRow, long d)
{
    if (chord.beams < 1)
        return;
    // Beams are clamped to 4, then 2 is added. For example, 1 beam selects flags.u3 or flags.d3,
    // and 5 beams select …6.
    const int n = std::min(chord.beams, 4) + 2;
    const std::string name = (chord.up ? "flags.u" : "flags.d") + std::to_string(n);
    OutMusicGlyph(chord.stemX, StaffRowY(tipRow, d), 4 * StaffSpace() * chord.scale, name);
}

}  // namespace

void DrawChordStem(const StaffChord& chord, double tipRow, long d)
{
    thinLine(chord.stemX, StaffRowY(static_cast<double>(chord.innerRow()), d), chord.stemX, StaffRowY(tipRow, d));
}

void DrawStaffLines(long line, long d, long fromColumn, long toColumn, bool partial)
{
    const ScoreGrid& g = grid();
    // Skipped when the filter setting is not 1 and the structure cell just before the first column
    // has velocity 2.
    if (settings()[S::filterEmptyBarLines] != 1 &&
        g.get(g.firstColumn() - 1, Row::Structure, line).velocity == 2)
        return;
    long from = g.firstColumn(), to = g.lastColumn();
    if (partial) {
        from = std::max(from, fromColumn);
        // toColumn + 1 makes the lines reach the x of the column after toColumn.
        to = std::min(to, toColumn + 1);
    }
    // An empty or reversed column range draws nothing.
    if (to <= from)
        return;
    const double x1 = ColumnX(from, line, d), x2 = ColumnX(to, line, d);
    for (long row = StaffRows::Top; row <= StaffRows::Bottom; row += 2) {
        const double y = StaffRowY(static_cast<double>(row), d);
        thinLine(x1, y, x2, y);
    }
}

void DrawStaffNote(long d, long column, long row, long line)
{
    if (!IsStaffLine(static_cast<int>(line)))
        return;
    const ScoreCell* cell = grid().find(column, row, line);
    // Only staff-note cells on element rows are drawn.
    if (!cell || cell->符号类别 != Sym::StaffNote || row < Row::ElementFirst || row > Row::ElementLast)
        return;
    // A cell whose 共旋律号 is 3 draws at SmallLayerScale, which scales the font em with it.
    const double scale = cell->共旋律号 == 3 ? SmallLayerScale : 1;
    const double em = 4 * StaffSpace() * scale;
    const double x = ColumnX(column, line, d);
    const double y = StaffRowY(static_cast<double>(row), d);
    if (cell->音符头 == RestHead) {
        drawRest(*cell, row, x, d, em);
        drawOwnDot(*cell, row, x, RowY(row, d));
        return;
    }
    const StaffChord& chord = StaffChordAt(line, column, cell->共旋律号, d);
    // If the chord does not list this cell's row, nothing is drawn for it.
    const auto self = std::find_if(chord.notes.begin(), chord.notes.end(),
                                   [row](const StaffChordNote& n) { return n.row == row; });
    if (self == chord.notes.end())
        return;
    const char* head = headGlyph(cell->增减时线, percussionHeads(line));
    // A whole note's wider head stays centred where a quarter head stands.
    const double widen = (MusicGlyphWidth(head, em) - chord.headWidth) / 2;
    OutMusicGlyph(chord.headLeft(*self) - std::max(widen, 0.0), y, em, head);
    drawOwnDot(*cell, row, x, RowY(row, d));
    // Only the top note continues, so the chord's shared parts are drawn once.
    if (row != chord.topRow())
        return;
    drawLedgerLines(chord, d);
    if (chord.stemmed && !chord.beamed) {
        // The tip row is computed once and shared, so the flags meet the stem's end.
        const double tip = chord.stemTipRow();
        DrawChordStem(chord, tip, d);
        drawFlags(chord, tip, d);
    }
}

}  // namespace sonorel
