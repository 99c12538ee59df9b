// The marks fixtures drawn by the redraw onto a screen picture and onto a
// page picture, written to the build tree (test-output/<fixture>_screen.png
// and _paper.png) to look at, and checked for the marks each one holds.

#include <gtest/gtest.h>

#include <QImage>

#include "marks/bar_numbers.h"
#include "marks/mark_pass.h"
#include "model/cell_ops.h"
#include "model/drawing_state.h"
#include "model/startup_services.h"
#include "render/image_canvas.h"
#include "mark_test_support.h"
#include "render/redraw_pass.h"
#include "render/redraw_services.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

// The bar numbers the measure numbering writes: the bars of each system's
// last line, counted through the score.
void NumberBars()
{
    ScoreGrid& g = grid();
    const int voices = settings().voices();
    const long last = settings().whole(S::lastLineIndex);
    float bar = 0;
    for (long line = voices - 1; line <= last; line += voices) {
        for (long c = g.firstColumn(); c < g.lastColumn(); ++c) {
            const int type = g.at(c, Row::Structure, line).符号类别;
            if (IsStructureMark(type) != 1 || type == Sym::ScoreStart)
                continue;
            bar += 1;
            for (long l = line - voices + 1; l <= line; ++l)
                g.at(c, Row::Structure, l).noteMs = bar;
        }
    }
}

class MarkPictures : public test::RedrawTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        RedrawTest::SetUp();
        redrawServices().numberMeasures = NumberBars;
        startupServices().buildLineMaps = [] {
            test::ShowEveryLine();
            for (long line = 0; line < 40; ++line)
                tables().lines[line].staffCount = settings().voices();
        };
        barNumberStyle().shown = 1;
    }

    QImage draw(bool paper) { return test::DrawScorePicture(paper, 96, canvas); }
};

TEST_P(MarkPictures, DrawsThePage)
{
    const std::string name = GetParam();
    load(name + ".mjp");
    const float tempo = settings()[S::tempo];
    for (bool paper : {false, true}) {
        const QImage image = draw(paper);
        const std::string file = name + (paper ? "_paper.png" : "_screen.png");
        ASSERT_TRUE(image.save(QString::fromStdString(test::outputPath(file))));
        EXPECT_GT(test::InkedRows(image), 100) << file;
        EXPECT_EQ(settings()[S::tempo], tempo);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MarkPictures,
                         ::testing::Values("marks_piano_repeats", "marks_four_staff_curves", "marks_staff_clefs"));

}  // namespace
}  // namespace sonorel
