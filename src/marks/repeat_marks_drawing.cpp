#include "marks/repeat_marks_drawing.h"

#include <QRectF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "marks/bar_spans.h"
#include "marks/mark_metrics.h"
#include "marks/staff_opening.h"
#include "model/cell_ops.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_cell.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/cell_drawing.h"
#include "render/char_metrics.h"
#include "render/draw_symbol.h"
#include "render/glyph_shapes.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

struct DotPlace {
    double screenDx;  // zoomed twips from the bar line to a screen dot
    double paperDx;   // the same for the printed glyph
};

constexpr DotPlace StartDots{91, 95}, EndDots{-59, -45}, BothRightDots{121, 121}, BothLeftDots{-46, -45};
constexpr double ScreenDotRadius = 22;
// The rows of a staff the dots stand on.
constexpr double DotRows[] = {21.5, 24.5};

// The ink of a dot centred on y of a mark whose bar line stands at x.
QRectF dotInk(double x, double y, const DotPlace& at)
{
    const double z = Zoom();
    if (!IsPrinting()) {
        const double r = ScreenDotRadius * z;
        return {x + at.screenDx * z - r, y - r, 2 * r, 2 * r};
    }
    return GlyphExtentAt(Glyph::RepeatDot, MusicSize()).ink.translated(x + at.paperDx * z, y);
}

// The inks of the glyphs of the column's cells on the numbered lines of the
// line's system, drawn as the line at display position d draws them.
std::vector<QRectF> columnInks(long column, long line, long d)
{
    std::vector<QRectF> inks;
    const ScoreGrid& g = grid();
    if (column < g.lowColumn() || column >= g.lastColumn())
        return inks;
    const long voices = settings().voices();
    const long first = SystemOf(line) * voices;
    for (long l = first; l < first + voices; ++l) {
        using Lines = decltype(ScoreTables::lines);
        if (IsStaffLine(static_cast<int>(l)) || (Lines::contains(l) && tables().lines[l].hidden != 0))
            continue;
        if (g.get(column, Row::Counter, l).符号类别 == 0)
            continue;
        const double x = ColumnToX(column, l);
        for (long row = Row::ElementFirst; row <= Row::ElementLast; ++row) {
            if (g.get(column, row, l).符号类别 == Sym::Empty)
                continue;
            for (const QRectF& ink : CellGlyphInks({x, static_cast<double>(LineTopY(row, d)), d, column, row, l}))
                if (!ink.isEmpty())
                    inks.push_back(ink);
        }
    }
    return inks;
}

bool overlapsVertically(const QRectF& ink, double top, double bottom)
{
    return ink.top() < bottom && top < ink.bottom();
}

void drawDotColumn(double x, const DotPlace& at, const SpanPlace& place, const BarSpan& span)
{
    const double z = Zoom();
    const bool printing = IsPrinting();
    Canvas* screen = drawingTargets().Pic0;
    double w = 0, h = 0;
    if (printing) {
        w = CharWidthTwips(MusicFont(), MusicSize(), Glyph::RepeatDot);
        h = CharHeight(MusicFont(), MusicSize(), Glyph::RepeatDot);
    }
    for (long k = 0; k <= place.slot - span.topSlot; ++k) {
        for (double row : {21.5, 24.5}) {
            const double y = static_cast<double>(LineTopY(row, place.position - k));
            if (!printing) {
                if (screen)
                    screen->circle(x + at.screenDx * z, y, 22 * z);
            } else {
                OutSetCurrentX(x - w / 2 + at.paperDx * z);
                OutSetCurrentY(y - h / 2);
                OutPrint(QString(QChar(Glyph::RepeatDot)));
            }
        }
    }
}

}  // namespace

void DrawRepeatDots(int type, const SpanPlace& place, const BarSpan& span)
{
    Canvas* screen = drawingTargets().Pic0;
    if (screen) {
        screen->setFillColor(screen->foreColor());
        screen->setFillStyle(FillStyle::Solid);
    }
    if (type == Sym::RepeatStart)
        drawDotColumn(span.x, StartDots, place, span);
    else if (type == Sym::RepeatEnd)
        drawDotColumn(span.x, EndDots, place, span);
    else if (type == Sym::RepeatBoth) {
        drawDotColumn(span.x, BothRightDots, place, span);
        drawDotColumn(span.x, BothLeftDots, place, span);
    }
    if (screen)
        screen->setFillStyle(FillStyle::Transparent);
}

