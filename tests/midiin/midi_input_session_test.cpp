// The MIDI-keyboard input session on a fake port fed from its own thread:
// what is entered, what is echoed, the device question and "MidiPort.ini".

#include <gtest/gtest.h>

#include <thread>

#include "edit/line_maps.h"
#include "midi_test_support.h"
#include "midiin/midi_input_session.h"
#include "midiin/midi_keyboard_entry.h"
#include "midiin/midi_port_ini.h"
#include "model/live_entry_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/file_places.h"
#include "platform/recording_midi_out.h"
#include "platform/short_message.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

using Bytes = std::vector<unsigned char>;

// Each test starts from a model made by startImportModel(1) at tempo 60, a fake clock at 5000 ms,
// a recording MIDI out and a fake input backend. Every UI-facing service is swapped for a lambda
// that records into the fields below.
class MidiInputSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startImportModel(1);
        settings()[S::tempo] = 60;
        settings()[S::autoGrouping] = 1;
        BuildLineMaps();
        clock = &useFakeClock(5000);
        out = &useRecordingMidiOut();
        shared = std::make_shared<FakeMidiInBackend::Shared>();
        shared->ports = {"Midi Through Port-0", "USB Keys MIDI 1"};
        MidiInServices& m = midiInServices();
        // Every backend made shares one `shared` state, so a test can change the port list or
        // failOpen between opens and read `opened` and `closes` afterwards.
        m.makeBackend = [this] { return std::make_unique<FakeMidiInBackend>(shared); };
        // Work posted from the port thread is only queued here; it runs in runPosted on the test
        // thread.
        m.postToUi = [this](std::function<void()> f) {
            std::lock_guard lock(postedMutex);
            posted.push_back(std::move(f));
        };
        // Records the preselected index and the listed names, then returns `answer` as the choice;
        // a reset `answer` returns no choice.
        m.askDevice = [this](const MidiInPortList& list, int preselected) -> std::optional<int> {
            asked.push_back(preselected);
            listed = list.ports;
            return answer;
        };
        m.showMessage = [this](const std::string& t) { shown.push_back(t); };
        midiEntryHooks().redraw = [](long) {};
    }

    // Plays timed byte runs from a thread of its own, as a port would.
    void play(const std::vector<std::pair<std::int64_t, Bytes>>& script)
    {
        // Each step sets the fake clock before sending its bytes, so the backend sees the script's
        // time for them; `script` is captured by reference and outlives the thread because of the
        // join.
        std::thread port([&] {
            for (const auto& [ms, bytes] : script) {
                clock->set(ms);
                FakeMidiInBackend::send(*shared, bytes);
            }
        });
        port.join();
        // Queued callbacks run only after the thread has ended, so every event of the script is
        // handled, in order, before the test checks anything.
        runPosted();
    }
    void runPosted()
    {
        // The queue is swapped out under the lock and run outside it, so a callback can post again
        // without deadlock; that new work waits for the next runPosted.
        std::vector<std::function<void()>> now;
        {
            std::lock_guard lock(postedMutex);
            now.swap(posted);
        }
        for (auto& f : now)
            f();
    }

    FakeClock* clock = nullptr;
    RecordingMidiOut* out = nullptr;
    std::shared_ptr<FakeMidiInBackend::Shared> shared;
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
    std::vector<int> asked;
    std::vector<std::string> listed;
    // 1 picks the second port, "USB Keys MIDI 1" in the default list.
    std::optional<int> answer = 1;
    std::vector<std::string> shown;
};

TEST_F(MidiInputSessionTest, FirstUseAsksThenTheStoredPortOpensUnasked)
{
    ASSERT_TRUE(OpenMidiKeyboardInput());
    // Port 0 is a through port, so the preselection is 1.
    EXPECT_EQ(asked, (std::vector<int>{1})) << "the first port that is not a through port";
    EXPECT_EQ(shared->opened, "USB Keys MIDI 1");
    EXPECT_EQ(*readRegularFile(userDataFile(MidiPortIniName), SettingsFileSizeCap), "1,\"USB Keys MIDI 1\"\r\n");
    CloseMidiKeyboardInput();
    EXPECT_FALSE(MidiKeyboardInputOpen());
    EXPECT_EQ(shared->closes, 1);
    // Port numbers change between runs: the name decides.
    shared->ports = {"USB Keys MIDI 1", "Midi Through Port-0"};
    // Index 1 is now the through port, yet the stored name is opened, and no second question is
    // asked.
    ASSERT_TRUE(OpenMidiKeyboardInput());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(shared->opened, "USB Keys MIDI 1");
}

TEST_F(MidiInputSessionTest, NoPortOrAFailingOpenSaysSoAndOpensNothing)
{
    shared->ports.clear();
    shared->listMessage = "ALSA: cannot open the sequencer";
    answer.reset();
    // Only MsgNoMidiInDevice is shown, not the backend's list message, and no port file is
    // written.
    EXPECT_FALSE(OpenMidiKeyboardInput());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], messages().MsgNoMidiInDevice.toStdString());
    EXPECT_FALSE(isReadableRegularFile(userDataFile(MidiPortIniName)));

    shared->ports = {"USB Keys MIDI 1"};
    answer = 0;
    shared->failOpen = true;
    EXPECT_FALSE(OpenMidiKeyboardInput());
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(MidiKeyboardInputOpen());
}

