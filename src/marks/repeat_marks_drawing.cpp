#include "marks/repeat_marks_drawing.h"

#include <QString>

#include "marks/bar_spans.h"
#include "marks/mark_metrics.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_cell.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/draw_symbol.h"
#include "render/glyph_table.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

struct DotPlace {
    double screenDx;  // zoomed twips from the bar line to a screen dot
    double paperDx;   // the same for the printed glyph
};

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
        drawDotColumn(span.x, {91, 95}, place, span);
    else if (type == Sym::RepeatEnd)
        drawDotColumn(span.x, {-59, -45}, place, span);
    else if (type == Sym::RepeatBoth) {
        drawDotColumn(span.x, {121, 121}, place, span);
        drawDotColumn(span.x, {-46, -45}, place, span);
    }
    if (screen)
        screen->setFillStyle(FillStyle::Transparent);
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
