// Playback in the real main window (offscreen), on a fake clock: play
// locks the menus and shows the stop button and the playing status, the
// cursors move and the view follows; pause shows the paused status and
// "继续演奏"; stop puts everything back.

#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/line_controls.h"
#include "app/main_window.h"
#include "app/tool_bar_table.h"
#include "app_fixture.h"
#include "commands/transport_keys.h"
#include "edit/line_maps.h"
#include "model/layout_coordinates.h"
#include "model/score_file.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "playback/playback_engine.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// Builds its own window only after the model is started and the clock and MIDI output are
// replaced, and loads a fixture score long enough to scroll.
class PlaybackWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startModel();
        // Time moves only when advance() moves this clock, so playback steps are the same on every
        // run.
        clock = &useFakeClock(1000);
        useRecordingMidiOut();
        window = std::make_unique<MainWindow>();
        window->load();
        window->show();
        ASSERT_TRUE(LoadScoreFile(test::dataPath("print_little_star.mjp")).ok);
        BuildLineMaps();  // what the drawing pass does before it draws
        window->redrawScore();
    }
    void TearDown() override
    {
        // Stops playback before the window is destroyed, so no play outlasts the test.
        playbackEngine().stop();
        window.reset();
    }
    void click(const std::string& key)
    {
        QAction* action = window->toolButton(key);
        ASSERT_NE(action, nullptr) << key;
        auto* button = qobject_cast<QToolButton*>(window->toolBar(toolBarOfKey(key))->widgetForAction(action));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void advance(int ms)
    {
        // Steps of 10 ms, each followed by RunDuePlayback; ms is rounded up to a whole step, so
        // advance(1305) runs 131 steps, 1310 ms.
        for (int i = 0; i < ms; i += 10) {
            clock->advance(10);
            RunDuePlayback();
        }
        // Delivers pending Qt events once at the end, so the widgets are up to date before the
        // checks.
        QCoreApplication::processEvents();
    }
    std::string status() const { return window->statusPanel(1)->text().toStdString(); }
    std::string tip(const char* key) const { return window->toolButton(key)->toolTip().toStdString(); }
    bool enabled(const char* name) const { return window->menuItem(name)->isEnabled(); }

    FakeClock* clock = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(PlaybackWindow, PlayPauseResumeStopShowAndLockWhatTheyShould)
{
    click("a3");
    EXPECT_EQ(tip("a3"), "停止演奏");
    EXPECT_EQ(status(), "系统信息：正在演奏");
    for (const char* menu : {"m1", "m3", "M4", "XXSZ", "xtxx", "nxzh", "AXBZ"})
        EXPECT_FALSE(enabled(menu)) << menu;
    EXPECT_FALSE(window->toolButton("a1")->isEnabled());
    EXPECT_FALSE(window->toolButton("a4")->isEnabled());
    EXPECT_TRUE(window->toolButton("a3")->isEnabled());
    EXPECT_TRUE(window->toolButton("a5")->isEnabled());
    // The playing cursor of the first line; its width grows as the music moves along the line.
    QFrame* cursor = window->lineControls().marker(0);
    EXPECT_TRUE(cursor->isVisible());
    const int restingWidth = cursor->width();
    advance(1300);
    EXPECT_GT(cursor->width(), restingWidth) << "the cursor reaches into the line";

    click("a5");  // pause
    EXPECT_EQ(status(), "系统信息：演奏暂停");
    EXPECT_EQ(tip("a5"), "继续演奏");
    EXPECT_TRUE(enabled("M4"));
    EXPECT_FALSE(enabled("m1"));
    EXPECT_TRUE(window->toolButton("a6")->isEnabled());
    // Jump back is enabled only while paused, so it is clicked before the resume.
    click("a6");  // jump back
    click("a5");  // resume
    EXPECT_EQ(status(), "系统信息：正在演奏");
    EXPECT_EQ(tip("a5"), "暂停演奏");
    EXPECT_FALSE(enabled("M4"));

    // The view follows the music down to lines below the shown ones.
    const long shown = CurrentLineCount();
    const long lines = settings().whole(S::lastLineIndex) + 1;
    // 90% of the walk's end time keeps the play going but far enough in that the view must have
    // scrolled.
    advance(static_cast<int>(playbackEngine().walk().endMs * 0.9));
    ASSERT_GT(lines, shown) << "the fixture is longer than the lines shown";
    EXPECT_GT(window->lineScrollBar().value(), 0) << "the view followed the music";

    // Stop also brings the scroll bar and the first visible line back to 0.
    click("a3");  // stop
    EXPECT_EQ(tip("a3"), "演奏乐曲");
    EXPECT_EQ(status(), "系统信息：欢迎使用。");
    for (const char* menu : {"m1", "m3", "M4", "XXSZ", "xtxx", "nxzh", "AXBZ"})
        EXPECT_TRUE(enabled(menu)) << menu;
    EXPECT_TRUE(window->toolButton("a1")->isEnabled());
    EXPECT_TRUE(window->toolButton("a4")->isEnabled());
    EXPECT_FALSE(window->toolButton("a5")->isEnabled());
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_EQ(window->lineScrollBar().value(), 0);
    EXPECT_EQ(settings()[S::firstVisibleLine], 0);
}

TEST_F(PlaybackWindow, EndOfTheScoreRestoresTheButtons)
{
    click("a3");
    // 100 ms past the end, so the end of the score is reached and handled within advance.
    advance(static_cast<int>(playbackEngine().walk().endMs) + 100);
    // The end was handled: the play is over and its walk let go.
    EXPECT_EQ(playbackEngine().state(), PlaybackEngine::State::Idle);
    EXPECT_EQ(playbackEngine().stepCount(), 0);
    EXPECT_EQ(settings()[S::isPlaying], 0);
    EXPECT_EQ(tip("a3"), "演奏乐曲");
    EXPECT_TRUE(window->toolButton("a4")->isEnabled());
    EXPECT_FALSE(window->toolButton("a5")->isEnabled());
    EXPECT_TRUE(enabled("m1"));
    EXPECT_FALSE(window->lineControls().marker(0)->isVisible());
}

}  // namespace
}  // namespace sonorel
