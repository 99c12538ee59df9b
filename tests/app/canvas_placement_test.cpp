// Editing by mouse on the real canvas (offscreen): a left click on the score
// puts the note tool's note into the clicked column, sounds it, and leaves
// the picture as a full redraw of the same score would draw it.

#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "model/layout_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "render/image_canvas.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

class CanvasPlacementTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        recordMidi();
    }
};

TEST_F(CanvasPlacementTest, ALeftClickPlacesAndSoundsTheNote)
{
    toolState().CurrentSymbol = 1;
    toolState().CurrentDegree = 1;
    settings()[S::octaveButton] = 0;
    const int line = shownLine();
    const int column = grid().firstNoteColumn() + 4;
    RedrawScore(0);
    QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(column, 23));

    int found = -1;
    for (int c = column - 1; c <= column + 1; ++c)
        if (grid()(c, 23, line).符号类别 == Sym::JianpuNote)
            found = c;
    ASSERT_NE(found, -1) << "no note near the clicked column";
    EXPECT_EQ(grid()(found, 23, line).音符头, 1);
    bool noteOn = false;
    for (std::uint32_t m : noteOns())
        noteOn = noteOn || ((m >> 16) & 0x7F) == 0x77;
    EXPECT_TRUE(noteOn);

    // The band redraw leaves the picture a full redraw would give.
    const QImage afterClick = window->canvas().drawing().image().copy();
    RedrawScore(0);
    const QImage full = window->canvas().drawing().image().copy();
    EXPECT_EQ(afterClick, full);
}

TEST_F(CanvasPlacementTest, AClickAboveTheScoreChangesNothing)
{
    toolState().CurrentSymbol = 1;
    QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(settings()[S::documentModified], 0);
    EXPECT_TRUE(out->packed().empty());
}

}  // namespace
}  // namespace sonorel
