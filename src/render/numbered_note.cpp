/*
 * Draws one numbered-note cell. The current head glyph is drawn first, then the beam group's
 * joining lines where the cell asks for them, then tie chaining, the cell's curve tag, the
 * accidental, augmentation dots and the duration marks. Curve marks go through the pending spans:
 * a tagged note calls its begin or end procedure, and the row's pending tie carries a chain of
 * ties from note to note. The glyph helpers choose digits, accidentals and the percussion head,
 * and the ink helper measures the same choices without drawing.
 */
#include "render/numbered_note.h"

#include <QString>

#include "marks/mark_drawing.h"
#include "marks/pending_spans.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/beam_lines.h"
#include "render/draw_symbol.h"
#include "render/glyph_output.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"
#include "render/pass_geometry.h"
#include "render/redraw_state.h"

namespace sonorel {
namespace {

using CurveProcedure = void (*)(double, double, long, long, long, long);

// Pairs a cell's whole text with the curve procedure that text triggers.
struct CurveTag {
    const char* text;
    CurveProcedure procedure;
};

// Whole-text tags of notes that begin or end a curve mark, in the order compared.
constexpr CurveTag curveTags[] = {
    {"357头", BeginTuplet}, {"357尾", EndTuplet}, {"圆滑头", BeginSlur},
    {"圆滑尾", EndSlur},    {"延音头", BeginTie}, {"延音尾", EndTie},
};

// A tie head tagged on an earlier note of the row ties this note to it, and
// this note becomes the head of the next tie, up to the note tagged as the tail.
void continueTieChain(double x, double y, long column, long row, long line, long d)
{
    // There is one pending tie per row, and only one in state 1 is continued.
    PendingSpan& p = pendingSpans().ties[row];
    if (p.state != 1)
        return;
    const ScoreCell& head = grid().get(p.startColumn, p.startRow, p.startLine);
    // A head cell that has been emptied, or that is tagged as a tie tail, stops the chain: no tie
    // is drawn from it.
    if (head.符号类别 == Sym::Empty || head.文本串 == "延音尾")
        return;
    // The tie is closed at this note, which then becomes the start of the next pending tie, so a
    // run of notes is tied pair by pair. The start is recorded only after EndTie, which draws from
    // the old start.
    EndTie(x, y, column, row, line, d);
    p.startColumn = column;
    p.startRow = row;
    p.startLine = line;
    p.state = 1;
}

void drawCurveTag(const ScoreCell& cell, double x, double y, long column, long row, long line, long d)
{
    // Untagged cells skip the comparisons.
    if (cell.文本串.empty())
        return;
    for (const CurveTag& tag : curveTags) {
        // The whole text must match exactly. The first match wins, so at most one procedure runs.
        if (cell.文本串 == tag.text) {
            tag.procedure(x, y, column, row, line, d);
            return;
        }
    }
}

// The accidental stands this many pixels left of its note.
double accidentalShift()
{
    // ColumnStepTwips / 1.5 gives twips, and / 15 gives pixels. For example, 360 twips gives 240
    // twips, which is 16 pixels.
    return static_cast<double>(redrawState().ColumnStepTwips) / 1.5 / 15;
}

// Underlines below the digit (count of them), or dashes to its right.
void drawDurationMarks(int durationCode, double x, double y)
{
    int underlines = 0, dashes = 0;
    // Short values (24, 48, 96, 192) get 1 to 4 underlines, and long ones (6, 4, 3) 1 to 3 dashes.
    // Any other code returns before the pen is even selected.
    switch (durationCode) {
    case 24: underlines = 1; break;
    case 48: underlines = 2; break;
    case 96: underlines = 3; break;
    case 192: underlines = 4; break;
    case 6: dashes = 1; break;
    case 4: dashes = 2; break;
    case 3: dashes = 3; break;
    default: return;
    }
    OutSelectPen(static_cast<double>(layoutMetrics().PenWidths[12]));
    const double halfHeight = static_cast<double>(drawingTargets().DigitHalfHeight);
    const double rowStep = layoutMetrics().RowStep;
    for (int i = 0; i < underlines; ++i) {
        // Underline i lies (0.9 + 0.3 i) half digit heights off the note, so the second lies 1.2
        // half heights off. The offset is converted to rows by RowStep, and becomes 0 when RowStep
        // is 0, so there is no division by zero.
        const double offset = (0.9 + 0.3 * i) * halfHeight;
        DrawGlyphAt(Glyph::Line, x, y, 0, rowStep != 0 ? offset / rowStep : 0);
    }
    // Dash i stands i × (dashSpacing + 2) × ColumnStepTwips to the right. For example, dashSpacing
    // 1 puts the dashes at 3, 6 and 9 column steps.
    const double spacing =
        (settings()[S::dashSpacing] + 2.0) * static_cast<double>(redrawState().ColumnStepTwips);
    for (int i = 1; i <= dashes; ++i)
        DrawGlyphAt(Glyph::Line, x, y, i * spacing, 0);
}

}  // namespace

int AccidentalGlyph(int code)
{
    // Unknown codes give 0, which the callers' if tests treat as no accidental.
    switch (code) {
    case Accidental::Sharp: return Glyph::Sharp;
    case Accidental::DoubleSharp: return Glyph::DoubleSharp;
    case Accidental::Natural: return Glyph::Natural;
    case Accidental::Flat: return Glyph::Flat;
    case Accidental::DoubleFlat: return Glyph::DoubleFlat;
    default: return 0;
    }
}

int DigitGlyphOfDegree(int degreeBit)
{
    // Degrees are single bits: 1 is digit 1 and 64 is digit 7. The rest bit maps to digit 0.
    switch (degreeBit) {
    case 1: return Glyph::Digit0 + 1;
    case 2: return Glyph::Digit0 + 2;
    case 4: return Glyph::Digit0 + 3;
    case 8: return Glyph::Digit0 + 4;
    case 16: return Glyph::Digit0 + 5;
    case 32: return Glyph::Digit0 + 6;
    case 64: return Glyph::Digit0 + 7;
    case RestBit: return Glyph::Digit0;
    default: return 0;
    }
}

int NumberedNoteGlyph(const ScoreCell& cell, long line)
{
    SettingsArray& s = settings();
    const long voices = s.voices();
    // Lines repeat the voices. The double modulo keeps the voice index in 0..voices−1 even for
    // negative lines: line −1 with 4 voices is voice 3.
    const int v = static_cast<int>(((line % voices) + voices) % voices);
    // In style 0, a percussion voice draws the percussion head for every sounding note, while its
    // rests keep digit 0.
    if (s.voicePercussion(v) == 1 && cell.音符头 != RestBit && s.voiceStyle(v) == 0)
        return Glyph::PercussionHead;
    return DigitGlyphOfDegree(cell.音符头);
}

std::vector<QRectF> NumberedNoteInks(const ScoreCell& cell, double x, double y, long line)
{
    std::vector<QRectF> inks;
    // Only glyphs that are actually chosen add an ink. The accidental is measured with the same
    // shift used when drawing it.
    if (const int head = NumberedNoteGlyph(cell, line))
        inks.push_back(DrawnGlyphInk(head, x, y));
    if (const int glyph = AccidentalGlyph(cell.升降记号))
        inks.push_back(DrawnGlyphInk(glyph, x, y, accidentalShift(), 0));
    return inks;
}

void DrawJianpuCell(double& x, double y, long d, long column, long row, long line)
{
    // Only note rows draw: rows that differ from the main row by a multiple of 6, above or below
    // it.
    if ((row - Row::Main) % 6 != 0)
        return;
    const ScoreCell cell = grid().at(column, row, line);

    // The head is drawn at the entry x, before the dots can move x.
    DrawCurrentGlyph(x, y);

    // When the group mark is 3 and the duration code is above 12 (an underlined value), the
    // group's joining lines are drawn from this cell.
    if (cell.共组合标 == 3 && cell.增减时线 > 12)
        DrawGroupSpanLines(line, column, row, d);

    // A pending tie of the row is continued before the note's own curve tag is handled.
    continueTieChain(x, y, column, row, line, d);
    drawCurveTag(cell, x, y, column, row, line, d);

    if (const int glyph = AccidentalGlyph(cell.升降记号))
        DrawGlyphAt(glyph, x, y, accidentalShift(), 0);

    // Only one or two dots are drawn. Each dot moves x to the next column, so x leaves the
    // function at the last dot's column, and dashes start from there.
    if (cell.附点音符 == 1 || cell.附点音符 == 2) {
        for (int dot = 1; dot <= cell.附点音符; ++dot) {
            x = ColumnX(column + dot, line, d);
            DrawGlyphAt(Glyph::AugmentationDot, x, y);
        }
    }

    // Underlines and dashes belong to the main row only.
    if (row == Row::Main)
        drawDurationMarks(cell.增减时线, x, y);
}

}  // namespace sonorel
