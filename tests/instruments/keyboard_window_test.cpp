// The keyboard window offscreen: texts and slider values after loading,
// mouse presses and key events on the real widgets, the controls during a
// replay, closing, and the files the window reads and writes.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <deque>
#include <fstream>

#include "keyboard_fixture.h"

#include "instruments/keyboard_entry.h"
#include "instruments/keyboard_keys_widget.h"
#include "instruments/keyboard_services.h"
#include "instruments/keyboard_window.h"
#include "instruments/live_entry_hooks.h"
#include "instruments/keyboard_player.h"
#include "model/keyboard_records.h"
#include "model/keyboard_window_hooks.h"
#include "model/recent_lists.h"
#include "model/settings.h"
#include "platform/current_midi_out.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "support/test_env.h"

namespace sonorel::test {
namespace {

// Each test gets a real, shown window on a fake clock starting at 5000 ms and a recording MIDI
// output. File dialogs are answered from `fileAnswers` in order.
struct KeyboardWindowTest : ::testing::Test {
    FakeClock* clock = nullptr;
    RecordingMidiOut* out = nullptr;
    std::unique_ptr<KeyboardWindow> window;
    std::deque<std::optional<std::string>> fileAnswers;

    void SetUp() override
    {
        startKeyboardModel();
        clock = &useFakeClock(5000);
        out = &useRecordingMidiOut();
        // Pops the next queued answer. An empty queue answers with no file, as a cancelled dialog
        // would.
        keyboardServices().chooseFile = [this](const KeyboardFileRequest&) {
            std::optional<std::string> a;
            if (!fileAnswers.empty()) {
                a = fileAnswers.front();
                fileAnswers.pop_front();
            }
            return a;
        };
        window = std::make_unique<KeyboardWindow>(nullptr, false);
        window->loadWindow();
        window->show();
        // Messages sent while loading and showing are cleared, so each test sees only what it
        // causes.
        out->clear();
    }
    void TearDown() override { window.reset(); }

