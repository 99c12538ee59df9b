// 舒心享受 → 快乐点歌台: the editor gives way to the jukebox, and 退出 gives
// it back, with the MIDI output open throughout.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "instruments/jukebox_window.h"
#include "model/settings.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"

namespace sonorel {
namespace {

JukeboxWindow* openJukebox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = dynamic_cast<JukeboxWindow*>(w); j && j->isVisible())
            return j;
    return nullptr;
}

TEST(JukeboxMenu, TheEditorGivesWayToTheJukeboxAndComesBack)
{
    test::startModel();
    RecordingMidiOut& out = useRecordingMidiOut();
    MainWindow window;
    window.show();
    settings()[S::jukeboxSource] = 3;
    window.runMenuItem("m31");
    EXPECT_TRUE(window.isHidden());
    EXPECT_FALSE(window.canvas().isEnabled());
    EXPECT_EQ(settings()[S::jukeboxSource], 0);
    JukeboxWindow* jukebox = openJukebox();
    ASSERT_NE(jukebox, nullptr);
    EXPECT_EQ(jukebox->windowTitle().toStdString(), "快乐点歌台");
    EXPECT_TRUE(out.isOpen());  // the output stays open for the songs
    const int closes = out.closeCount();
    jukebox->button("SSCommand1")->click();  // 退出
    QApplication::processEvents();
    EXPECT_FALSE(window.isHidden());
    EXPECT_TRUE(window.canvas().isEnabled());
    EXPECT_EQ(out.closeCount(), closes + 1);  // reset for the editor
    EXPECT_TRUE(out.isOpen());
    EXPECT_EQ(openJukebox(), nullptr);
}

}  // namespace
}  // namespace sonorel
