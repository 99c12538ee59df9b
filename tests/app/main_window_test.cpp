// The main window (offscreen): its texts, tool bars and menus as built, the
// marks it keeps, and the close request with its busy modes and save question.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include "app/document.h"
#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app/settings_file.h"
#include "app/tool_bar_table.h"
#include "app/view_commands.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

// Each test gets a freshly started model and a window built on it; tests that need the loaded
// state call load() themselves, so captions can be checked both before and after it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startModel();
        window = std::make_unique<MainWindow>();
    }
    // The window is destroyed before the next SetUp starts the model again.
    void TearDown() override { window.reset(); }
    // Text of the menu action that menuItem finds under the given key.
    std::string caption(const std::string& item) { return window->menuItem(item)->text().toStdString(); }

    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, TextsAsTheWindowLoads)
{
    // Before load all five entries read 空白; after load entry 0 reads 空 白, which tells the two
    // states apart.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(caption("KSLQM(" + std::to_string(k) + ")"), "空白");
    EXPECT_EQ(caption("m1"), "开心创作");
    EXPECT_EQ(caption("ssyf"), "一行三小节");
    EXPECT_EQ(caption("声部设置11"), "十一声部 设置");
    EXPECT_EQ(window->statusPanel(5)->text().toStdString(), "第 1   页");
    EXPECT_EQ(window->statusPanel(6)->text().toStdString(), "共 16  页");
    EXPECT_EQ(window->statusPanel(6)->toolTip().toStdString(), "总页数");
    EXPECT_EQ(window->toolButton("a2")->toolTip().toStdString(), "调出文件 ");
    EXPECT_EQ(window->toolButton("a139")->toolTip().toStdString(), "此二符升级可能更换，建议慎重使用。");
    // a75 either has no tooltip or just its own key as tooltip.
    EXPECT_TRUE(window->toolButton("a75")->toolTip().isEmpty() ||
                window->toolButton("a75")->toolTip() == "a75");

    window->load();
    EXPECT_EQ(caption("KSLQM(0)"), "空 白") << "the read list marks empty entries with a blank";
    EXPECT_EQ(window->windowTitle().toStdString(), "Sonorel - 新曲(存盘取名)");
    EXPECT_TRUE(window->isButtonPressed("a33")) << "a numbered score starts with the note mi";
}

// The load counts the lines shown from the canvas column the window lays out
// (six from 1000 pixels on), not from the screen (800 pixels wide here).
TEST_F(MainWindowTest, LinesShownFollowTheCanvasWidth)
{
    // The two widths fall on either side of the 1000-pixel canvas limit, which the last check in
    // the loop confirms for each.
    for (int width : {1400, 900}) {
        SCOPED_TRACE(width);
        // A new window for each width, since load takes the line count from this window's layout.
        window = std::make_unique<MainWindow>();
        window->resize(width, 800);
        window->show();
        window->load();
        const int canvas = window->findChild<QScrollArea*>(QStringLiteral("canvasArea"))->viewport()->width();
        // The width of the canvasArea viewport, not the window or the screen, decides between 6
        // and 4 lines.
        EXPECT_EQ(drawingState().VisibleLines, canvas >= 1000 ? 6 : 4) << canvas;
        EXPECT_EQ(canvas >= 1000, width == 1400) << canvas;
    }
}

// The bottom row on a narrow window (a 1400-pixel screen at a scale of 1.5):
// the panels stand side by side, and the three print tabs show whole.
TEST_F(MainWindowTest, BottomRowHoldsOnANarrowWindow)
{
    // 1400 / 1.5 ≈ 933 pixels wide.
    window->resize(933, 660);
    window->show();
    window->load();
    // Panels 1 to 6 run left to right without overlap: each right edge is at or before the next
    // panel's left edge.
    for (int n = 1; n < 6; ++n)
        EXPECT_LE(window->statusPanel(n)->geometry().right(), window->statusPanel(n + 1)->geometry().left()) << n;
    auto* tabs = window->findChild<QTabBar*>("TabStrip1");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_GE(tabs->geometry().left(), window->statusPanel(6)->geometry().right());
    for (int i = 0; i < 3; ++i) {
        // Each tab lies wholly inside the strip and is at least as wide as its text, so no tab
        // text is cut.
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << i;
        EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i))) << i;
    }
    // The status bar's minimum width fits in 933 pixels, so the row needs no wider window.
    EXPECT_LE(window->statusBar()->minimumSizeHint().width(), 933);
}