    void clickKey(int key)
    {
        KeyboardKeysWidget& keys = window->keys();
        // White keys are clicked below the black ones that lie over them.
        QRect r = keys.keyRect(key);
        // Keys from index 29 up are clicked at their centre; lower keys are clicked near their
        // bottom edge.
        QPoint at = key >= 29 ? r.center() : QPoint(r.center().x(), r.bottom() - 5);
        QTest::mouseClick(&keys, Qt::LeftButton, {}, at);
    }
    // Runs the window's own scheduler tick by tick, then lets Qt handle any pending events once.
    void advance(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            clock->advance(1);
            window->scheduler().runDue();
        }
        QCoreApplication::processEvents();
    }
    std::string caption(const char* name) { return window->button(name)->text().toStdString(); }
};

TEST_F(KeyboardWindowTest, LoadsWithItsTextsAndSliderValues)
{
    EXPECT_EQ(window->windowTitle().toStdString(), "超级电子琴");
    EXPECT_EQ(caption("Command6"), "乐曲重奏");
    EXPECT_EQ(caption("Command7"), "伴奏关闭");
    EXPECT_EQ(window->label("Label1(11)")->text().toStdString(), "速度选择");
    struct Case {
        const char* slider;
        const char* valueLabel;
        int value;
    };
    // Each slider is paired with the label that shows its value; both should show the value
    // loaded.
    for (Case c : {Case{"HScroll0", "Label2(0)", 0}, Case{"HScroll3", "Label2(3)", 1}, Case{"HScroll4", "Label2(4)", 4},
                   Case{"HScroll5", "Label2(5)", 64}, Case{"HScroll11", "Label2(6)", 72},
                   Case{"HScroll6", "Label2(7)", 127}}) {
        EXPECT_EQ(window->slider(c.slider)->value(), c.value) << c.slider;
        EXPECT_EQ(window->label(c.valueLabel)->text().toInt(), c.value) << c.valueLabel;
    }
    EXPECT_EQ(window->menuItem("kbdzq(0)")->text().toStdString(), "空 白");
    EXPECT_FALSE(window->menuItem("ZHWXP")->isVisible());
    EXPECT_FALSE(window->button("Command2")->isVisible());
}

TEST_F(KeyboardWindowTest, MouseAndKeysPlayThroughTheWindow)
{
    clickKey(10);  // C4
    clickKey(29);  // the black F#2 over the white keys
    // As in the player tests, the first press ends note 0 before playing 60, and the second press
    // ends 60 before playing 42.
    EXPECT_EQ(out->packed(), (std::vector<std::uint32_t>{noteOff(0, 127), noteOn(60, 127), noteOff(60, 127),
                                                         noteOn(42, 127)}));
    EXPECT_FALSE(window->keys().isPressed(10));
    out->clear();
    QTest::keyPress(window.get(), Qt::Key_Comma);  // layout 1: comma is C4
    EXPECT_TRUE(window->keys().isLit(10));
    QTest::keyRelease(window.get(), Qt::Key_Comma);
    // The key release is handled after a timer, so the test waits several of its periods before
    // checking.
    QTest::qWait(KeyboardWindow::ReleaseWaitMs * 3);
    // A busy machine may hold the release timer back: give it up to two seconds.
    for (int waited = 0; window->keys().isLit(10) && waited < 2000; waited += 10)
        QTest::qWait(10);
    EXPECT_FALSE(window->keys().isLit(10));
    EXPECT_EQ(out->packed(), (std::vector<std::uint32_t>{noteOn(60, 127), noteOn(60, 0)}));
}

TEST_F(KeyboardWindowTest, AnUnmarkedAutoRepeatSoundsTheHeldKeyOnce)
{
    // Sends key events with chosen timestamps straight to the window, bypassing QTest's own
    // timestamps.
    auto send = [&](QEvent::Type type, unsigned long long stamp) {
        QKeyEvent e(type, Qt::Key_Comma, Qt::NoModifier, ",");
        e.setTimestamp(stamp);
        QApplication::sendEvent(window.get(), &e);
    };
    send(QEvent::KeyPress, 100);
    // Each release is followed by a press with the same timestamp and no auto-repeat flag. The
    // test expects this to be taken as auto-repeat, so the held key sounds only once.
    for (unsigned long long stamp : {760ull, 800ull, 840ull}) {  // release and press in pairs
        send(QEvent::KeyRelease, stamp);
        send(QEvent::KeyPress, stamp);
    }
    QTest::qWait(KeyboardWindow::ReleaseWaitMs * 3);
    EXPECT_EQ(out->packed(), (std::vector<std::uint32_t>{noteOn(60, 127)}));
    // A release with no press after it ends the note, which the test sees as note on 60 with
    // velocity 0.
    send(QEvent::KeyRelease, 900);
    QTest::qWait(KeyboardWindow::ReleaseWaitMs * 3);
    EXPECT_EQ(out->packed(), (std::vector<std::uint32_t>{noteOn(60, 127), noteOn(60, 0)}));
}

// Ctrl+N and Ctrl+S typed as the platform delivers them: the presses go to
// the menu, and so do their releases, whichever key is let go first. The
// new recording the shortcuts save holds no note.
TEST_F(KeyboardWindowTest, AMenuShortcutPlaysAndRecordsNothing)
{
    window->menuItem("FS0")->trigger();  // a key's release ends its note
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWindow* handle = window->windowHandle();
    // Types Ctrl plus a key through the platform window, letting go of either Ctrl or the key
    // first, then waits for the delayed release to be handled.
    auto type = [&](Qt::Key key, bool ctrlFirst) {
        QTest::keyPress(handle, key, Qt::ControlModifier);
        clock->advance(100);  // held a moment: a release recorded would not be at the recording's start
        if (ctrlFirst) {
            QTest::keyRelease(handle, Qt::Key_Control, Qt::NoModifier);
            QTest::keyRelease(handle, key, Qt::NoModifier);
        } else {
            QTest::keyRelease(handle, key, Qt::ControlModifier);
            QTest::keyRelease(handle, Qt::Key_Control, Qt::NoModifier);
        }
        QTest::qWait(KeyboardWindow::ReleaseWaitMs * 3);
    };
    auto notesSent = [&] {
        std::vector<std::uint32_t> notes = out->packed();
        // Keeps note offs and note ons (status 0x80 to 0x9F) and drops every other message.
        std::erase_if(notes, [](std::uint32_t m) { return (m & 0xE0) != 0x80; });
        return notes;
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    // N and S are keys of the layout: typed alone they play.
    for (Qt::Key key : {Qt::Key_N, Qt::Key_S}) {
        QTest::keyPress(handle, key);
        QTest::keyRelease(handle, key);
    }
    // Two keys pressed and released should give four note messages; the loop waits up to two
    // seconds for them.
    for (int waited = 0; notesSent().size() < 4 && waited < 2000; waited += 10)
        QTest::qWait(10);
    ASSERT_EQ(notesSent().size(), 4u);
    for (bool ctrlFirst : {false, true}) {
        SCOPED_TRACE(ctrlFirst ? "Ctrl let go first" : "the key let go first");
        const std::string file = homePath() + (ctrlFirst ? "/ctrl-first.pan" : "/key-first.pan");
        // Playing a key first makes the recording non-empty, so Ctrl+N clearing it can be seen.
        clickKey(10);
        ASSERT_GT(settings()[S::recordCountB], 0);
        out->clear();
        type(Qt::Key_N, ctrlFirst);
        EXPECT_EQ(settings()[S::recordCountB], 0);  // the shortcut started a new recording
        // Answers the save dialog that Ctrl+S opens while the piece has no name yet.
        fileAnswers = {file};
        type(Qt::Key_S, ctrlFirst);
        ASSERT_EQ(window->pianoFileName(), file);
        EXPECT_EQ(settings()[S::recordCountA], 0);
        EXPECT_EQ(settings()[S::recordCountB], 0);
        // The shortcuts must not have played anything, not even a note off.
        EXPECT_EQ(notesSent(), std::vector<std::uint32_t>{});
        // What was saved is a new recording as the menu items save it.
        const std::string empty = file + ".empty.pan";
        fileAnswers = {empty};
        window->menuItem("CXJL")->trigger();
        window->menuItem("GQCP")->trigger();
        ASSERT_EQ(window->pianoFileName(), empty);
        EXPECT_EQ(read(file), read(empty));
    }
    // A note still ends when Ctrl goes down while its key is held.
    out->clear();
    // Comma goes down, then Ctrl while comma is held; comma is released with Ctrl still down.
    QTest::keyPress(handle, Qt::Key_Comma);
    QTest::keyPress(handle, Qt::Key_Control);
    QTest::keyRelease(handle, Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyRelease(handle, Qt::Key_Control);
    for (int waited = 0; notesSent().size() < 2 && waited < 2000; waited += 10)
        QTest::qWait(10);
    EXPECT_EQ(notesSent(), (std::vector<std::uint32_t>{noteOn(60, 127), noteOn(60, 0)}));
}

TEST_F(KeyboardWindowTest, SlidersChangeTheSettingsAndSendWhatTheyEdit)
{
    window->slider("HScroll0")->setValue(40);
    window->slider("HScroll5")->setValue(10);
    // HScroll1 at 1 is expected to store an octave shift of 12 semitones.
    window->slider("HScroll1")->setValue(1);
    EXPECT_EQ(window->label("Label2(0)")->text(), "40");
    EXPECT_EQ(settings()[S::keyboardOctaveShift], 12);
    auto sent = out->packed();
    // Seventeen messages are expected: first the program change from HScroll0, and last the
    // controller from HScroll5 on channel 16.
    ASSERT_EQ(sent.size(), 17u);
    EXPECT_EQ(sent[0], packShortMessage(0xC1, 40));
    EXPECT_EQ(sent[16], packShortMessage(0xBF, 10, 10));
    // Drum mode: the program slider edits the drum note and sends nothing.
    out->clear();
    // Clicking the label switches the program slider to drum mode. The slider then shows the drum
    // note 47, and setting it stores the drum note while leaving the melody program at 40.
    QTest::mouseClick(window->label("Label1(0)"), Qt::LeftButton);
    EXPECT_EQ(window->label("Label1(0)")->text().toStdString(), "伴奏音色");
    EXPECT_EQ(window->slider("HScroll0")->value(), 47);
    window->slider("HScroll0")->setValue(38);
    EXPECT_EQ(settings()[S::accompanimentDrumNote], 38);
    EXPECT_EQ(settings()[S::melodyProgram], 40);
    EXPECT_TRUE(out->packed().empty());
}

TEST_F(KeyboardWindowTest, AReplayLocksTheControlsAndTheWindowStaysOpen)
{
    clickKey(10);
    clock->advance(400);
    clickKey(12);
    out->clear();
    // Starts the replay of the two clicks; while it runs, the button's caption changes and the
    // sliders, keys and menu items are disabled.
    window->button("Command6")->click();
    EXPECT_EQ(caption("Command6"), "重奏停止");
    EXPECT_FALSE(window->slider("HScroll0")->isEnabled());
    EXPECT_FALSE(window->keys().isEnabled());
    EXPECT_FALSE(window->menuItem("A1")->isEnabled());
    EXPECT_TRUE(window->button("Command9")->isEnabled());
    // The close button stays enabled, but closing is refused while a replay runs.
    window->button("Command9")->click();
    EXPECT_TRUE(window->isVisible());  // close refused
    // 3500 ms covers the 400 ms between the two notes and the 3 s ring-out. When the replay ends
    // by itself, the caption becomes "钢琴重奏" and the keys are enabled again.
    advance(3500);  // the notes, then the 3-s ring-out
    EXPECT_EQ(caption("Command6"), "钢琴重奏");
    EXPECT_TRUE(window->keys().isEnabled());
    auto sent = out->packed();
    // Messages whose status byte is 0x99, the drum channel, are dropped.
    std::erase_if(sent, [](std::uint32_t m) { return (m & 0xFF) == 0x99; });
    EXPECT_EQ(sent, (std::vector<std::uint32_t>{noteOn(60, 127), noteOff(60, 127), noteOn(64, 127)}));
    // A replay stopped part-way.
    window->button("Command6")->click();
    // A second click stops the replay part-way. Afterwards the caption is "乐曲重奏", not the one
    // shown after a replay that ran to its end.
    window->button("Command6")->click();
    EXPECT_EQ(caption("Command6"), "乐曲重奏");
    EXPECT_TRUE(window->slider("HScroll0")->isEnabled());
}

TEST_F(KeyboardWindowTest, ClosingResetsPanSilencesAndSavesTheSettingsUnlessAskedNotTo)
{
    window->slider("HScroll11")->setValue(100);
    window->close();
    auto sent = out->packed();
    ASSERT_GE(sent.size(), 16u);
    // Closing first sends controller 10 with value 64 on each of the 16 channels, then all notes
    // off on channel 1.
    for (int ch = 0; ch < 16; ++ch)
        EXPECT_EQ(sent[ch], packShortMessage(0xB0 + ch, 10, 64));
    EXPECT_EQ(sent[16], packShortMessage(0xB0, 123, 0));
    std::ifstream in(userDataFile("dzqj.ini"), std::ios::binary);
    std::string line;
    std::getline(in, line);
    // The saved settings line is expected to hold the tempo 100 set above.
    EXPECT_NE(line.find(",100,"), std::string::npos) << line;

    std::remove(userDataFile("dzqj.ini").c_str());
    window = std::make_unique<KeyboardWindow>(nullptr, false);
    window->loadWindow();
    // With the settings file removed, loading keeps the value already in memory.
    EXPECT_EQ(window->slider("HScroll11")->value(), 100);  // no file: the settings in memory stand
    // Unchecking BCSZ makes the next close leave no settings file behind.
    window->menuItem("BCSZ")->trigger();
    EXPECT_FALSE(window->menuItem("BCSZ")->isChecked());
    window->close();
    EXPECT_FALSE(isReadableRegularFile(userDataFile("dzqj.ini")));
}

TEST_F(KeyboardWindowTest, SaveOpenAndTheRecentListRoundTripAPerformance)
{
    // Queues a No for the next message box, which here answers the question about overwriting an
    // existing file.
    answerMessageBoxes({BoxAnswer::no});
    clickKey(10);
    clock->advance(300);
    clickKey(14);
    const std::string first = homePath() + "/first.pan", second = homePath() + "/second.pan";
    fileAnswers = {first};
    // Saving with no file name yet falls back to save as, and the saved name becomes the recent
    // list's first entry.
    window->button("Command1")->click();  // no name yet: save as
    EXPECT_EQ(window->pianoFileName(), first);
    EXPECT_EQ(window->menuItem("kbdzq(0)")->text().toStdString(), first);
    const std::string saved = [&] {
        std::ifstream in(first, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    EXPECT_EQ(saved.substr(0, 26), "0,0,0,0,0,0,0,0,0,0,0,0\r\n6");

    // Save as onto an existing file, answered No: the old name stays for Save.
    ASSERT_TRUE(writeFileAtomically(second, "keep"));
    fileAnswers = {second};
    window->menuItem("CXWJDZQ")->trigger();
    EXPECT_EQ(window->pianoFileName(), first);
    // Save still writes to the first file, so the second keeps its text "keep".
    window->menuItem("GQCP")->trigger();
    std::ifstream keep(second);
    std::string kept;
    keep >> kept;
    EXPECT_EQ(kept, "keep");

    // A new recording, then the recent list brings the performance back.
    window->menuItem("CXJL")->trigger();
    EXPECT_EQ(settings()[S::recordCountB], 0);
    // Choosing the recent entry reloads the saved performance: two presses and their three
    // messages.
    window->menuItem("kbdzq(0)")->trigger();
    EXPECT_EQ(settings()[S::recordCountB], 3);
    out->clear();
    window->button("Command6")->click();
    advance(4000);
    auto sent = out->packed();
    std::erase_if(sent, [](std::uint32_t m) { return (m & 0xFF) == 0x99; });
    // The replay, then (the drum still beating) the time-out ends the last note.
    ASSERT_GE(sent.size(), 3u);
    sent.resize(3);
    EXPECT_EQ(sent, (std::vector<std::uint32_t>{noteOn(60, 127), noteOff(60, 127), noteOn(67, 127)}));

    // A file that fails to open says why and keeps what is in memory.
    auto& boxes = answerMessageBoxes();
    boxes.asked.clear();
    fileAnswers = {second};
    // Opening the "keep" file fails. One message box is expected, naming the file, and the three
    // recorded messages stay in memory.
    window->button("Command4")->click();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_NE(boxes.asked[0].text.find("second.pan"), std::string::npos);
    EXPECT_EQ(settings()[S::recordCountB], 3);
}

TEST_F(KeyboardWindowTest, LoadingStartsTheNoteEntryAndTheTempoSliderFollowsIt)
{
    // The first window is destroyed before the hook is set, so the new window's load calls it
    // exactly once.
    window.reset();
    int begun = 0;
    liveEntryHooks().beginJianpuInput = [&] {
        ++begun;
        settings()[S::keyboardTempo] = 96;  // the score's tempo
    };
    window = std::make_unique<KeyboardWindow>(nullptr, false);
    window->loadWindow();
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(window->slider("HScroll11")->value(), 96);
    EXPECT_EQ(window->label("Label2(6)")->text(), "96");
    // The tempo 96 stored by the hook gives 60000 / 96 = 625 ms per beat.
    EXPECT_EQ(window->player().beatIntervalMs(), 625);
}

TEST_F(KeyboardWindowTest, AssignmentByClickAndKeyThenSavedAsLayoutFour)
{
    window->menuItem("ZDYJP")->trigger();
    EXPECT_TRUE(window->menuItem("ZDYJP")->isChecked());
    // In assignment mode the clicked key stays down until a code is typed for it.
    clickKey(20);
    EXPECT_TRUE(window->keys().isPressed(20));  // the chosen key stays down
    QTest::keyClick(window.get(), Qt::Key_K);
    // Key K's code 75 is stored on key 20, and nothing sounds while assigning.
    EXPECT_EQ(settings()[S::keyCodes + 20], 75);
    EXPECT_TRUE(out->packed().empty());
    // Saves the layout as the file zdy4 in the user data folder.
    window->menuItem("zdycp")->trigger();
    EXPECT_TRUE(isReadableRegularFile(userDataFile("zdy4")));
    window->menuItem("ZDYJP")->trigger();
    EXPECT_FALSE(window->keys().isPressed(20));
    QTest::keyClick(window.get(), Qt::Key_K);
    // With assignment mode left, K plays key 20's note 77.
    EXPECT_EQ(out->packed().front(), noteOn(77, 127));
}

}  // namespace
}  // namespace sonorel::test

namespace sonorel::test {
namespace {

// Drives the keyboard through the window hooks alone, with no window shown, while live input is
// on.
TEST(HiddenKeyboard, PlaysAndHandsOnWithNoWindowShownThenUnloads)
{
    startKeyboardModel();
    RecordingMidiOut& out = useRecordingMidiOut();
    settings()[S::liveKeyboardInput] = 1;
    std::vector<int> states;
    liveEntryHooks().jianpuNoteEvent = [&](std::int64_t, int, int, int state) { states.push_back(state); };
    // The hooks are installed with no parent; loadHidden then creates a keyboard that is never
    // shown.
    InstallKeyboardWindowHooks(nullptr);
    keyboardWindowHooks().loadHidden();
    ASSERT_NE(hiddenKeyboard(), nullptr);
    EXPECT_FALSE(hiddenKeyboard()->isVisible());
    out.clear();
    keyboardWindowHooks().keyDown(188, 0);  // layout 1: comma is C4
    keyboardWindowHooks().keyUp(188, 0);
    EXPECT_EQ(out.packed(), (std::vector<std::uint32_t>{noteOn(60, 127), noteOn(60, 0)}));
    // The press and release reach the numbered-entry hook with states 1 and -1.
    EXPECT_EQ(states, (std::vector<int>{1, -1}));
    keyboardWindowHooks().unload();
    // Unloading removes the hidden keyboard and turns live keyboard input back off.
    EXPECT_EQ(hiddenKeyboard(), nullptr);
    EXPECT_EQ(settings()[S::liveKeyboardInput], 0);
}

}  // namespace
}  // namespace sonorel::test