double RepeatSignShift(int type, long column, long line, long d)
{
    if (type != Sym::RepeatStart && type != Sym::RepeatBoth)
        return 0;
    const ScoreGrid& g = grid();
    const double z = Zoom();
    const double gap = StaffOpeningGap();
    const double x = ColumnToX(column, line);
    const DotPlace& right = type == Sym::RepeatStart ? StartDots : BothRightDots;
    std::vector<QRectF> dots;
    for (double row : DotRows)
        dots.push_back(dotInk(x, static_cast<double>(LineTopY(row, d)), right).adjusted(0, -gap, gap, gap));
    const double dotsRight = dots.front().right();
    // How far a note's ink reaches from its column's x: half a digit, and
    // its accidental stands two thirds of a column step before it.
    const double reach = 1.5 * GetColumnStep() + static_cast<double>(drawingTargets().DigitWidth);

    double need = 0;
    for (long k = column + 1; k < g.lastColumn() && ColumnToX(k, line) - reach < dotsRight; ++k)
        for (const QRectF& ink : columnInks(k, line, d))
            for (const QRectF& dot : dots)
                if (overlapsVertically(ink, dot.top(), dot.bottom()))
                    need = std::max(need, dotsRight - ink.left());
    if (need <= 0)
        return 0;

    // The room on the left: the sign's own left ink keeps the gap to what
    // stands before it and to the line joining a system's staves at its start.
    double signLeft = x - layoutMetrics().PenWidths[2] * ScreenTwipsPerPixel / 2;
    if (type == Sym::RepeatBoth)
        for (double row : DotRows)
            signLeft = std::min(signLeft, dotInk(x, static_cast<double>(LineTopY(row, d)), BothLeftDots).left());
    const double top = static_cast<double>(LineTopY(19, d)), bottom = static_cast<double>(LineTopY(27, d));
    double room = signLeft - gap - (ColumnToX(g.firstColumn(), line) + 25 * z);
    for (long k = column - 1; k >= g.lowColumn() && ColumnToX(k, line) + reach > signLeft - gap - need; --k)
        for (const QRectF& ink : columnInks(k, line, d))
            if (overlapsVertically(ink, top, bottom))
                room = std::min(room, signLeft - gap - ink.right());
    if (need <= room) {
        if (IsPrinting())
            return need;
        return std::ceil(need / ScreenTwipsPerPixel - 1e-6) * ScreenTwipsPerPixel;
    }
    // Without room for the whole gap on both sides the sign stands halfway.
    const double halfway = std::max(0.0, (need + room) / 2);
    return IsPrinting() ? halfway : roundEven(halfway / ScreenTwipsPerPixel) * ScreenTwipsPerPixel;
}

void DrawJumpWord(int type, const SpanPlace& place, const BarSpan& span)
{
    const QString word = type == Sym::Fine      ? QStringLiteral("FINE")
                         : type == Sym::DalSegno ? QStringLiteral("D.S.")
                         : type == Sym::DaCapo   ? QStringLiteral("D.C.")
                                                 : QString();
    if (word.isEmpty())
        return;
    const bool fine = type == Sym::Fine;
    const double z = Zoom();
    double x = 0, y = 0;
    if (!IsPrinting()) {
        x = span.x - (fine ? 165 : 160);
        y = static_cast<double>(span.bottom);
    } else {
        if (place.goesOnBelow)
            return;  // the span goes on to the next page
        x = span.x - (fine ? 205 : 230) * z;
        y = static_cast<double>(span.bottom) + 10 * z;
    }
    OutSetFontName(DefaultFont());
    OutSetFontSize(SlotSize(FontSlotNo::Slot10));
    OutPrintAt(x, y, word);
}

void DrawSegno(const BarSpan& span)
{
    // The glyph's box stands 700 zoomed twips above the span, clear of the
    // bar number; on the screen the cached glyph is centred where that box is.
    const double boxTop = static_cast<double>(span.top) - 700 * Zoom();
    const double h = CharHeight(MusicFont(), MusicSize(), Glyph::Segno);
    if (!IsPrinting()) {
        if (Canvas* screen = drawingTargets().Pic0) {
            double dx = 0, dy = 0;
            DrawGlyphCode(Glyph::Segno, *screen, span.x, boxTop + h / 2, dx, dy);
        }
        return;
    }
    if (span.begunAbove)
        return;  // the span began on an earlier page
    const double w = CharWidthTwips(MusicFont(), MusicSize(), Glyph::Segno);
    OutPrintAt(span.x - w / 2, boxTop, QString(QChar(Glyph::Segno)));
}

}  // namespace sonorel