TEST_F(MainWindowTest, EveryToolButtonHasAnIconAndItsBar)
{
    // Each bar in the table has a tool bar with exactly one action per button entry, and each
    // button has an icon.
    for (const ToolBarDef& bar : toolBarTable()) {
        ASSERT_NE(window->toolBar(bar.index), nullptr) << bar.name;
        EXPECT_EQ(window->toolBar(bar.index)->actions().size(), static_cast<qsizetype>(bar.buttons.size()));
        for (const ToolButtonDef& b : bar.buttons)
            EXPECT_FALSE(window->toolButton(b.key)->icon().isNull()) << b.key;
    }
    // Bars 0, 1 and 2 hold 31, 29 and 33 buttons; a120 and a121 sit on neighbouring bars 3 and 4.
    EXPECT_EQ(findToolBar(0)->buttons.size(), 31u);
    EXPECT_EQ(findToolBar(1)->buttons.size(), 29u);
    EXPECT_EQ(findToolBar(2)->buttons.size(), 33u);
    EXPECT_EQ(toolBarOfKey("a120"), 3);
    EXPECT_EQ(toolBarOfKey("a121"), 4);
    EXPECT_EQ(toolBarOfKey("a340"), 14);
}

TEST_F(MainWindowTest, VoiceCountMarksAndConversionItems)
{
    settings()[S::voicesPerSystem] = 5;
    // markVoiceCount reads voicesPerSystem when called, so the setting is changed first.
    window->markVoiceCount();
    EXPECT_TRUE(window->menuItem("声部设置5")->isChecked());
    EXPECT_FALSE(window->menuItem("DSBYY")->isChecked());
    // The conversion items get their enabled state when the nxzh menu is about to show, so the
    // signal is emitted by hand; with 5 voices zhd5g is off and zhd6g on.
    emit window->menuItem("nxzh")->menu()->aboutToShow();
    EXPECT_FALSE(window->menuItem("zhd5g")->isEnabled());
    EXPECT_TRUE(window->menuItem("zhd6g")->isEnabled());

    // With 0 voices, slczld is not checked and ytor stays enabled.
    settings()[S::voicesPerSystem] = 0;
    window->markVoiceCount();
    emit window->menuItem("nxzh")->menu()->aboutToShow();
    EXPECT_FALSE(window->menuItem("slczld")->isChecked());
    EXPECT_TRUE(window->menuItem("ytor")->isEnabled());
}

TEST_F(MainWindowTest, BarSpacingItemsMarkTheSettingWhenShown)
{
    window->load();
    for (float bars : {0.0f, 2.0f}) {
        // The marks are set only when the XJJG menu is about to show: 0 checks ssyf, 2 checks
        // yhwxj, and sbyf stays unchecked for both.
        settings()[S::barsPerLine] = bars;  // as the bar lines of a new score or the wizard set it
        emit window->menuItem("XJJG")->menu()->aboutToShow();
        EXPECT_EQ(window->menuItem("ssyf")->isChecked(), bars == 0);
        EXPECT_EQ(window->menuItem("yhwxj")->isChecked(), bars == 2);
        EXPECT_FALSE(window->menuItem("sbyf")->isChecked());
    }
}