TEST_F(MidiInputSessionTest, ChoosingAgainPreselectsTheRememberedPortAndAnEmptyListKeepsIt)
{
    ASSERT_TRUE(OpenMidiKeyboardInput());
    CloseMidiKeyboardInput();
    shared->ports = {"Other", "Midi Through Port-0", "USB Keys MIDI 1"};
    answer = 0;
    ChooseMidiInDevice();
    // Answering 0 picks "Other", and the remembered name becomes that choice.
    EXPECT_EQ(asked.back(), 2) << "found by name";
    EXPECT_EQ(midiInDeviceState().MidiInDeviceName, "Other");
    shared->ports.clear();
    answer = 0;
    ChooseMidiInDevice();
    // With no ports nothing is preselected, and the stored file still holds the previous choice.
    EXPECT_EQ(asked.back(), -1);
    EXPECT_EQ(*readRegularFile(userDataFile(MidiPortIniName), SettingsFileSizeCap), "0,\"Other\"\r\n");
    EXPECT_EQ(midiInDeviceState().MidiInDeviceName, "Other");
}

TEST(MidiInPreselection, RememberedNameIndexOrFirstThatIsNoThroughPort)
{
    const std::vector<std::string> ports = {"Midi Through Port-0", "A", "B"};
    // A remembered name wins. An unknown name, or an index of 256 or -1, falls back to the first
    // port that is not a through port; a list of only through ports gives 0, and an empty list
    // gives -1.
    EXPECT_EQ(PreselectMidiInPort(ports, "B", 1), 2);
    EXPECT_EQ(PreselectMidiInPort(ports, "gone", 1), 1);
    EXPECT_EQ(PreselectMidiInPort(ports, "", 256), 1);
    EXPECT_EQ(PreselectMidiInPort(ports, "", -1), 1);
    EXPECT_EQ(PreselectMidiInPort({"Midi Through Port-0"}, "", 256), 0);
    EXPECT_EQ(PreselectMidiInPort({}, "A", 0), -1);
}

TEST_F(MidiInputSessionTest, KeysAreEnteredAndEveryChannelMessageEchoed)
{
    ASSERT_TRUE(OpenMidiKeyboardInput());
    BeginMidiInput();
    const int at = liveEntryState().LiveCursor[0];
    play({
        {10000, {0x90, 60, 100}},
        {10050, {0x93, 64, 90}},
        {10060, {0xB0, 64, 127}},     // sustain pedal: echoed only
        {10070, {0xC0, 5}},           // program change: echoed only
        {10080, {0xE0, 0, 70}},       // pitch bend: echoed only
        {10090, {0xF8}},              // timing clock: neither
        {10100, {0xFE}},              // active sensing: neither
        {10110, {0xF0, 0x43, 0xF7}},  // sysex: neither
        {11000, {0x85, 60, 40}},      // note-off on another channel
        {11000, {0x93, 64, 0}},       // note-on with velocity 0
    });
    // Seven echoes: the two note-ons, the controller, the program change, the pitch bend and both
    // note-offs. Index 2 is the controller.
    EXPECT_EQ(out->packed().size(), 7u);
    EXPECT_EQ(out->packed()[2], packShortMessage(0xB0, 64, 127));
    const ScoreGrid& g = grid();
    // Keys 60 and 64, pressed 50 ms apart, form one chord: 60 is written as degree 1 on row 23 and
    // 64 as 4 on row 17. Held about a second, the chord is a quarter (code 12) and the cursor
    // moves 4 columns.
    EXPECT_EQ(g.get(at, 23, 0).音符头, 1);
    EXPECT_EQ(g.get(at, 17, 0).音符头, 4);
    EXPECT_EQ(g.get(at, 23, 0).增减时线, 12);
    EXPECT_EQ(liveEntryState().LiveCursor[0], at + 4);
}

TEST_F(MidiInputSessionTest, RunningStatusAndAPressReleasedOneMillisecondLaterStayInOrder)
{
    ASSERT_TRUE(OpenMidiKeyboardInput());
    BeginMidiInput();
    const int at = liveEntryState().LiveCursor[0];
    // The bytes without a status byte reuse 0x90 by running status, and velocity 0 releases the
    // key.
    play({{20000, {0x90, 62, 100}}, {20001, {62, 0}}, {21000, {64, 100}}, {22000, {64, 0}}});
    const ScoreGrid& g = grid();
    // 1 ms: shorter than 10 ms, a quarter, the cursor stays; the next key lands there.
    EXPECT_EQ(g.get(at, 23, 0).音符头, 4);
    EXPECT_EQ(g.get(at, 23, 0).增减时线, 12);
    EXPECT_EQ(liveEntryState().LiveCursor[0], at + 4);
    // All four messages are echoed, the running-status ones included.
    EXPECT_EQ(out->packed().size(), 4u);
}

}  // namespace
}  // namespace sonorel
