// The MIDI input device dialog and the MIDI-keyboard switch "a84" with a
// fake port list, scripted boxes and the dialog itself answered in place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "commands/input_mode_keys.h"
#include "commands/key_handlers.h"
#include "commands/midi_keyboard_keys.h"
#include "commands/run_toolbar_command.h"
#include "commands/transport_keys.h"
#include "dialog_fixture.h"
#include "dialogs/midi_in_device_dialog.h"
#include "midiin/midi_input_session.h"
#include "midiin/midi_keyboard_entry.h"
#include "midiin/midi_port_ini.h"
#include "model/midi_keyboard_hooks.h"
#include "model/settings.h"
#include "model/tool_bar_keys.h"
#include "model/tool_button_map.h"
#include "model/toolbar_model.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// Tests the MIDI input device dialog on its own, then the a84 toolbar command that switches
// MIDI-keyboard entry on and off. The dialog is built from a port list with an error text plus a
// preselected row. Its choice() holds the row current when OK is pressed, or nothing when the list
// is empty. For the switch, SetUp registers the key handlers and installs a backend whose shared
// state lists ports, can refuse to open and records the port opened. Message boxes are answered
// and recorded, and answerDialog arms a timer that finds the visible device dialog, sets a row and
// presses OK.
TEST(MidiInDeviceDialog, ListsPortsWithThePreselectionAndStaysOnTop)
{
    test::startDialogModel();
    // Two ports with row 1 preselected. The empty string is the reason text, which stays hidden
    // while ports are listed.
    MidiInDeviceDialog d({{"Midi Through Port-0", "USB Keys MIDI 1"}, ""}, 1);
    EXPECT_EQ(d.windowTitle(), "MIDI输入设备选择");
    EXPECT_EQ(d.cmdOK->text(), "确定");
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d.lstIn->count(), 2);
    EXPECT_EQ(d.lstIn->currentRow(), 1);
    EXPECT_TRUE(d.reason->isHidden());
    // Changing the row after construction overrides the preselection, and OK reports the row
    // current at the click.
    d.lstIn->setCurrentRow(0);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    ASSERT_TRUE(d.choice());
    EXPECT_EQ(*d.choice(), 0);
    test::saveScreenshot(&d, "midi_in_device_dialog.png");
}

TEST(MidiInDeviceDialog, AnEmptyListSaysWhyAndChoosesNothing)
{
    test::startDialogModel();
    // No ports and preselection -1: the reason text carries the error, and OK yields no choice.
    MidiInDeviceDialog d({{}, "ALSA: cannot open the sequencer"}, -1);
    EXPECT_EQ(d.lstIn->count(), 0);
    EXPECT_NE(d.reason->text().indexOf("sequencer"), -1);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(d.choice());
    test::saveScreenshot(&d, "midi_in_device_dialog_empty.png");
}

class MidiKeyboardSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startDialogModel();
        FillToolButtonMap();
        // Clearing before registering keeps handlers from earlier tests out of this one; TearDown
        // clears them again afterwards.
        ClearKeyHandlers();
        RegisterDispatcherKeys();
        RegisterMidiKeyboardKeys();
        InstallMidiKeyboardInput();
        // Every backend the command creates gets the same Shared object, so a test sets ports or
        // failures before a84 and reads opened afterwards.
        shared = std::make_shared<FakeMidiInBackend::Shared>();
        midiInServices().makeBackend = [this] { return std::make_unique<FakeMidiInBackend>(shared); };
        // Records each show or hide of the cursor bar in order: {true} after switching on, {true,
        // false} after switching off again.
        inputModeHooks().showCursorBar = [this](bool on) { controls.push_back(on); };
        boxes = &answerMessageBoxes();
    }
    void TearDown() override { ClearKeyHandlers(); }

    // Answers the device dialog that the next command opens.
    void answerDialog(int row)
    {
        // The lambda runs on a later turn of the event loop, after the command has shown the
        // dialog. It sets the row only when row >= 0; with -1 the dialog's preselection is what OK
        // reports.
        QTimer::singleShot(0, [row] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<MidiInDeviceDialog*>(w); d && d->isVisible()) {
                    if (row >= 0)
                        d->lstIn->setCurrentRow(row);
                    d->cmdOK->click();
                }
        });
    }
    // Runs command a84 with the bar the toolbar model records for it.
    static void a84() { RunToolbarCommand("a84", toolBarModel().find("a84")->bar); }

    std::shared_ptr<FakeMidiInBackend::Shared> shared;
    std::vector<bool> controls;
    MessageBoxAnswerer* boxes = nullptr;
};

