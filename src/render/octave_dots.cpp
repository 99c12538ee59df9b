/*
 * Places octave dots for the octave-type cell one row above a numbered note. dotsOf gives the
 * number of dots, their side and their offsets in half digit heights. dotShifts checks the row,
 * moves dots below a main-row note past its underlines and turns the offsets into vertical pixel
 * shifts. DrawOctaveDots draws those shifts, and OctaveDotsRise measures them against the ink of
 * the note's glyph.
 */
#include "render/octave_dots.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/cell_ops.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "render/draw_symbol.h"
#include "render/glyph_output.h"
#include "render/glyph_table.h"
#include "render/numbered_note.h"
#include "render/output_primitives.h"
#include "render/pass_geometry.h"
#include "render/redraw_state.h"

namespace sonorel {
namespace {

struct DotSet {
    int count;
    bool above;
    // Only the first `count` entries are used; unused ones are 0.
    std::array<double, 3> factors;  // half digit heights from the note's centre
};

DotSet dotsOf(int type)
{
    switch (type) {
    // Dots above start at 0.9 and step by 0.3; dots below start at 1.1, then 1.35 and 1.7.
    case Sym::OctaveUp3: return {3, true, {0.9, 1.2, 1.5}};
    case Sym::OctaveUp2: return {2, true, {0.9, 1.2, 0}};
    case Sym::OctaveUp1: return {1, true, {0.9, 0, 0}};
    case Sym::OctaveDown1: return {1, false, {1.1, 0, 0}};
    case Sym::OctaveDown2: return {2, false, {1.1, 1.35, 0}};
    case Sym::OctaveDown3: return {3, false, {1.1, 1.35, 1.7}};
    // Any other type yields no dots.
    default: return {0, true, {}};
    }
}

// The first factor below a main-row note that has underlines; 0 for none.
double belowUnderlines(int durationCode)
{
    // Underlines lie at 0.9 + 0.3 i half heights, so the first dot sits 0.45 beyond the last one.
    // With 2 underlines (the last at 1.2), the first dot is at 1.65.
    switch (durationCode) {
    case 24: return 1.35;
    case 48: return 1.65;
    case 96: return 1.95;
    case 192: return 2.25;
    default: return 0;
    }
}

// The shifts DrawGlyphAt takes for the dots of an octave-dot cell of
// `type`: none off the octave rows.
std::vector<double> dotShifts(int type, long column, long row, long line)
{
    std::vector<double> shifts;
    // Octave rows run from Main − 1 downward in steps of 6, no lower than −2. Any other row
    // returns no shifts.
    if (row > Row::Main - 1 || row < -2 || (row - (Row::Main - 1)) % 6 != 0)
        return shifts;
    DotSet dots = dotsOf(type);
    // Dots below a main-row note (octave cell at Main − 1) restart beyond its underlines, 0.35
    // apart. A note without underlines keeps the set's own offsets.
    if (!dots.above && row == Row::Main - 1) {
        if (const double first = belowUnderlines(grid().get(column, Row::Main, line).增减时线))
            for (int i = 0; i < dots.count; ++i)
                dots.factors[static_cast<std::size_t>(i)] = first + 0.35 * i;
    }
    const double half = static_cast<double>(drawingTargets().DigitHalfHeight);
    for (int i = 0; i < dots.count; ++i) {
        // The first dot uses the redraw state's RowStepTwips, and later dots use the layout's
        // RowStep.
        const double r = i == 0 ? static_cast<double>(redrawState().RowStepTwips) : layoutMetrics().RowStep;
        const double f = dots.factors[static_cast<std::size_t>(i)] * half;
        // The shift is in pixels (twips / 15). For example, with r = 240 and a half height of 60,
        // the first dot above shifts (−240 + 54) / 15 = −12.4.
        shifts.push_back((dots.above ? -r + f : -r - f) / 15);
    }
    return shifts;
}

}  // namespace

void DrawOctaveDots(int type, double x, double y, long column, long row, long line)
{
    // Each shift draws one dot at the same x.
    for (double dy : dotShifts(type, column, row, line))
        DrawGlyphAt(Glyph::OctaveDot, x, y, 0, dy);
}

double OctaveDotsRise(long column, long noteRow, long line, long d)
{
    const ScoreGrid& g = grid();
    const ScoreCell& note = g.get(column, noteRow, line);
    const int type = g.get(column, noteRow - 1, line).符号类别;
    // Only a numbered note with octave dots above it rises. Dots below, other types or other cells
    // give 0.
    if (note.符号类别 != Sym::JianpuNote || !IsOctaveDotType(type) || !dotsOf(type).above)
        return 0;
    const int head = NumberedNoteGlyph(note, line);
    if (head == 0)
        return 0;
    const double x = ColumnX(column, line, d);
    // The note's top is measured at its own row. Each dot's top is measured at the octave row with
    // its shift, and the largest gap wins. Since the rise starts at 0, dots lower than the note's
    // top add nothing.
    const double noteTop = DrawnGlyphInk(head, x, RowY(noteRow, d)).top();
    double rise = 0;
    const double y = RowY(noteRow - 1, d);
    for (double dy : dotShifts(type, column, noteRow - 1, line))
        rise = std::max(rise, noteTop - DrawnGlyphInk(Glyph::OctaveDot, x, y, 0, dy).top());
    return rise;
}

}  // namespace sonorel
