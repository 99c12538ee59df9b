// The output primitives: the switch between the screen canvas and the output
// device, pixel rounding, the one pen, numbers in print form and the digit
// metrics.

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "render/drawing_defaults.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "render/qb_colours.h"
#include "render/recording_canvas.h"

namespace sonorel {
namespace {

// A pixel counts as ink when its grey value is under 128.
bool isInk(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Pic0 is the screen target and OutputDevice the printer target, both recording canvases, so each
// test can see which target a call reached.
class OutputPrimitives : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::SetUpDrawingDefaults();
        drawingTargets().Pic0 = &screen;
        drawingTargets().OutputDevice = &device;
    }
    RecordingCanvas screen;
    RecordingCanvas device{2.4, true};  // a 600 dots-per-inch printer
};

TEST_F(OutputPrimitives, PrintingSwitchesBetweenTheCanvasAndTheOutputDevice)
{
    // Calls made while Printing is 0 reach the screen; once it is 1 the font calls and the line
    // reach only the device, and the screen keeps 黑体.
    OutSetFontName(QStringLiteral("黑体"));
    OutPrintAt(100, 200, QStringLiteral("a"));
    drawingState().Printing = 1;
    OutSetFontName(QStringLiteral("宋体"));
    OutSetFontSize(12);
    OutLine(0, 0, 10, 10);
    ASSERT_EQ(screen.ops().size(), 1u);
    EXPECT_EQ(screen.ops()[0].font.name, QStringLiteral("黑体"));
    EXPECT_EQ(screen.ops()[0].at, (std::vector<double>{100, 200}));
    ASSERT_EQ(device.ops().size(), 1u);
    EXPECT_EQ(device.ops()[0].kind, CanvasOp::Kind::PenLine);
    EXPECT_EQ(device.font().name, QStringLiteral("宋体"));
    EXPECT_EQ(screen.font().name, QStringLiteral("黑体"));  // each target keeps its own font
}

TEST_F(OutputPrimitives, TwipsBecomeWholePixelsNearestWithHalvesToEven)
{
    struct Case {
        double twips;
        long pixel;
    };
    // Screen pixels are 15 twips: 7 / 15 gives 0, 22 / 15 gives 1, 187.5 / 15 = 12.5 goes to the
    // even 12, 202.5 / 15 = 13.5 to 14, and -7 gives 0.
    for (const Case& c : {Case{7, 0}, Case{22, 1}, Case{187.5, 12}, Case{202.5, 14}, Case{-7, 0}, Case{1500, 100}})
        EXPECT_EQ(screen.pixelX(c.twips), c.pixel) << c.twips;
    // The device uses its own twips per pixel, 2.4, so 1500 twips are 625 pixels.
    EXPECT_EQ(device.pixelX(1500), 625);  // the printer's own twips per pixel
}

TEST_F(OutputPrimitives, LinesLeaveOutTheirLastPixelOnScreenAndPreview)
{
    // The same checks run on the screen with printing 0 and on an ImageCanvas set as output device
    // with printing 1.
    for (int printing : {0, 1}) {
        ImageCanvas canvas(120, 120);
        (printing ? drawingTargets().OutputDevice : drawingTargets().Pic0) = &canvas;
        drawingState().Printing = printing;
        OutSelectPen(1);
        // 7 to 52 twips covers pixels 0 to 3 (52 / 15 is about 3.47) on row 37 / 15, about 2.47,
        // so row 2; pixel 3, the last, is not drawn and the line is one pixel thick.
        OutLine(7, 37, 52, 37);      // pixels 0..3 at row 2: 0, 1, 2 drawn
        OutLine(0, 1500, 1500, 1500);  // the preview too counts 15 twips a pixel
        const QImage& image = canvas.image();
        EXPECT_TRUE(isInk(image, 0, 2) && isInk(image, 2, 2));
        EXPECT_FALSE(isInk(image, 3, 2));
        EXPECT_FALSE(isInk(image, 1, 1) || isInk(image, 1, 3));
        // The long line at pixel row 100 ends at pixel 100, so it inks only up to x 99.
        EXPECT_TRUE(isInk(image, 99, 100));
        EXPECT_FALSE(isInk(image, 100, 100));
    }
}

TEST_F(OutputPrimitives, ThePenWidthIsRoundedAndScaledToThePrinter)
{
    drawingTargets().DrawColourIndex = 12;
    struct Case {
        int printing;
        double width;
        int pixels;
    };
    // On screen the width rounds halves to even (2.5 to 2, 3.5 to 4); on the printer it is scaled,
    // 1 giving 6 pixels and 2 giving 12, and colour index 12 is pure red either way.
    for (const Case& c : {Case{0, 2.5, 2}, Case{0, 3.5, 4}, Case{0, 1, 1}, Case{1, 2, 12}, Case{1, 1, 6}}) {
        drawingState().Printing = c.printing;
        OutSelectPen(c.width);
        const RecordingCanvas& target = c.printing ? device : screen;
        EXPECT_EQ(target.penWidth(), c.pixels) << c.width;
        EXPECT_EQ(target.penColour(), QColor(255, 0, 0));
    }
    // On a preview page (not a printer) the width is not scaled.
    RecordingCanvas preview;
    // A canvas not built as a printer gets the width unscaled, even while Printing is 1.
    drawingTargets().OutputDevice = &preview;
    OutSelectPen(2);
    EXPECT_EQ(preview.penWidth(), 2);
}

TEST_F(OutputPrimitives, PrinterScaleOnlyOnThePrinter)
{
    // PrinterScale is 1 unless printing to a printer device; for the 2.4 device it is 8 / 2.4,
    // while a preview canvas or null is not a printer DC.
    EXPECT_DOUBLE_EQ(PrinterScale(), 1);
    drawingState().Printing = 1;
    EXPECT_NEAR(PrinterScale(), 8 / 2.4, 1e-9);
    RecordingCanvas preview;
    drawingTargets().OutputDevice = &preview;
    EXPECT_DOUBLE_EQ(PrinterScale(), 1);
    EXPECT_FALSE(IsPrinterDC(&preview));
    EXPECT_FALSE(IsPrinterDC(nullptr));
    EXPECT_TRUE(IsPrinterDC(&device));
}

TEST_F(OutputPrimitives, ASingleCharacterGoesToTheDeviceUnconverted)
{
    // The code 200 reaches the canvas as the single code unit 200, with no conversion.
    OutCharAt(&screen, 30, 45, 200);
    ASSERT_EQ(screen.ops().size(), 1u);
    EXPECT_EQ(screen.ops()[0].kind, CanvasOp::Kind::Char);
    EXPECT_EQ(screen.ops()[0].text.at(0).unicode(), 200);
}

TEST_F(OutputPrimitives, NumbersArePrintedWithABlankForTheSign)
{
    struct Case {
        double value;
        const char* text;
    };
    // Positive numbers and zero get a leading blank where a minus would go, with no fixed decimals
    // or exponent, even for 1234567.
    for (const Case& c : {Case{5, " 5"}, Case{-3, "-3"}, Case{0, " 0"}, Case{2.5, " 2.5"}, Case{100, " 100"},
                          Case{1234567, " 1234567"}, Case{-0.25, "-0.25"}})
        EXPECT_EQ(FormatPrintedNumber(c.value), QString::fromLatin1(c.text)) << c.value;
    // OutPrint of a number writes that same form on the current target, the screen here.
    OutPrint(120.0);
    EXPECT_EQ(screen.ops().back().text, QStringLiteral(" 120"));
}

TEST_F(OutputPrimitives, PrintingMovesToTheStartOfTheNextTextLine)
{
    screen.setFontName(QStringLiteral("宋体"));
    screen.setFontSize(10);
    // CR LF ends a text line: the second part starts at x 0, one text height lower, and the
    // current position is left at x 0, two heights below the start.
    const double line = screen.textHeight(QStringLiteral("a"));
    OutPrintAt(500, 1000, QStringLiteral("一\r\n二"));
    ASSERT_EQ(screen.ops().size(), 2u);
    EXPECT_EQ(screen.ops()[1].at, (std::vector<double>{0, 1000 + line}));
    EXPECT_DOUBLE_EQ(screen.currentX(), 0);
    EXPECT_DOUBLE_EQ(screen.currentY(), 1000 + 2 * line);
}

TEST_F(OutputPrimitives, DigitMetricsComeFromTheNoteFontOnTheCurrentTarget)
{
    // The expected metrics are measured the same way: the note font at 15 points on a 3780
    // dots-per-metre image, about 96 dpi, in pixels times 15 twips, rounded with roundEven.
    LoadLayoutMetrics();
    QFont note(QStringLiteral("黑体"));
    note.setPointSizeF(15);
    QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(3780);
    measure.setDotsPerMeterY(3780);
    const QFontMetricsF m(note, &measure);
    EXPECT_EQ(drawingTargets().DigitWidth, roundEven(m.horizontalAdvance(QChar('1')) * 15));
    EXPECT_EQ(drawingTargets().DigitHalfHeight, roundEven(m.height() * 15 / 2));
    EXPECT_GT(drawingTargets().DigitWidth, 100);
    // The target is left with the lyric font.
    EXPECT_EQ(screen.font().name, QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(screen.font().size, 10);
}

TEST_F(OutputPrimitives, WithNoCanvasNothingIsDrawnOrMeasured)
{
    // With no screen canvas, printing, drawing a line, selecting a pen and loading metrics all do
    // nothing, and DigitWidth stays 0.
    drawingTargets().Pic0 = nullptr;
    OutPrint(QStringLiteral("x"));
    OutLine(0, 0, 100, 100);
    OutSelectPen(2);
    LoadLayoutMetrics();
    EXPECT_EQ(drawingTargets().DigitWidth, 0);
    EXPECT_TRUE(screen.ops().empty());
}

}  // namespace
}  // namespace sonorel
