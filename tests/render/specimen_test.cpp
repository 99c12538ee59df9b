// A line of numbered notation drawn the way the cell drawing places its
// glyphs (digits, accidentals, octave and augmentation dots, underlines,
// articulations, palette marks), on the screen from the glyph cache and on a
// printed page, into test-output/specimen_screen.png and specimen_print.png.

#include <gtest/gtest.h>

#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/char_metrics.h"
#include "render/draw_symbol.h"
#include "render/drawing_defaults.h"
#include "render/glyph_cache.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

struct Mark {
    int column;
    double row;
    int glyph;
    double dx, dy;
};

void drawSpecimen(Canvas& canvas)
{
    const long rowStep = static_cast<long>(layoutMetrics().RowStep);
    const long digitHalf = drawingTargets().DigitHalfHeight;
    const std::vector<Mark> marks = {
        {3, 23, 35, 0, 0},  {5, 23, 36, 0, 0}, {4, 23, 51, -4, 7},  {7, 23, 37, 0, 0},
        {6, 23, 53, -4, 7}, {9, 23, 38, 0, 0}, {8, 23, 52, -4, 7},  {11, 23, 39, 0, 0},
        {12, 23, 96, 0, 0}, {15, 23, 40, 0, 0}, {17, 23, 41, 0, 0}, {19, 23, 34, 0, 0},
        {21, 23, 39, 0, 0}, {21, 19, 56, 5, 4}, {23, 23, 40, 0, 0}, {23, 20, 88, 2, 2},
        {25, 23, 41, 0, 0}, {25, 20, 90, 3, 3}, {27, 23, 35, 0, 0}, {27, 20, 87, 4, 1},
        {29, 23, 36, 0, 0}, {29, 27, 61, 6, 15}, {31, 23, 37, 0, 0}, {32, 23, 75, 6, 5},
        {33, 23, 38, 0, 0}, {33, 19, 89, 6, 15}, {35, 23, 39, 0, 0}, {35, 19, 77, 6, 15},
        {37, 23, 40, 0, 0}, {37, 19, 80, 6, 15}, {39, 23, 41, 0, 0}, {39, 18, 82, 3, 5},
        {41, 23, 30, 0, 0}, {43, 23, 35, 0, 0}, {43, 21, 110, 6, 15}, {45, 23, 37, 0, 0},
        {45, 19, 85, 6, 15}, {47, 23, 36, 0, 0}, {47, 19, 79, 6, 15}, {49, 23, 39, 0, 0},
        {49, 19, 109, 0, 0},
    };
    for (const Mark& m : marks) {
        double dx = m.dx, dy = m.dy;
        DrawGlyphCode(m.glyph, canvas, ColumnToX(m.column, 0), LineTopY(m.row, 0), dx, dy);
    }
    // Octave dots one row above the note: one above the first note, two below the fifth.
    const double above = -rowStep + 0.9 * digitHalf;
    double dx = 0, dy = above / 15;
    DrawGlyphCode(93, canvas, ColumnToX(3, 0), LineTopY(22, 0), dx, dy);
    for (double f : {1.1, 1.4}) {
        dy = (-rowStep - f * digitHalf) / 15;
        DrawGlyphCode(93, canvas, ColumnToX(11, 0), LineTopY(22, 0), dx, dy);
    }
    // Underlines of an eighth and a sixteenth.
    OutSelectPen(1);
    for (int column : {15, 17}) {
        dy = 0.8 * digitHalf / layoutMetrics().RowStep + (column == 17 ? 0 : 0);
        double ux = 0;
        double uy = 1.4;
        DrawGlyphCode(81, canvas, ColumnToX(column, 0), LineTopY(23, 0) + digitHalf, ux, uy);
    }
    double ux = 0, uy = 2.4;
    DrawGlyphCode(81, canvas, ColumnToX(17, 0), LineTopY(23, 0) + digitHalf, ux, uy);
}

TEST(Specimen, WritesScreenAndPrintedLines)
{
    test::SetUpDrawingDefaults();
    scoreHeader().columnStepBase = 180;
    ImageCanvas screen(900, 260, 2);
    drawingTargets().Pic0 = &screen;
    BuildGlyphCache();
    drawSpecimen(screen);
    ASSERT_TRUE(screen.image().save(QString::fromStdString(test::outputPath("specimen_screen.png"))));

    ImageCanvas page(900, 260, 2);
    drawingTargets().OutputDevice = &page;
    drawingState().Printing = 1;
    drawingState().PageSize = {11910, 16845};
    RecalcDigitMetrics();
    drawSpecimen(page);
    ASSERT_TRUE(page.image().save(QString::fromStdString(test::outputPath("specimen_print.png"))));
}

