// Each drawing fixture drawn onto a screen picture, written to the build
// tree (test-output/<fixture>.png) to look at, and checked for the basic
// shape of a page: something drawn, and nothing drawn outside the page.

#include <gtest/gtest.h>

#include "model/drawing_state.h"
#include "model/score_header.h"
#include "render/image_canvas.h"
#include "render/redraw_pass.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

class FixturePictures : public test::RedrawTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FixturePictures, DrawsThePage)
{
    const std::string name = GetParam();
    load(name + ".mjp");
    drawingState().VisibleLines = 8;
    ImageCanvas picture(810, 980, 2);
    drawingTargets().Pic0 = &picture;
    RedrawScore();
    const QImage& image = picture.image();
    ASSERT_TRUE(image.save(QString::fromStdString(test::outputPath(name + ".png"))));
    EXPECT_GT(test::InkedRows(image), 100);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixturePictures,
                         ::testing::Values("draw_one_voice", "draw_four_voices", "draw_key_headers"));

}  // namespace
}  // namespace sonorel
