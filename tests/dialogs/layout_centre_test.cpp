// The layout centre: its handling headless (switches, sliders with the page
// shifts they drive, fonts, the small-paper layouts, values beyond a range,
// restore after reopening a score) and its window, hidden and shown again.

#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/layout_centre.h"
#include "dialogs/layout_centre_window.h"
#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// Each test starts the model, installs the layout centre, resets the score and loads the centre's
// controls from it. `c` is the instance layoutCentre() returns.
class LayoutCentreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startDialogModel();
        InstallLayoutCentre();
        ResetScoreDefaults();
        layoutCentre().load();
    }
    LayoutCentre& c = layoutCentre();
};

TEST_F(LayoutCentreTest, SwitchesToggleTheirFieldsAndShowTheirState)
{
    SettingsArray& s = settings();
    // Switch i edits settings field scoreStyleValues + i, and a second click restores the first
    // value.
    for (int i = 0; i < LayoutCentre::switchCount; ++i) {
        SCOPED_TRACE(i);
        const float first = s[S::scoreStyleValues + i];
        c.clickSwitch(i);
        EXPECT_NE(s[S::scoreStyleValues + i], first);
        // Every switch except 3 shows ticked when its field is 0. Switch 3 shows ticked when its
        // field is non-zero.
        EXPECT_EQ(c.ticked(i), i == 3 ? s[S::scoreStyleValues + i] != 0 : s[S::scoreStyleValues + i] == 0);
        // processLyrics follows hideLyrics after every click.
        EXPECT_EQ(s[S::processLyrics], s[S::hideLyrics]);
        c.clickSwitch(i);
        EXPECT_EQ(s[S::scoreStyleValues + i], first);
    }
    // "不显示小节序号" is ticked exactly when bar numbers are hidden.
    s[S::hideBarNumbers] = 0;
    // load() reads the ticks again after the direct write to settings.
    c.load();
    EXPECT_FALSE(c.ticked(3));
    c.clickSwitch(3);
    EXPECT_EQ(s[S::hideBarNumbers], 1);
    EXPECT_TRUE(c.ticked(3));
    // Switch 0 sets hideLyrics to 1, shows unticked, and processLyrics follows it.
    c.clickSwitch(0);
    EXPECT_EQ(s[S::hideLyrics], 1);
    EXPECT_FALSE(c.ticked(0));
    EXPECT_EQ(s[S::processLyrics], 1);
}

TEST_F(LayoutCentreTest, SlidersAndWhatTheyDrive)
{
    DrawingState& d = drawingState();
    LayoutValues& v = layoutValues();
    const long startY = d.PageShiftY, startX = v.pageShiftX;
    // A slider sets the shift to baseline plus its position without building on earlier moves, so
    // 60 then -30 gives startY - 30.
    c.setSlider(LayoutCentre::VScroll1, 60);
    EXPECT_EQ(d.PageShiftY, startY + 60);
    c.setSlider(LayoutCentre::VScroll1, -30);
    EXPECT_EQ(d.PageShiftY, startY - 30);
    c.setSlider(LayoutCentre::VScroll1, 0);
    EXPECT_EQ(d.PageShiftY, startY);
    c.setSlider(LayoutCentre::HScroll2, 45);
    EXPECT_EQ(v.pageShiftX, startX + 45);
    // The setting stores the slider position, not the shifted page.
    EXPECT_EQ(settings()[S::pageOffsetX], 45);

    ASSERT_EQ(grid().lastColumn(), 57);
    const std::int32_t base = scoreHeader().lineWidthBase;
    c.setSlider(LayoutCentre::HScroll5, 15);
    EXPECT_EQ(d.LineShiftX, -428);  // -427.5 to the even neighbour
    // Worked: the line width is lineWidthBase plus 15 for each column from firstColumn to the last
    // column, 57.
    EXPECT_EQ(scoreHeader().lineWidth, base + 15 * (57 - grid().firstColumn()));

    c.setSlider(LayoutCentre::VScroll4, 300);
    EXPECT_EQ(layoutMetrics().LineSpacing, 300 + layoutMetrics().LineSpacingBase);
    c.setSlider(LayoutCentre::HScroll7, 12);
    EXPECT_EQ(scoreHeader().firstLineIndent, 12);
    c.setSlider(LayoutCentre::HScroll3, 5000);  // beyond the range: limited
    EXPECT_EQ(settings()[S::titleOffsetX], 1995);
    // The slider's own position is limited to 1995 as well.
    EXPECT_EQ(c.position(LayoutCentre::HScroll3), 1995);
}

