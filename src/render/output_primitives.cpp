/*
 * Routes the drawing calls to the current target: the output device while Printing is 1, else the
 * screen picture Pic0. Each Out call does nothing when that target is null. The file also converts
 * pen widths for printers, gives the printer scale, and loads the note font's digit metrics into
 * the shared drawing targets that underlines and octave dots read.
 */
#include "render/output_primitives.h"

#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/process_state.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/qb_colours.h"

namespace sonorel {

DrawingTargets& drawingTargets()
{
    // One process-wide set of targets, shared by every caller.
    return processState<DrawingTargets>();
}

Canvas* CurrentTarget()
{
    const DrawingTargets& t = drawingTargets();
    // Any Printing value other than 1 draws on the screen picture.
    return drawingState().Printing == 1 ? t.OutputDevice : t.Pic0;
}

void OutSetFontName(const QString& name)
{
    if (Canvas* c = CurrentTarget())
        c->setFontName(name);
}

void OutSetFontSize(double points)
{
    if (Canvas* c = CurrentTarget())
        c->setFontSize(points);
}

void OutSetFontBold(bool on)
{
    if (Canvas* c = CurrentTarget())
        c->setFontBold(on);
}

void OutSetFontItalic(bool on)
{
    if (Canvas* c = CurrentTarget())
        c->setFontItalic(on);
}

void OutSetCurrentX(double x)
{
    if (Canvas* c = CurrentTarget())
        c->setCurrentX(x);
}

void OutSetCurrentY(double y)
{
    if (Canvas* c = CurrentTarget())
        c->setCurrentY(y);
}

void OutPrint(const QString& text)
{
    if (Canvas* c = CurrentTarget())
        c->print(text);
}

void OutPrint(double number)
{
    if (Canvas* c = CurrentTarget())
        c->printNumber(number);
}

// The position is set before printing, so the text starts at (x, y).
void OutPrintAt(double x, double y, const QString& text)
{
    if (Canvas* c = CurrentTarget()) {
        c->setCurrentX(x);
        c->setCurrentY(y);
        c->print(text);
    }
}

// Takes its device explicitly instead of the current target; a null device does nothing.
void OutCharAt(Canvas* dc, double x, double y, int code)
{
    if (dc)
        dc->charAt(x, y, code);
}

void OutLine(double x1, double y1, double x2, double y2)
{
    if (Canvas* c = CurrentTarget())
        c->penLine(x1, y1, x2, y2);
}

void OutSelectPen(double width)
{
    Canvas* c = CurrentTarget();
    if (!c)
        return;
    // On a printer, screen pixels become printer pixels: width × ScreenTwipsPerPixel / the
    // printer's twips per pixel. If ScreenTwipsPerPixel is 15, a width of 2 on a printer of 2
    // twips per pixel gives 15. The result is rounded, and the colour comes from the targets'
    // colour index.
    const double pixels = IsPrinterDC(c) ? width * ScreenTwipsPerPixel / c->twipsPerPixelX() : width;
    c->selectPen(static_cast<int>(roundEven(pixels)), QBColor(drawingTargets().DrawColourIndex));
}

void OutCircle(double x, double y, double r)
{
    if (Canvas* c = CurrentTarget())
        c->circle(x, y, r);
}

void OutMusicGlyph(double x, double y, double em, std::string_view name)
{
    if (Canvas* c = CurrentTarget())
        c->musicGlyph(x, y, em, name);
}

void OutFillOutline(const QPainterPath& outline)
{
    if (Canvas* c = CurrentTarget())
        c->fillOutline(outline, QBColor(drawingTargets().DrawColourIndex));
}

double GetColumnStep()
{
    return scoreHeader().columnStep;
}

double GetRowStep()
{
    return layoutMetrics().RowStep;
}

double PrinterScale()
{
    const Canvas* device = drawingTargets().OutputDevice;
    // Only while printing on a printer is the scale 8 divided by its twips per pixel (2 twips per
    // pixel gives 4); otherwise it is 1.
    if (drawingState().Printing == 1 && IsPrinterDC(device))
        return 8 / device->twipsPerPixelX();
    return 1;
}

bool IsPrinterDC(const Canvas* dc)
{
    return dc != nullptr && dc->isPrinter();
}

void LoadLayoutMetrics()
{
    DrawingTargets& t = drawingTargets();
    const ScoreHeader& h = scoreHeader();
    const double fontScale = layoutValues().fontScale;
    const FontSlot& note = h.font(FontSlotNo::Note);
    const QString noteFont = QString::fromStdString(note.name);
    const double size = note.size * fontScale;
    // The width and half height of the digit '1' in the note font at the scaled size, rounded to
    // whole twips.
    t.DigitWidth = static_cast<long>(roundEven(CharWidthTwips(noteFont, size, '1')));
    t.DigitHalfHeight = static_cast<long>(roundEven(CharHeight(noteFont, size, '1') / 2));
    const FontSlot& lyric = h.font(FontSlotNo::Lyric);
    // Leaves the lyric font and its scaled size selected on the current target.
    OutSetFontName(lyric.name);
    OutSetFontSize(lyric.size * fontScale);
}

void RecalcDigitMetrics()
{
    // Does exactly what LoadLayoutMetrics does.
    LoadLayoutMetrics();
}

}  // namespace sonorel
