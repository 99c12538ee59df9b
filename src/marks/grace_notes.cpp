/*
 * Draws a grace-note group: for each gathered note a small degree digit at row 18.5, its duration
 * underlines and the octave dots of the cell above it, stepping 0.45 columns per note away from
 * the main note's column. A running hook depth u starts at 0. The underlines set it and low octave
 * dots reduce it, and it is carried from note to note. After the notes, the hook of the group's
 * kind is drawn: a vertical stroke from row 23 - u and a quarter circle of the cell height left
 * between.
 */
#include "marks/grace_notes.h"

#include "marks/grace_digits.h"

#include <QString>
#include <cmath>

#include "marks/mark_metrics.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_cell.h"
#include "model/score_tables.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/glyph_cache.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"
#include "render/qb_colours.h"

namespace sonorel {
namespace {

// Angles of the hook's quarter circles.
constexpr double Left = 3.14159, Bottom = 4.712385, Right = 6.28318;

// These values match GraceDigitRow::kind. Kind 0 matches neither, so its digits are drawn without
// a hook.
enum GraceKind { After = 1, Before = 2 };

// Width in twips of the grace underline glyph's cache box.
double underlineWidth()
{
    // The cache box width is in pixels, so it is converted to twips and then zoomed.
    return static_cast<double>(glyphCache().rect(Glyph::GraceUnderline).width) * ScreenTwipsPerPixel * Zoom();
}

// The hook stands a quarter of the underline glyph's width in pixels (taken
// as twips) right of its column position.
double hookShift()
{
    return static_cast<double>(glyphCache().rect(Glyph::GraceUnderline).width) / 4 * Zoom();
}

// Maps a DegreeBit to its glyph: RestBit gives SmallDigit0 and degree n gives SmallDigit0 + n. Any
// other bit gives 0, which the caller takes as "no digit".
int digitGlyph(int bit)
{
    if (bit == RestBit)
        return Glyph::SmallDigit0;
    for (int degree = 1; degree <= 7; ++degree)
        if (bit == degreeBit(degree))
            return Glyph::SmallDigit0 + degree;
    return 0;
}

// Centres by moving back half the character's width and height, then rounds to whole twips.
void printCentred(const QString& font, double size, int character, double x, double y)
{
    const double w = CharWidthTwips(font, size, character);
    const double h = CharHeight(font, size, character);
    OutPrintAt(std::round(x - w / 2), std::round(y - h / 2), QString(QChar(character)));
}

// Underlines of the group's duration mark; returns the hook's depth.
double drawUnderlines(int markType, double x, long d, double u)
{
    // Dur8th gives one line, Dur16th two and Dur32nd three. Any other type draws nothing and
    // returns u unchanged. The last line drawn sets the depth, so a 16th group ends with u = 2.
    const int lines = markType == Sym::Dur8th ? 1 : markType == Sym::Dur16th ? 2 : markType == Sym::Dur32nd ? 3 : 0;
    constexpr double Rows[] = {20, 20.5, 21};
    constexpr double Depths[] = {3, 2, 1};
    for (int k = 0; k < lines; ++k) {
        DrawGraceGlyph(Glyph::Line, x, static_cast<double>(LineTopY(Rows[k], d)));
        u = Depths[k];
    }
    return u;
}

// Octave dots of the cell above the digit; dots below move the hook up.
double drawOctaveDots(int upperType, double x, long d, double u)
{
    auto dot = [&](double row) { DrawGraceGlyph(Glyph::OctaveDot, x, static_cast<double>(LineTopY(row, d))); };
    switch (upperType) {
    case Sym::OctaveUp2:
        dot(17);
        dot(16);
        break;
    case Sym::OctaveUp1:
        dot(17);
        break;
    case Sym::OctaveDown1:
        dot(21);
        // These two ifs run in sequence, so a single low dot takes u from 3 or from 2 to 1.5. A u
        // of 1 or 0 is kept.
        if (u == 3)
            u = 2;
        if (u == 2)
            u = 1.5;
        break;
    case Sym::OctaveDown2:
        dot(21);
        dot(22);
        // With two low dots, 3 becomes 1 and 2 becomes 1.2. Other depths are kept.
        if (u == 3)
            u = 1;
        else if (u == 2)
            u = 1.2;
        break;
    default:
        break;
    }
    return u;
}

void drawHook(double x1, double u, long d, bool towardsRight)
{
    // The stroke goes from row 23 - u down to the arc's centre height, half way to row 23. The arc
    // then closes the other half with radius h. With u = 0 the stroke is a single point.
    const double y1 = static_cast<double>(LineTopY(23 - u, d));
    const double y2 = static_cast<double>(LineTopY(23, d));
    const double h = (y2 - y1) / 2;
    OutSelectPen(1);
    OutLine(x1, y1, x1, y2 - h);
    Canvas* target = CurrentTarget();
    // Without a target, or with no height left, only the straight stroke is drawn.
    if (!target || h <= 0)
        return;
    CircleOptions o;
    o.colour = QBColor(0);
    // The centre lies h to the right of x1 for a group before the note and h to the left for one
    // after. Each arc therefore starts at the stroke's foot (x1, y2 - h).
    o.start = towardsRight ? Left : Bottom;
    o.end = towardsRight ? Bottom : Right;
    target->circle(towardsRight ? x1 + h : x1 - h, y2 - h, h, o);
}

}  // namespace

void DrawGraceDigits(const GraceDigitRow& row, long c, long r, long line)
{
    using Map2 = decltype(ScoreTables::lineMap2);
    // This is the line's display position. It is 0 when the line is outside lineMap2.
    const long d = Map2::contains(line) ? tables().lineMap2[line] : 0;
    const bool before = row.kind == Before;
    // Clamping keeps the index inside the four notes.
    const int last = std::clamp(row.lastSlot, 0, 3);
    double u = 0;
    int n = 0;
    // The loop stops at the first empty note (degree 0). n is left as the number of notes drawn,
    // which sizes the hook.
    for (; n <= last; ++n) {
        const GraceDigit& g = row.notes[static_cast<std::size_t>(n)];
        if (g.degree == 0)
            break;
        // b counts steps away from the main note. Before the note the order is reversed so the
        // last slot sits nearest. For example, with last = 2 before column c, the digits fall at c
        // - 1.7, c - 1.25 and c - 0.8.
        const double b = before ? last - n : n;
        const double xd = ColumnToXFloat(before ? c - 0.45 * b - 0.8 : c + 0.45 * b + 0.9, line);
        if (const int glyph = digitGlyph(g.degree))
            DrawGraceGlyph(glyph, xd, static_cast<double>(LineTopY(18.5, d)));
        if (r == 20)
            u = drawUnderlines(g.markType, xd, d, u);
        // Octave dots sit 0.2 columns right of their digit in both directions.
        const double xo = ColumnToXFloat(before ? c - 0.45 * b - 0.6 : c + 0.45 * b + 1.1, line);
        u = drawOctaveDots(g.upperType, xo, d, u);
    }
    if (row.kind == Before)
        DrawGraceHookBefore(n, c, line, u, d);
    else if (row.kind == After)
        DrawGraceHookAfter(n, c, line, u, d);
}

void DrawGraceGlyph(int code, double x, double y)
{
    // The three underline codes are drawn as a pen-12 horizontal line as wide as the underline
    // glyph, centred on x.
    if (code >= Glyph::Line && code <= Glyph::Line + 2) {
        const double half = underlineWidth() / 2;
        SelectPenEntry(12);
        OutLine(x - half, y, x + half, y);
    } else if (code >= Glyph::SmallDigit0 && code <= Glyph::SmallDigit0 + 7) {
        // Small digits are printed from font slot 9, at a character code offset from the glyph
        // code.
        printCentred(SlotFontName(FontSlotNo::Slot9), SlotSize(FontSlotNo::Slot9), code - 187, x, y);
    } else {
        printCentred(MusicFont(), MusicSize(), code, x, y);
    }
}

void DrawGraceHookBefore(int n, long c, long line, double u, long d)
{
    // The stroke is placed half the group's width plus 0.6 columns out from c, then moved right by
    // hookShift and rounded. For example, n = 2 before the note gives column c - 1.05.
    const double x1 = std::round(ColumnToXFloat(c - 0.45 * n / 2 - 0.6, line) + hookShift());
    drawHook(x1, u, d, true);
}

void DrawGraceHookAfter(int n, long c, long line, double u, long d)
{
    const double x1 = std::round(ColumnToXFloat(c + 0.45 * n / 2 + 0.6, line) + hookShift());
    drawHook(x1, u, d, false);
}

}  // namespace sonorel
