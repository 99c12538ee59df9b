#include "marks/line_brackets.h"

#include <QString>

#include "marks/bar_spans.h"
#include "marks/mark_metrics.h"
#include "marks/repeat_marks_drawing.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "render/char_metrics.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

// The brace of two staves at the default spacing is 24 points high.
constexpr double PairBraceSize = 24, PairBraceTwips = 1920;

double lineStartX(long line)
{
    return ColumnToX(grid().firstColumn(), line);
}

void printGlyph(int code, double x, double y)
{
    OutPrintAt(x, y, QString(QChar(code)));
}

// The brace over the staves from the top of `topPosition` to the bottom of
// `bottomPosition`, as an upper and a lower half.
void drawWholeBrace(double xs, long topPosition, long bottomPosition)
{
    // The brace runs from row 19 of the top staff to row 27 of the bottom one. A 3840-twip span
    // gives a 48-point brace. Its halves are centred at a quarter and three quarters of the span,
    // 1.15 glyph widths left of xs.
    const double yTop = static_cast<double>(LineTopY(19, topPosition));
    const double yBottom = static_cast<double>(LineTopY(27, bottomPosition));
    const double span = yBottom - yTop;
    const double size = span / PairBraceTwips * PairBraceSize;
    const double w = CharWidthTwips(MusicFont(), size, Glyph::BraceUpper);
    const double h = CharHeight(MusicFont(), size, Glyph::BraceUpper);
    printGlyph(Glyph::BraceUpper, xs - 1.15 * w, yTop + span / 4 - h / 2);
    printGlyph(Glyph::BraceLower, xs - 1.15 * w, yTop + 3 * span / 4 - h / 2);
}

// Half a brace on the one shown staff of a pair cut at the edge of the view.
void drawHalfBrace(int code, double xs, long position, double rise)
{
    const LayoutMetrics& m = layoutMetrics();
    const double z = Zoom();
    // Only one staff of the pair is on view, so the size is taken from a pair's height: the line
    // spacing plus 8 row steps.
    const double size = (static_cast<double>(m.LineSpacing) + 8 * m.RowStep) / PairBraceTwips * PairBraceSize;
    OutSetFontName(MusicFont());
    OutSetFontSize(size);
    // The half is placed 155 zoomed twips left of the line start, raised by `rise` zoomed twips
    // above row 23.
    printGlyph(code, xs - 155 * z, static_cast<double>(LineTopY(23, position)) - rise * z);
}

void drawBrace(const SpanPlace& p, double xs)
{
    // When the group's top staff is the staff being drawn, only that one staff is on view.
    const long topPosition = p.first + p.groupTopSlot;
    const bool oneStaffShown = topPosition == p.position;
    // If only the top staff shows and the group continues below, the upper half is drawn, raised
    // 465. If the group began above, the lower half is drawn, raised 965. In every other case,
    // including a group cut at both ends, the whole brace is drawn.
    if (p.goesOnBelow && oneStaffShown && !p.beganAbove)
        drawHalfBrace(Glyph::BraceUpper, xs, p.position, 465);
    else if (p.beganAbove && oneStaffShown && !p.goesOnBelow)
        drawHalfBrace(Glyph::BraceLower, xs, p.position, 965);
    else
        drawWholeBrace(xs, topPosition, p.position);
}

void drawBracket(const SpanPlace& p, const BarSpan& span, double xs)
{
    const QString font = MusicFont();
    // The bracket glyphs are drawn at 18/20 of the music size.
    const double size = MusicSize() / 20 * 18;
    const double wTop = CharWidthTwips(font, size, Glyph::BracketTop);
    const double hTop = CharHeight(font, size, Glyph::BracketTop);
    // An end glyph is drawn only where the group is not cut off. The vertical line, 0.3 top-glyph
    // widths left of xs, always joins span.top to span.bottom.
    if (!p.beganAbove)
        printGlyph(Glyph::BracketTop, xs - wTop / 2, static_cast<double>(span.top) - hTop / 2);
    const double wBottom = CharWidthTwips(font, size, Glyph::BracketBottom);
    const double hBottom = CharHeight(font, size, Glyph::BracketBottom);
    if (!p.goesOnBelow)
        printGlyph(Glyph::BracketBottom, xs - wBottom / 2, static_cast<double>(span.bottom) - hBottom / 2);
    SelectPenEntry(3);
    const double xb = xs - 0.3 * wTop;
    OutLine(xb, static_cast<double>(span.top), xb, static_cast<double>(span.bottom));
}

}  // namespace

void DrawGroupFigure(const SpanPlace& place, const BarSpan& span)
{
    SelectPenEntry(3);
    const double xs = lineStartX(place.line);
    if (place.kind == 3)
        drawBrace(place, xs);
    else
        drawBracket(place, span, xs);
}

void DrawSystemLine(const SpanPlace& place, const BarSpan& span)
{
    SelectPenEntry(1);
    const double xl = lineStartX(place.line) + 25 * Zoom();
    OutLine(xl, static_cast<double>(span.top), xl, static_cast<double>(span.bottom));
}

}  // namespace sonorel