// The zoom list (kept hidden) shows the zoom in force however it was
// reached, and zooms the view to what is chosen or typed in it.
TEST_F(MainWindowTest, TheZoomListZoomsToWhatIsChosenInIt)
{
    window->load();
    auto* list = window->findChild<QComboBox*>("Combo1");
    ASSERT_NE(list, nullptr);
    struct Case {
        const char* what;
        std::function<void()> zoom;  // to 150%
        std::function<void()> choose;
    };
    // Each case reaches 150% one way and then changes the list one way; the list's text and the
    // zoom in force must agree after both.
    const Case cases[] = {
        {"Ctrl + wheel twice, then 1 and Enter typed",
         [&] {
             window->canvas().zoomRequested(1);
             window->canvas().zoomRequested(1);
         },
         [&] {
             QTest::keyClicks(list, "1");
             QTest::keyClick(list, Qt::Key_Return);
         }},
        {"a zoom from elsewhere, then the arrow down", [] { ApplyZoomText("150%", 0); },
         [&] { QTest::keyClick(list, Qt::Key_Down); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from 100%, so both reach 150% from the same zoom.
        ASSERT_TRUE(window->applyZoom("100%"));
        c.zoom();
        ASSERT_FLOAT_EQ(layoutMetrics().ZoomScale, 1.5f);
        EXPECT_EQ(list->currentText().toStdString(), "150%");
        c.choose();
        EXPECT_NE(list->currentText().toStdString(), "150%");
        // The list text is parsed back, so the checks hold whichever entry the typed key or the
        // arrow picked.
        const std::optional<double> chosen = ZoomFromText(list->currentText().toStdString());
        ASSERT_TRUE(chosen.has_value());
        EXPECT_FLOAT_EQ(layoutMetrics().ZoomScale, static_cast<float>(*chosen));
        // The canvas width follows the chosen zoom: ZoomedCanvasWidth at that scale divided by 15,
        // rounded.
        EXPECT_EQ(window->canvas().width(), std::lround(ZoomedCanvasWidth(*chosen, 0) / 15.0));
    }
}

TEST_F(MainWindowTest, CloseRefusedWhileBusy)
{
    window->load();
    // playMode 2 refuses the close even with a modified document: the only box shown is the
    // refusal.
    settings()[S::playMode] = 2;
    setDocumentModified(true);
    // No answers are queued; the returned record lists each box asked.
    auto& boxes = answerMessageBoxes();
    EXPECT_FALSE(window->close());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "现在不能关闭程序") << "no save question while playing";
}

TEST_F(MainWindowTest, CloseAsksToSaveAndWritesACleanEnd)
{
    window->load();
    // Saveini1 writes kelv.ini as settingsRecordBytes(1); a cancelled close leaves that file
    // unchanged.
    Saveini1();
    scoreHeader().scoreTitle = "unsaved";
    setDocumentModified(true);

    answerMessageBoxes({BoxAnswer::cancel});
    EXPECT_FALSE(window->close());
    EXPECT_EQ(settingsRecordBytes(1), test::readHomeFile("kelv.ini")) << "still marked as running";

    // Answering no to the save question lets the close go on without saving, and kelv.ini is
    // rewritten as settingsRecordBytes(0).
    answerMessageBoxes({BoxAnswer::no});
    EXPECT_TRUE(window->close());
    EXPECT_EQ(settingsRecordBytes(0), test::readHomeFile("kelv.ini")) << "a clean end";
}

TEST_F(MainWindowTest, CloseWithoutSaveStateKeepsTheStartOptions)
{
    // barsPerLine 1 is written to the settings file before the window loads.
    settings()[S::barsPerLine] = 1;
    Saveini1();
    window->load();
    window->runMenuItem("bbsm");  // 保存状态 off
    // bzdtj sets barsPerLine to -1 during the run.
    window->runMenuItem("bzdtj");
    EXPECT_EQ(settings()[S::barsPerLine], -1);
    EXPECT_TRUE(window->close());
    // 7 is put in memory so that the check below shows the value came from the file.
    settings()[S::barsPerLine] = 7;
    Loadini();
    EXPECT_EQ(settings()[S::barsPerLine], 1) << "the option of the start of the run";
    EXPECT_EQ(settings()[S::saveStateOption], 1);
    EXPECT_EQ(settings()[S::sessionRunningMarker], 0);
}

}  // namespace
}  // namespace sonorel
