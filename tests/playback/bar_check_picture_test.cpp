// The duration check as the user sees it: after the playback pass, with
// the check switched on, the redraw draws red only the bar lines of bars of
// the wrong length. Pictures go to the build tree (test-output/
// bar_check_*.png), the score to bar_check.mjp for trying it in the program.

#include <gtest/gtest.h>

#include <QImage>

#include "marks/mark_pass.h"
#include "model/drawing_state.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "playback/compile_pass.h"
#include "render/image_canvas.h"
#include "render/redraw_pass.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

class BarCheckPicture : public test::RedrawTest {
protected:
    ScoreCell& put(int column, int row, int type)
    {
        ScoreCell& c = grid().at(column, row, 0);
        c.符号类别 = static_cast<std::int16_t>(type);
        ++grid().at(column, Row::Counter, 0).符号类别;
        return c;
    }
    void note(int column, int degree, int duration = 12)
    {
        ScoreCell& c = put(column, Row::Main, Sym::JianpuNote);
        c.音符头 = static_cast<std::uint8_t>(degreeBit(degree));
        c.增减时线 = static_cast<std::uint8_t>(duration);
    }
    void bar(int column, int type, float number) { put(column, Row::Structure, type).noteMs = number; }

    // 1 1 5 5 | 6 6 5 | 4 4 3 3 :|: 2 2 1 - ||  (the second bar is a beat short)
    void writeScore()
    {
        settings()[S::lastLineIndex] = 0;
        scoreHeader().scoreTitle = "小节检查";
        const int degrees[] = {1, 1, 5, 5, 0, 6, 6, 5, 0, 4, 4, 3, 3, 0, 2, 2, 1};
        int column = 3;
        float number = 1;
        for (int d : degrees) {
            if (d == 0)
                bar(column, number == 3 ? Sym::RepeatBoth : Sym::BarLine, number), ++number;
            else
                note(column, d, column == 19 ? 6 : 12);
            ++column;
        }
        bar(column, Sym::FinalBar, number);
    }

    QImage drawn(const std::string& file)
    {
        drawingState().VisibleLines = 1;
        ImageCanvas picture(810, 400, 2);
        drawingTargets().Pic0 = &picture;
        RedrawScore();
        EndMarkPass();
        const QImage image = picture.image();
        EXPECT_TRUE(image.save(QString::fromStdString(test::outputPath(file))));
        return image;
    }

    // Red pixels of the screen picture after the check.
    int redPixels(const std::string& file)
    {
        settings()[S::errorCheckMode] = 1;
        CompileScoreForPlayback();
        const QImage image = drawn(file);
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90)
                    ++red;
            }
        return red;
    }
};

TEST_F(BarCheckPicture, OnlyTheShortBarIsRed)
{
    writeScore();
    ASSERT_TRUE(SaveScoreFile(test::outputPath("bar_check.mjp")));
    EXPECT_GT(redPixels("bar_check_short.png"), 0);
    EXPECT_EQ(grid().get(7, Row::Structure, 0).velocity, 0);
    EXPECT_EQ(grid().get(11, Row::Structure, 0).velocity, 1);
    EXPECT_EQ(grid().get(16, Row::Structure, 0).velocity, 0);  // the both-sided repeat, end number 1

    // With the short bar made whole nothing is red.
    grid().at(10, Row::Main, 0).增减时线 = 6;
    EXPECT_EQ(redPixels("bar_check_whole.png"), 0);
}

// The rest the fill-rests run writes into an empty bar makes the bar whole
// for the check (bar_check_filled.png).
TEST_F(BarCheckPicture, AFilledRestFillsTheEmptyBar)
{
    settings()[S::lastLineIndex] = 0;
    for (int c = 3; c <= 6; ++c)
        note(c, 1);
    bar(7, Sym::BarLine, 1);
    bar(12, Sym::FinalBar, 2);
    const CompiledScore s = CompileScoreFillingRests();
    ASSERT_EQ(s.filledRests.size(), 1u);
    EXPECT_EQ(s.filledRests[0].column, 10);
    EXPECT_EQ(redPixels("bar_check_filled.png"), 0);
}

}  // namespace
}  // namespace sonorel