// Two staves of a piano system as the clef, key-signature, brace and
// repeat-dot drawing places their glyphs on paper (with staff lines drawn
// here for reference), and the tempo mark of a numbered header.
TEST(Specimen, WritesAStaffSystemAndATempoHeader)
{
    test::SetUpDrawingDefaults();
    ImageCanvas page(700, 420, 3);
    drawingTargets().OutputDevice = &page;
    drawingState().Printing = 1;
    drawingState().PageSize = {11910, 16845};
    settings()[S::lastLineIndex] = 3;
    for (int p = 0; p <= 3; ++p)
        tables().lineMap[p] = p;
    CalcLineExtents();
    const double rowStep = layoutMetrics().RowStep;
    const double x = 1500;
    OutSelectPen(1);
    for (long d : {1L, 2L})
        for (int row = 19; row <= 27; row += 2)
            OutLine(x - 300, LineTopY(row, d), x + 6000, LineTopY(row, d));
    // Clefs: the music font at the music size, left edge 75 twips right of x,
    // centred on the second line from the bottom.
    const QString symbols = QStringLiteral("Qarsymw1");
    for (auto [d, glyph] : {std::pair{1L, 164}, std::pair{2L, 165}}) {
        const double y = LineTopY(25, d);
        OutSetFontName(symbols);
        OutSetFontSize(20);
        OutCharAt(&page, x + 75, y - CharHeight(symbols, 20, glyph) / 2, glyph);
    }
    // Key signatures: three sharps on the treble staff, two flats on the bass staff.
    auto keySignature = [&](long d, int count, double clefShift) {
        const double y = LineTopY(25, d);
        const double hw = CharWidthTwips(symbols, 16, 53) / 2, hh = CharHeight(symbols, 16, 53) / 2;
        const int sharpRows[] = {6, 3, 7, 4, 1, 5, 2}, flatRows[] = {2, 5, 1, 4, 0, 3, -1};
        for (int k = 1; k <= std::abs(count); ++k) {
            const int s = count > 0 ? sharpRows[k - 1] : flatRows[k - 1];
            OutPrintAt(x + 345 + hw + 90 * (k - 1), y + clefShift - s * rowStep - hh,
                       QString(QChar(count > 0 ? 51 : 53)));
        }
    };
    keySignature(1, 3, 0);
    keySignature(2, -2, 2 * rowStep);
    // The brace over both staves, its halves centred at a quarter and three quarters.
    const double top = LineTopY(19, 1), bottom = LineTopY(27, 2), span = bottom - top;
    const double size = span / 1920 * 24;
    const double w = CharWidthTwips(symbols, size, 115), h = CharHeight(symbols, size, 115);
    OutPrintAt(x - 1.15 * w, top + span / 4 - h / 2, QString(QChar(115)));
    OutPrintAt(x - 1.15 * w, top + 3 * span / 4 - h / 2, QString(QChar(116)));
    // A repeat sign at the end, its dots on paper in the two middle spaces.
    OutSelectPen(2);
    for (long d : {1L, 2L}) {
        const double bar = x + 5500;
        OutLine(bar, LineTopY(19, d), bar, LineTopY(27, d));
        for (double row : {21.5, 24.5}) {
            const double dw = CharWidthTwips(symbols, 20, 121), dh = CharHeight(symbols, 20, 121);
            OutPrintAt(bar - dw / 2 - 45, LineTopY(row, d) - dh / 2, QString(QChar(121)));
        }
    }
    // A numbered header's tempo mark and number (lyric gap 195).
    const double x0 = 1500, gap = 195;
    OutSetFontName(symbols);
    OutSetFontSize(20);
    OutPrintAt(x0, LineTopY(8, 0) - (385 - gap), QString(QChar(91)));
    OutSetFontName(QStringLiteral("宋体"));
    OutSetFontSize(11);
    OutSetCurrentX(x0 + 200);
    OutSetCurrentY(LineTopY(8, 0) + gap + 15);
    OutPrint(96.0);
    ASSERT_TRUE(page.image().save(QString::fromStdString(test::outputPath("specimen_staff.png"))));
}

}  // namespace
}  // namespace sonorel
