#pragma once
// The output primitives: every drawing operation of the score renderer, the
// mark drawing and the printing goes through these. Each asks one switch,
// Printing (in the drawing state), and draws on the score canvas Pic0 of
// the main window when it is 0, or on OutputDevice (the printer page or the
// preview page) when it is 1. Coordinates are twips; sizes are points.
//
// The main window sets Pic0 when it creates its canvas; the page printer
// sets OutputDevice and Printing. With no canvas set the primitives draw
// nothing and measure 0.

#include <QString>
#include <string>
#include <string_view>

class QPainterPath;

namespace sonorel {

class Canvas;

struct DrawingTargets {
    Canvas* Pic0 = nullptr;          // the score canvas
    Canvas* OutputDevice = nullptr;  // the printer page or the preview page
    long DrawColourIndex = 0;        // colour (0..15) of the pens OutSelectPen makes
    long DigitWidth = 0;             // width of "1" in the note font, twips
    long DigitHalfHeight = 0;        // half its height, twips
};

DrawingTargets& drawingTargets();

// OutputDevice while printing, else Pic0.
Canvas* CurrentTarget();

void OutSetFontName(const QString& name);
inline void OutSetFontName(const std::string& name) { OutSetFontName(QString::fromStdString(name)); }
void OutSetFontSize(double points);
void OutSetFontBold(bool on);
void OutSetFontItalic(bool on);
void OutSetCurrentX(double x);
void OutSetCurrentY(double y);

// Prints at the current position, then moves to the start of the next text
// line. A number is printed with a blank in place of the sign when it is not
// negative.
void OutPrint(const QString& text);
inline void OutPrint(const std::string& text) { OutPrint(QString::fromStdString(text)); }
void OutPrint(double number);
void OutPrintAt(double x, double y, const QString& text);
// One character (0..255) of the canvas's current font at the pixel of (x, y).
void OutCharAt(Canvas* dc, double x, double y, int code);
// A line with the pen of the last OutSelectPen.
void OutLine(double x1, double y1, double x2, double y2);
// The one geometric pen (flat caps, bevel joins) of `width` screen pixels,
// in colour DrawColourIndex; on the printer the width is scaled to its pixels.
void OutSelectPen(double width);
// A circle in the canvas's own colour and draw width.
void OutCircle(double x, double y, double r);
// A music glyph by name, its origin at (x, y), `em` twips to the em (see Canvas::musicGlyph).
void OutMusicGlyph(double x, double y, double em, std::string_view name);
// A filled outline in twips, in colour DrawColourIndex.
void OutFillOutline(const QPainterPath& outline);

double GetColumnStep();
double GetRowStep();
// 8 / the printer's twips per pixel while printing on the printer, else 1.
double PrinterScale();
bool IsPrinterDC(const Canvas* dc);

// Measures DigitWidth and DigitHalfHeight in the note font on the current
// target; afterwards the target's font is the lyric font.
void LoadLayoutMetrics();
void RecalcDigitMetrics();

}  // namespace sonorel
