// The bar-line and duration-check commands in the real window (offscreen):
// 加小节线, 检测错误 with its button, the measure check's text in status
// panel 1, and flagged bar lines drawn red on the screen.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <memory>

#include "app/app_services.h"
#include "app/drawing_links.h"
#include "app/main_window.h"
#include "app/measure_links.h"
#include "app/score_canvas.h"
#include "app/view_commands.h"
#include "app_fixture.h"
#include "commands/measure_commands.h"
#include "edit/measure_check.h"
#include "model/fill_rests_request.h"
#include "model/layout_metrics.h"
#include "model/option_defaults.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "render/drawing_services.h"
#include "render/image_canvas.h"
#include "render/program_fonts.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// Runs the bar-line and check commands on a real window with drawing linked; SetUp replaces the
// compile the error check runs with a hook that counts runs and writes the test's flags into the
// grid.
class MeasureLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The zoom, model, drawing services and fonts are set up before the window is built, and
        // the drawing is linked to it last.
        InitZoom();
        test::startModel();
        InstallDrawingServices();
        LinkDrawingServices();
        LinkMeasureServices();
        RegisterProgramFonts();
        window = std::make_unique<MainWindow>();
        LinkDrawingToWindow(window.get());
        // Each run records FillRestsRequest() as it is during the compile and writes each pair's
        // flag into the velocity of the Structure cell at that column.
        compileForErrorCheck() = [this] {
            ++compiles;
            fillRestsSeen = FillRestsRequest();
            for (auto [column, flag] : flags)
                grid().at(column, Row::Structure, 0).velocity = static_cast<std::uint8_t>(flag);
        };
    }
    void TearDown() override
    {
        // The drawing link is cleared before the window it points at is destroyed.
        LinkDrawingToWindow(nullptr);
        window.reset();
    }

    // Puts a numbered note with the given duration code in the Main row of a column and raises the
    // Counter row's 符号类别 by one.
    static void note(int column, int code)
    {
        ScoreCell& n = grid().at(column, Row::Main, 0);
        n.符号类别 = Sym::JianpuNote;
        n.音符头 = 1;
        n.增减时线 = static_cast<std::uint8_t>(code);
        grid().at(column, Row::Counter, 0).符号类别 += 1;
    }

    // Pixels of the light red that flagged bar lines are drawn in.
    int redPixels()
    {
        const QImage image = window->canvas().drawing().image().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Counts pixels that are strongly red and low in green and blue; the comparison is
                // a bool added as 0 or 1.
                n += qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90;
            }
        return n;
    }

    std::unique_ptr<MainWindow> window;
    std::vector<std::pair<int, int>> flags;  // bar-line column, flag the compile stand-in writes
    int compiles = 0;
    int fillRestsSeen = -1;
};

TEST_F(MeasureLinksTest, AddBarLinesMenuFillsTheEmptyScore)
{
    // Bar lines at 20, 38 and 56, 18 columns apart; column 14 stays empty.
    window->runMenuItem("jxjx");  // 4/4, no spacing picked: three bars a line
    for (int c : {20, 38, 56})
        EXPECT_EQ(grid().get(c, Row::Structure, 0).符号类别, Sym::BarLine) << c;
    EXPECT_EQ(grid().get(14, Row::Structure, 0).符号类别, 0);
}

TEST_F(MeasureLinksTest, CheckMenuItemSwitchesTheModeAndTheButton)
{
    // Each use toggles the mode and button a24 and runs the compile hook, so two uses give two
    // runs.
    window->runMenuItem("jccw");
    EXPECT_EQ(settings()[S::errorCheckMode], 1);
    EXPECT_TRUE(window->isButtonPressed("a24"));
    EXPECT_TRUE(window->toolButton("a24")->isChecked());
    EXPECT_EQ(settings()[S::oneShotCommand], 0) << "no dispatcher epilogue runs for a menu item";
    window->runMenuItem("jccw");
    EXPECT_EQ(settings()[S::errorCheckMode], 0);
    EXPECT_FALSE(window->isButtonPressed("a24"));
    EXPECT_EQ(compiles, 2);

    // zdbqxz compiles with the fill-rests request at 1 during the run and back at 0 after it.
    window->runMenuItem("zdbqxz");
    EXPECT_EQ(compiles, 3);
    EXPECT_EQ(fillRestsSeen, 1);
    EXPECT_EQ(FillRestsRequest(), 0);
}

TEST_F(MeasureLinksTest, MeasureCheckTextGoesToTheFirstPanel)
{
    int beeps = 0;
    measureCheckServices().beep = [&beeps] { ++beeps; };
    window->runMenuItem("jxjx");
    settings()[S::autoBarDuration] = 0;
    for (int c : {15, 16, 17})
        note(c, 12);
    // Three notes of code 12 are short of a full bar; a fourth fills it, and only then is the beep
    // heard, once.
    CheckMeasureDuration(17, Row::Main, 0);
    EXPECT_EQ(window->statusPanel(1)->text().toStdString(), "本小节时值还不够标准");
    EXPECT_EQ(beeps, 0);
    note(18, 12);
    CheckMeasureDuration(18, Row::Main, 0);
    EXPECT_EQ(window->statusPanel(1)->text().toStdString(), "本小节时值已经标准");
    EXPECT_EQ(beeps, 1);
}

TEST_F(MeasureLinksTest, FlaggedBarLinesAreRedOnlyWhileTheCheckIsOn)
{
    window->load();
    CalcLineExtents();
    // Scrolls so that the lines up to lastLineIndex are on screen.
    SetLineScroll(0, static_cast<int>(settings().whole(S::lastLineIndex)) + 1);
    settings()[S::barsPerLine] = 1;  // 一行四小节 picked: bar lines at 14, 28, 42 and 56
    programOptions().barSpacingPicked = 1;
    window->runMenuItem("jxjx");
    for (int c : {15, 16, 17})
        note(c, 12);  // a short bar closed by the bar line in column 28
    flags = {{14, 0}, {28, 1}, {42, 1}, {56, 1}};
    window->redrawScore();
    EXPECT_EQ(redPixels(), 0);

    window->runMenuItem("jccw");
    const int red = redPixels();
    EXPECT_GT(red, 0);
    // The image is saved under the test output path so it can be looked at.
    window->canvas().drawing().image().save(QString::fromStdString(test::outputPath("measure_flagged_bars.png")));

    // Only column 28 stays flagged; the redraw alone does not bring this in, the next jccw
    // compiles it.
    flags = {{14, 0}, {28, 1}, {42, 0}, {56, 0}};
    window->redrawScore();
    // Switching the check off removes the red even though one flag is still set.
    window->runMenuItem("jccw");  // compiles (one flag left) and switches off
    EXPECT_EQ(redPixels(), 0);
    window->runMenuItem("jccw");
    EXPECT_GT(redPixels(), 0);
    // One flagged line gives fewer red pixels than three.
    EXPECT_LT(redPixels(), red) << "one red bar line instead of three";
}

}  // namespace
}  // namespace sonorel