TEST_F(LayoutCentreTest, FontsAndSmallPaperLayouts)
{
    // Font index 2 lands in slot 3. The picked size 30 is stored as 25 in both the base slot and
    // the header slot.
    c.chooseFont(2, LayoutCentre::FontPick{"WenQuanYi Micro Hei", 30, true});
    EXPECT_EQ(layoutMetrics().baseFont(3).size, 25);
    EXPECT_EQ(scoreHeader().font(3).size, 25);
    EXPECT_EQ(scoreHeader().font(3).bold, 1);
    EXPECT_EQ(scoreHeader().font(3).name, "WenQuanYi Micro Hei");
    const ScoreHeader header = scoreHeader();
    const FontSlot base = layoutMetrics().baseFont(1);
    // nullopt stands for a cancelled pick, so neither the header nor the base fonts change.
    c.chooseFont(0, std::nullopt);  // cancelled
    EXPECT_EQ(scoreHeader(), header);
    EXPECT_EQ(layoutMetrics().baseFont(1), base);
    // The choice survives a zoom: the current slot follows the base one.
    SetZoomScale(1.5);
    ApplyFontZoom();
    // 25 × 1.5 = 37.5, worked out from the base slot.
    EXPECT_EQ(scoreHeader().font(3).size, 37.5f);
    // Back at 100%, so the cases below start unzoomed.
    SetZoomScale(1);
    ApplyFontZoom();

    struct Case {
        int button, spacing, lyricX, gap;
    };
    // Button 4 gives spacing -15 and lyric offset -90. Button 5 gives 0 and -75. Both set the gap
    // to 315 and font slot 2 to size 14, not bold.
    for (const Case& k : {Case{4, -15, -90, 315}, Case{5, 0, -75, 315}}) {
        SCOPED_TRACE(k.button);
        // Slot 2 is set to 10 and bold, so the layout can be seen to replace both.
        scoreHeader().font(2).size = 10;
        scoreHeader().font(2).bold = 1;
        c.smallPaperLayout(k.button);
        EXPECT_EQ(settings()[S::noteSpacingAdjust], k.spacing);
        EXPECT_EQ(settings()[S::lyricOffsetX], k.lyricX);
        EXPECT_EQ(settings()[S::lyricGap], k.gap);
        EXPECT_EQ(scoreHeader().font(2).size, 14);
        EXPECT_EQ(scoreHeader().font(2).bold, 0);
        EXPECT_EQ(layoutMetrics().baseFont(2).size, 14);
    }
}

// Each choice of the layout centre, made at 100% or on a zoomed screen, is
// the same layout at every zoom: the screen shows it zoomed, and a zoom (back
// to 100% included) does not undo it.
TEST_F(LayoutCentreTest, ChoicesHoldAtEveryZoom)
{
    struct Case {
        const char* what;
        std::function<void()> choose;
    };
    const Case cases[] = {
        {"line distance", [this] { c.setSlider(LayoutCentre::VScroll4, 300); }},
        {"note spacing", [this] { c.setSlider(LayoutCentre::HScroll5, -15); }},
        {"small paper", [this] { c.smallPaperLayout(4); }},
        {"lyric font", [this] { c.chooseFont(1, LayoutCentre::FontPick{"WenQuanYi Micro Hei", 13, true}); }},
        {"paper", [this] { c.setPaperName("16K"); }},
        {"compact style", [] { ApplyLayoutStyle(2); }},
    };
    // Starts each pass from a new score at the given zoom. The ASSERT returns only from the
    // lambda.
    auto fresh = [this](double zoom) {
        ResetScoreDefaults();
        c.load();
        ASSERT_TRUE(ApplyLayoutZoom(zoom));
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh(1);
        const ZoomedLayout untouched = KeepZoomedLayout();
        k.choose();
        const ZoomedLayout chosen = KeepZoomedLayout();
        // Every choice must change the snapshot; otherwise the checks below would pass without
        // testing anything.
        EXPECT_FALSE(chosen == untouched);
        ASSERT_TRUE(ApplyLayoutZoom(1.5));
        // The zoomed snapshot of a choice made at 100% is the reference for the same choice made
        // at 150%.
        const ZoomedLayout zoomed = KeepZoomedLayout();
        ASSERT_TRUE(ApplyLayoutZoom(1));
        EXPECT_TRUE(KeepZoomedLayout() == chosen) << "a zoom and back undid it";

        fresh(1.5);
        k.choose();
        EXPECT_TRUE(KeepZoomedLayout() == zoomed) << "chosen while zoomed";
        ASSERT_TRUE(ApplyLayoutZoom(1));
        EXPECT_TRUE(KeepZoomedLayout() == chosen) << "chosen while zoomed, back at 100%";
    }
}

