// MIDI-keyboard entry on the real window (offscreen), with a fake MIDI input
// port: the switch shows the cursor bar and the "V" input cursor and takes
// the speed slider; played notes move the "V"; switching off gives all back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include "app/keyboard_entry_links.h"
#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "midiin/midi_input_session.h"
#include "midiin/midi_port_ini.h"
#include "model/live_entry_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/tool_bar_keys.h"
#include "model/toolbar_model.h"
#include "platform/clock.h"
#include "platform/midi_in.h"

namespace sonorel {
namespace {

class MidiKeyboardWindowTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        recordMidi();
        clock = &useFakeClock(10000);
        shared = std::make_shared<FakeMidiInBackend::Shared>();
        shared->ports = {"USB Keys MIDI 1"};
        midiInServices().makeBackend = [this] { return std::make_unique<FakeMidiInBackend>(shared); };
        ASSERT_TRUE(SaveMidiIni(0, shared->ports));  // a stored port: no question
    }

    static void a84() { RunToolbarKey("a84", toolBarModel().find("a84")->bar); }
    // One key pressed and released `heldMs` later, as the port delivers it.
    void play(int note, int heldMs)
    {
        FakeMidiInBackend::send(*shared, {0x90, static_cast<unsigned char>(note), 100});
        clock->advance(heldMs);
        FakeMidiInBackend::send(*shared, {0x80, static_cast<unsigned char>(note), 0});
        clock->advance(50);
        QCoreApplication::processEvents();
    }
    QLabel* cursor() const { return window->canvas().findChild<QLabel*>("Label1"); }
    QSlider* speed() const { return window->findChild<QSlider*>("Slider1"); }

    FakeClock* clock = nullptr;
    std::shared_ptr<FakeMidiInBackend::Shared> shared;
};

TEST_F(MidiKeyboardWindowTest, TheSwitchShowsTheCursorBarAndTheMovingCursor)
{
    ASSERT_NE(cursor(), nullptr);
    ASSERT_NE(speed(), nullptr);
    a84();
    ASSERT_TRUE(settings().isOne(S::midiKeyboardInput));
    EXPECT_EQ(shared->opened, "USB Keys MIDI 1");
    EXPECT_TRUE(toolBarModel().bar(CursorBar)->visible);
    EXPECT_TRUE(cursor()->isVisible());
    EXPECT_FALSE(speed()->isEnabled());
    EXPECT_EQ(liveEntryState().LiveCursor[0], grid().firstNoteColumn() + 1);

    const int startX = cursor()->x();
    const long startColumn = liveEntryState().LiveCursor[0];
    play(60, 600);
    play(62, 600);
    EXPECT_GT(liveEntryState().LiveCursor[0], startColumn) << "the notes were entered";
    MoveInputCursorLabel();  // as the window's timer does
    EXPECT_GT(cursor()->x(), startX) << "the V follows the cursor";

    a84();
    EXPECT_FALSE(settings().isOne(S::midiKeyboardInput));
    EXPECT_FALSE(toolBarModel().bar(CursorBar)->visible);
    EXPECT_FALSE(cursor()->isVisible());
    EXPECT_TRUE(speed()->isEnabled());
    EXPECT_EQ(shared->closes, 1);
}

}  // namespace
}  // namespace sonorel