TEST_F(MidiKeyboardSwitchTest, FirstUseAsksSwitchOffClosesSwitchOnAgainOpensUnasked)
{
    // With -1 the preselected row is kept, and the test expects the second port, USB Keys MIDI 1,
    // to be the one opened.
    shared->ports = {"Midi Through Port-0", "USB Keys MIDI 1"};
    answerDialog(-1);
    a84();
    ASSERT_EQ(boxes->asked.size(), 1u);
    EXPECT_EQ(boxes->asked[0].text, messages().MsgRestartForMidiIn.toStdString());
    EXPECT_TRUE(settings().isOne(S::midiKeyboardInput));
    EXPECT_TRUE(toolBarModel().pressed("a84"));
    EXPECT_TRUE(UiLockedForPlayback());
    EXPECT_EQ(shared->opened, "USB Keys MIDI 1");
    EXPECT_GT(midiEntryState().EntryBeatSeconds, 0) << "the entry was prepared";
    EXPECT_EQ(controls, (std::vector<bool>{true}));

    // A second press switches off: the setting, the pressed button, the playback lock and the open
    // input all go, and the cursor bar is hidden.
    a84();
    EXPECT_FALSE(settings().isOne(S::midiKeyboardInput));
    EXPECT_FALSE(toolBarModel().pressed("a84"));
    EXPECT_FALSE(UiLockedForPlayback());
    EXPECT_FALSE(MidiKeyboardInputOpen());
    EXPECT_EQ(controls, (std::vector<bool>{true, false}));

    // A third press opens the input again with no further question, and a fourth leaves the mode
    // off at the end of the test.
    a84();
    EXPECT_EQ(boxes->asked.size(), 1u) << "no second question";
    EXPECT_TRUE(MidiKeyboardInputOpen());
    a84();
}

TEST_F(MidiKeyboardSwitchTest, NoMidiSystemLeavesTheModeOffWithAMessage)
{
    // No ports and a list error: the device dialog shows the reason and chooses nothing. Two boxes
    // are then recorded, the second saying there is no MIDI input device.
    shared->listMessage = "ALSA: cannot open the sequencer";
    answerDialog(-1);
    a84();
    ASSERT_EQ(boxes->asked.size(), 2u);
    EXPECT_EQ(boxes->asked[1].text, messages().MsgNoMidiInDevice.toStdString());
    EXPECT_FALSE(settings().isOne(S::midiKeyboardInput));
    EXPECT_FALSE(toolBarModel().pressed("a84"));
    EXPECT_FALSE(UiLockedForPlayback());
    // When the mode fails to start, the cursor bar is never shown or hidden.
    EXPECT_TRUE(controls.empty());
}

TEST_F(MidiKeyboardSwitchTest, AStoredPortThatFailsToOpenLeavesTheModeOff)
{
    // A port stored in the ini file means no answerDialog is armed here. The backend then refuses
    // to open it, so the only box is the no-device message and the mode stays off.
    ASSERT_TRUE(SaveMidiIni(0, {"USB Keys MIDI 1"}));
    shared->ports = {"USB Keys MIDI 1"};
    shared->failOpen = true;
    a84();
    ASSERT_EQ(boxes->asked.size(), 1u);
    EXPECT_EQ(boxes->asked[0].text, messages().MsgNoMidiInDevice.toStdString());
    EXPECT_FALSE(settings().isOne(S::midiKeyboardInput));
    EXPECT_FALSE(toolBarModel().pressed("a84"));
}

}  // namespace
}  // namespace sonorel
