// The marks of the instrument palettes drawn by the cell drawing on score
// lines, one line per palette bar, a picture per set in the build tree
// (test-output/instrument_marks_chinese.png, instrument_marks_western.png)
// to look at beside the palette pictures.

#include <gtest/gtest.h>

#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/cell_drawing.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "render/redraw_state.h"
#include "render/redraw_support.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

class InstrumentMarksLine : public test::RedrawTest {};

TEST_F(InstrumentMarksLine, EveryMarkOfBothSetsOnALine)
{
    settings()[S::voicesPerSystem] = 1;
    test::ShowEveryLine();
    RecalcDigitMetrics();
    redrawState().ColumnStepTwips = static_cast<long>(roundEven(GetColumnStep()));
    redrawState().RowStepTwips = static_cast<long>(roundEven(GetRowStep()));
    constexpr int row = 23;
    for (int offset : {0, 512}) {
        ImageCanvas picture(900, 1000, 2);
        drawingTargets().Pic0 = &picture;
        for (int bar = 0; bar < 11; ++bar) {
            for (int i = 0; i < 20; ++i) {
                const int column = 2 + 2 * i;
                const int type = 1021 + 20 * bar + i + offset;
                ScoreCell& c = grid().at(column, row, bar);
                c.符号类别 = static_cast<std::int16_t>(type);
                DrawCell(CellPlace{ColumnToX(column, bar), static_cast<double>(LineTopY(row, bar)), bar, column, row,
                                   bar});
            }
        }
        const QImage& image = picture.image();
        EXPECT_GT(test::InkedRows(image), 100);
        ASSERT_TRUE(image.save(QString::fromStdString(
            test::outputPath(offset ? "instrument_marks_western.png" : "instrument_marks_chinese.png"))));
        drawingTargets().Pic0 = nullptr;
    }
}

}  // namespace
}  // namespace sonorel