TEST_F(LayoutCentreTest, PaperClass)
{
    // Paper class 1 moves the paper to (-75, -200), and class 0 moves it to (105, 0).
    c.selectPaper(1);
    EXPECT_EQ(settings()[S::paperClass], 1);
    EXPECT_EQ(layoutValues().paperOffsetY, -200);
    EXPECT_EQ(layoutValues().paperOffsetX, -75);
    c.selectPaper(0);
    EXPECT_EQ(settings()[S::paperClass], 0);
    EXPECT_EQ(layoutValues().paperOffsetY, 0);
    EXPECT_EQ(layoutValues().paperOffsetX, 105);
}

TEST_F(LayoutCentreTest, RestoreMovesThePageByTheLimitedDifference)
{
    auto& saved = tables().savedLayoutValues;
    const long startX = layoutValues().pageShiftX, startY = drawingState().PageShiftY;
    saved[S::pageOffsetX] = 100;
    saved[S::pageOffsetY] = 5000;  // beyond the slider: 990
    saved[S::noteSpacingAdjust] = 15;
    // Worked: X moves by the saved 100. Y moves by 990, the limited value, not 5000. Spacing 15
    // gives -428, as the slider does.
    c.restoreFromSaved();
    EXPECT_EQ(layoutValues().pageShiftX, startX + 100);
    EXPECT_EQ(drawingState().PageShiftY, startY + 990);
    EXPECT_EQ(settings()[S::pageOffsetY], 990);
    EXPECT_EQ(drawingState().LineShiftX, -428);
    EXPECT_EQ(c.paperOption(), 0);
}

TEST_F(LayoutCentreTest, AReopenedScoreDrawsItsPageWhereItDid)
{
    c.setSlider(LayoutCentre::VScroll1, 120);
    c.setSlider(LayoutCentre::HScroll2, -60);
    c.setSlider(LayoutCentre::HScroll5, 15);
    const long shiftY = drawingState().PageShiftY, shiftX = layoutValues().pageShiftX;
    const long lineShift = drawingState().LineShiftX;
    const std::int32_t lineWidth = scoreHeader().lineWidth;
    // The file goes in the test home folder.
    const std::string path = test::homePath() + "/layout.mus";
    ASSERT_TRUE(SaveScoreFile(path).ok);
    ResetScoreDefaults();  // clears the old offsets
    EXPECT_EQ(drawingState().LineShiftX, 0);
    // The page shift has changed, so the reload must be what restores it.
    EXPECT_NE(drawingState().PageShiftY, shiftY);
    ASSERT_TRUE(LoadScoreFile(path).ok);
    EXPECT_EQ(drawingState().PageShiftY, shiftY);
    EXPECT_EQ(layoutValues().pageShiftX, shiftX);
    EXPECT_EQ(drawingState().LineShiftX, lineShift);
    EXPECT_EQ(scoreHeader().lineWidth, lineWidth);
    // The slider value of 120 is stored, alongside the page it moved.
    EXPECT_EQ(settings()[S::pageOffsetY], 120);
    EXPECT_EQ(c.position(LayoutCentre::HScroll5), 15);
}

TEST_F(LayoutCentreTest, WindowHiddenAndShownKeepsItsControls)
{
    LayoutCentreWindow& w = LayoutCentreWindowInstance();
    w.show();
    // Moving the widget's slider reaches both the setting and the value label beside it.
    w.slider(LayoutCentre::VScroll2)->setValue(300);
    EXPECT_EQ(settings()[S::titleOffsetY], 300);
    EXPECT_EQ(w.valueLabels[LayoutCentre::VScroll2]->text(), "300");
    w.Check1[6]->click();
    EXPECT_EQ(settings()[S::hideTitle], 1);
    // Replaces the font picker with one that always cancels, so Command10[0] opens no real font
    // dialog.
    w.chooseFont = [](int) { return std::optional<LayoutCentre::FontPick>(); };
    w.Command10[0]->click();
    // After Command4, the note-spacing slider reads -15.
    w.Command4->click();
    EXPECT_EQ(w.slider(LayoutCentre::HScroll5)->value(), -15);
    w.close();
    EXPECT_FALSE(w.isVisible());
    // close() only hides the window; the instance stays.
    EXPECT_TRUE(LayoutCentreWindowExists());
    w.show();
    // After showing again, the controls keep the values they had before the hide.
    EXPECT_EQ(w.slider(LayoutCentre::VScroll2)->value(), 300);
    EXPECT_FALSE(w.Check1[6]->isChecked());
    EXPECT_EQ(w.valueLabels[LayoutCentre::HScroll5]->text(), "-15");
    test::saveScreenshot(&w, "layout_centre.png");
    EXPECT_EQ(test::cutOffControls(&w), "");
    w.hide();
    // Hidden first, then unloaded.
    UnloadLayoutCentre();
}

}  // namespace
}  // namespace sonorel
