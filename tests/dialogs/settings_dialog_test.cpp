// The settings-and-information dialog driven offscreen as a user would:
// voice rows, instrument lists with their previews, the drum-map editor,
// the metre sliders, the bar chooser with its sections, opening and closing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/drum_editor.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/settings_dialog_hooks.h"
#include "model/midi_output.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/view_hooks.h"
#include "platform/recording_midi_out.h"
#include "platform/short_message.h"
#include "support/test_env.h"
#include "uitext/settings_texts.h"

namespace sonorel {
namespace {

// Looks for the messages of run as one unbroken stretch of sent, in the same order; an empty run
// always counts as found.
bool containsRun(const std::vector<std::uint32_t>& sent, const std::vector<std::uint32_t>& run)
{
    return std::search(sent.begin(), sent.end(), run.begin(), run.end()) != sent.end();
}

// Program changes and notes among the messages (the silencing controllers left out).
std::vector<std::uint32_t> notesAndPrograms(const std::vector<std::uint32_t>& sent)
{
    // Filters on the high nibble only, so a note-on or program change on any channel is kept: 0x99
    // and 0xC1 both pass, while controllers (0xB0 to 0xBF) are dropped.
    std::vector<std::uint32_t> out;
    for (std::uint32_t m : sent)
        if ((m & 0xF0) == 0x90 || (m & 0xF0) == 0xC0)
            out.push_back(m);
    return out;
}

class SettingsDialogTest : public ::testing::Test {
protected:
    // With four voices per system only rows 0 to 3 are enabled, and the bar counter of 6 becomes
    // the bar chooser's maximum, as the first test checks.
    void SetUp() override
    {
        out = &test::startDialogModel();
        settings()[S::voicesPerSystem] = 4;
        settings()[S::measureCounter] = 6;
    }

    SettingsDialog& open()
    {
        // OpenSettingsDialog shows the dialog and LoadedSettingsDialog returns it; the pointer is
        // kept for the test body.
        OpenSettingsDialog();
        dialog = LoadedSettingsDialog();
        return *dialog;
    }

    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Scrolling first puts the item inside the viewport, so its visual rectangle is a real
    // on-screen point and the click reaches the dialog's own click handling, as a user's would.
    void chooseItem(QListWidget* list, int row)
    {
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    RecordingMidiOut* out = nullptr;
    SettingsDialog* dialog = nullptr;
};

TEST_F(SettingsDialogTest, OpeningLoadsRecordZeroAndSelectsVoiceZero)
{
    // 150 is set only to prove that opening overwrites the live tempo from record 0.
    settings()[S::tempo] = 150;  // record 0 holds 100
    settings()[S::selectedVoice] = 3;
    SettingsDialog& d = open();
    EXPECT_EQ(settings()[S::tempo], 100);
    EXPECT_EQ(d.VScroll3->value(), 100);
    EXPECT_EQ(d.Label11->text(), "100");
    EXPECT_EQ(settings()[S::selectedVoice], 0);
    EXPECT_TRUE(d.SSOption1[0]->isChecked());
    for (int v = 0; v < 16; ++v) {
        EXPECT_EQ(d.SSPanel1[v]->isEnabled(), v < 4) << v;
        EXPECT_EQ(d.VScroll8[v]->isEnabled(), v < 4) << v;
    }
    EXPECT_EQ(d.HScroll1->maximum(), 6);
}

TEST_F(SettingsDialogTest, ChoosingAMelodicInstrumentSoundsItsPreview)
{
    SettingsDialog& d = open();
    click(d.SSOption1[1]);
    // Cleared after the voice click so that only the preview sent by the list choice is compared.
    out->clear();
    chooseItem(d.List1, 40);
    EXPECT_EQ(settings().voiceProgram(1), 40);
    EXPECT_EQ(d.SSPanel2[1]->text(), "40-小提琴");
    // Program change on channel 1 for voice 1, then a note-on of key 60 at velocity 110.
    EXPECT_EQ(notesAndPrograms(out->packed()),
              (std::vector<std::uint32_t>{packShortMessage(0xC1, 40), packShortMessage(0x91, 60, 110)}));
}

TEST_F(SettingsDialogTest, TheFillSoundsNoMelodicPreviewButAPercussionOne)
{
    SettingsDialog& d = open();
    settings().voiceProgram(0) = 33;
    out->clear();
    // Re-running the fill with a melodic program must select row 33 without sounding anything.
    d.初始化OPENDLG();
    EXPECT_TRUE(notesAndPrograms(out->packed()).empty());
    EXPECT_EQ(d.List1->currentRow(), 33);

    settings().voicePercussion(0) = 1;
    settings().voiceProgram(0) = 38;
    out->clear();
    d.初始化OPENDLG();
    // A percussion voice is previewed on channel 9 with the key itself as both program and note;
    // containsRun lets other messages surround the pair.
    EXPECT_TRUE(containsRun(out->packed(), {packShortMessage(0xC9, 38), packShortMessage(0x99, 38, 110)}));
}

TEST_F(SettingsDialogTest, PercussionButtonTogglesTheVoiceAndItsCaptions)
{
    SettingsDialog& d = open();
    // Style 1 is set beforehand so that the caption below shows that switching to percussion
    // resets the style to 0.
    settings().voiceStyle(2) = 1;
    click(d.SSPanel1[2]);
    EXPECT_EQ(settings().voicePercussion(2), 1);
    // A voice switched to percussion starts at key 35, the first row of the drum list; switching
    // back gives program 0.
    EXPECT_EQ(settings().voiceProgram(2), 35);
    EXPECT_EQ(d.SSPanel1[2]->text(), "打击乐器");
    EXPECT_EQ(d.SSPanel3[2]->text(), "演奏方式0");
    EXPECT_EQ(d.SSPanel2[2]->text(), "35-Acoustic Bass Drum  低音合成鼓");
    click(d.SSPanel1[2]);
    EXPECT_EQ(settings().voicePercussion(2), 0);
    EXPECT_EQ(settings().voiceProgram(2), 0);
    EXPECT_EQ(d.SSPanel1[2]->text(), "普通乐器");
    EXPECT_EQ(d.SSPanel2[2]->text(), "0-大钢琴");
    click(d.SSPanel3[2]);
    EXPECT_EQ(d.SSPanel3[2]->text(), "演奏方式1");
    EXPECT_EQ(settings().voiceStyle(2), 1);
}

TEST_F(SettingsDialogTest, TheListsFollowTheSelectedVoice)
{
    SettingsDialog& d = open();
    // The lists follow only the selected voice: changing another voice's kind leaves them as they
    // are, and selecting a voice shows that voice's list.
    click(d.SSPanel1[0]);  // the selected voice becomes percussion
    EXPECT_FALSE(d.List1->isEnabled());
    EXPECT_TRUE(d.List2->isEnabled());
    EXPECT_TRUE(d.Picture1->isVisible());
    click(d.SSPanel1[2]);  // another voice: the lists stay on percussion
    EXPECT_FALSE(d.List1->isEnabled());
    EXPECT_TRUE(d.List2->isEnabled());
    click(d.SSOption1[1]);
    EXPECT_TRUE(d.List1->isEnabled());
    EXPECT_FALSE(d.List2->isEnabled());
    EXPECT_FALSE(d.Picture1->isVisible());
    click(d.SSPanel1[3]);  // making another voice percussion keeps the melodic list
    EXPECT_TRUE(d.List1->isEnabled());
    click(d.SSOption1[0]);
    click(d.SSPanel1[0]);
    EXPECT_TRUE(d.List1->isEnabled());
    EXPECT_FALSE(d.Picture1->isVisible());
}

TEST_F(SettingsDialogTest, TheDrumArrowSelectsOnlyMappedRows)
{
    SettingsDialog& d = open();
    click(d.SSPanel1[0]);
    ScoreTables& t = tables();
    // Row 20 maps to nothing (0) and row 21 to a key outside the drum list (35 to 81), so neither
    // may move the list selection or send a preview.
    t.drumMap.at(0, 20) = 0;
    t.drumMap.at(0, 21) = 90;  // not a percussion key
    t.drumMap.at(0, 25) = 42;
    const int rowBefore = d.List2->currentRow();
    for (int row : {20, 21}) {
        out->clear();
        d.VScroll7->setValue(row);
        EXPECT_TRUE(notesAndPrograms(out->packed()).empty()) << row;
        EXPECT_EQ(d.List2->currentRow(), rowBefore) << row;
    }
    // Label17 is the arrow beside the rows; moving to row 25 must place it lower.
    const int arrowAt21 = d.Label17->y();
    d.VScroll7->setValue(25);
    EXPECT_GT(d.Label17->y(), arrowAt21);
    // Drum list row 0 is key 35, so key 42 sits at row 42 - 35 = 7.
    EXPECT_EQ(d.List2->currentRow(), 42 - 35);
    EXPECT_EQ(notesAndPrograms(out->packed()),
              (std::vector<std::uint32_t>{packShortMessage(0xC9, 42), packShortMessage(0x99, 42, 110)}));
    // Moving the arrow only reads the map; the stored key is left unchanged.
    EXPECT_EQ(t.drumMap.at(0, 25), 42);
}

TEST_F(SettingsDialogTest, APercussionChoiceIsStoredAtTheArrowRowOfTheSelectedVoice)
{
    SettingsDialog& d = open();
    click(d.SSOption1[1]);
    click(d.SSPanel1[1]);
    d.VScroll7->setValue(18);
    // The whole byte table is compared so that exactly one byte may change.
    const auto before = tables().drumMap.bytes();
    chooseItem(d.List2, 3);
    EXPECT_EQ(settings().voiceProgram(1), 38);
    auto expected = before;
    // The expected index is (18 + 3) * 21 + 1 = 442, for arrow value 18 and voice 1; drum list row
    // 3 is key 38.
    expected[static_cast<std::size_t>((18 + 3) * 21 + 1)] = 38;
    EXPECT_EQ(tables().drumMap.bytes(), expected);
}

TEST_F(SettingsDialogTest, GroupingBoxesKeepOneTicked)
{
    SettingsDialog& d = open();
    // Check3 stores grouping 3 and Check1 grouping 2; ticking one clears the others, and unticking
    // the ticked box leaves 0.
    click(d.Check3[1]);
    EXPECT_EQ(settings().voiceGrouping(1), 3);
    click(d.Check1[1]);
    EXPECT_TRUE(d.Check1[1]->isChecked());
    EXPECT_FALSE(d.Check3[1]->isChecked());
    EXPECT_FALSE(d.Check2[1]->isChecked());
    EXPECT_EQ(settings().voiceGrouping(1), 2);
    click(d.Check1[1]);
    EXPECT_EQ(settings().voiceGrouping(1), 0);
    click(d.Check4);
    // The header flag is the inverse of the box: ticked stores 0, unticked stores 1.
    EXPECT_EQ(scoreHeader().groupBarLinesJoined, d.Check4->isChecked() ? 0 : 1);
    click(d.Check4);
    EXPECT_EQ(scoreHeader().groupBarLinesJoined, d.Check4->isChecked() ? 0 : 1);
}

TEST_F(SettingsDialogTest, SectionsStoredAndVisitedWithTheChooser)
{
    SettingsDialog& d = open();
    // Tempo 120 and beat setting 3 are stored into record 0 at bar 0 by 生效.
    d.VScroll3->setValue(120);
    d.VScroll6->setValue(3);
    click(d.Command3);  // 生效 at bar 0
    d.HScroll1->setValue(3);
    EXPECT_EQ(d.Command4->text(), "3");
    // Moving the chooser to a bar without a section loads nothing, so the live tempo stays 120.
    EXPECT_EQ(settings()[S::tempo], 120) << "a bar without a section keeps the live values";
    d.VScroll3->setValue(80);
    click(d.Command3);  // 生效 at bar 3
    ASSERT_EQ(tables().sections[3].inUse(), 1);
    EXPECT_EQ(tables().sections[3].tempo(), 80);

    // From bar 5, 向左 jumps to the nearest stored section on the left (bar 3) and loads its tempo
    // 80, then to bar 0 and tempo 120.
    d.HScroll1->setValue(5);
    click(d.Command6_0);  // 向左
    EXPECT_EQ(d.HScroll1->value(), 3);
    EXPECT_EQ(d.VScroll3->value(), 80);
    click(d.Command6_0);
    EXPECT_EQ(d.HScroll1->value(), 0);
    EXPECT_EQ(d.VScroll3->value(), 120);
    // Label10 shows the 3 stored with record 0 at bar 0.
    EXPECT_EQ(d.Label10->text(), "3");
    click(d.Command7);  // 向右
    EXPECT_EQ(d.HScroll1->value(), 3);
    EXPECT_EQ(settings()[S::tempo], 80);
    // With no stored section right of bar 3, 向右 leaves both the chooser and the live values alone.
    click(d.Command7);  // nothing further right
    EXPECT_EQ(d.HScroll1->value(), 3);
    EXPECT_EQ(settings()[S::tempo], 80);

    // Clearing marks the record unused but leaves its values in place, then returns the chooser to
    // bar 0 and loads record 0.
    click(d.Command5);  // 清除 at bar 3
    EXPECT_EQ(tables().sections[3].inUse(), 0);
    EXPECT_EQ(tables().sections[3].tempo(), 80);
    EXPECT_EQ(d.HScroll1->value(), 0);
    EXPECT_EQ(settings()[S::tempo], 120);
    click(d.Command5);  // record 0 cannot be deleted
    EXPECT_EQ(tables().sections[0].inUse(), 1);
}

TEST_F(SettingsDialogTest, FewerBeatsDisableTheirSlidersButKeepTheValues)
{
    SettingsDialog& d = open();
    // Beat slider 3 is the fourth beat; three beats disable it without losing 77, and 生效 still
    // stores 77.
    d.VScroll1[3]->setValue(77);
    d.VScroll6->setValue(3);
    EXPECT_FALSE(d.VScroll1[3]->isEnabled());
    EXPECT_TRUE(d.VScroll1[2]->isEnabled());
    EXPECT_EQ(settings().scoreBeatVelocity(3), 77);
    click(d.Command3);
    EXPECT_EQ(tables().sections[0].beatVelocity(3), 77);
}

TEST_F(SettingsDialogTest, LoadingASectionLeavesTheGroupingBoxes)
{
    SettingsDialog& d = open();
    d.HScroll1->setValue(2);
    click(d.Command3);
    d.HScroll1->setValue(4);
    // The grouping box is ticked while on bar 4, then the sections at bars 0 and 2 are loaded; the
    // tick must survive both loads.
    click(d.Check3[0]);
    d.HScroll1->setValue(2);
    click(d.Command6_0);
    click(d.Command7);
    EXPECT_EQ(d.HScroll1->value(), 2);
    EXPECT_TRUE(d.Check3[0]->isChecked());
}

TEST_F(SettingsDialogTest, ValuesOutsideTheSlidersAreShownAndKeptInRange)
{
    // Each stored value lies outside its slider's range, so opening must clamp it: tempo 700 to
    // 600, beat unit 0 to 1, octave shift -9 to -3, volume 500 to 120.
    SectionRecord& r = tables().sections[0];
    r.tempo() = 700;
    r.beatUnit() = 0;
    r.octaveShift() = -9;
    r.voiceVolume(2) = 500;
    r.voiceProgram(1) = 200;
    SettingsDialog& d = open();
    EXPECT_EQ(d.VScroll3->value(), 600);
    EXPECT_EQ(settings()[S::tempo], 600);
    EXPECT_EQ(d.Label11->text(), "600");
    EXPECT_EQ(settings()[S::beatUnit], 1);
    EXPECT_EQ(settings()[S::octaveShift], -3);
    EXPECT_EQ(settings().voiceVolume(2), 120);
    // Program 200 has no list row, so its caption is empty and no row is selected, yet the stored
    // program stays 200.
    EXPECT_EQ(d.SSPanel2[1]->text(), "");
    click(d.SSOption1[1]);
    EXPECT_EQ(d.List1->currentRow(), -1);
    EXPECT_EQ(settings().voiceProgram(1), 200) << "a program outside the list is kept";
}

TEST_F(SettingsDialogTest, TheChooserStopsAtTheLastRecord)
{
    // The chooser's maximum is capped at 5000 whatever the bar counter says.
    settings()[S::measureCounter] = 6000;
    SettingsDialog& d = open();
    EXPECT_EQ(d.HScroll1->maximum(), 5000);
}

struct CloseWatch {
    // opensAtAssign records the output's open count when channels are assigned, so tests can check
    // the order of reopen and assignment.
    int mainShown = 0, redraws = 0, wizards = 0, assigned = 0, opensAtAssign = -1;
};

CloseWatch& watchClose(RecordingMidiOut* out, bool wizardWaiting)
{
    // Static so that the capture-free hook lambdas can reach it; each call resets the counts and
    // reinstalls every hook.
    static CloseWatch w;
    w = CloseWatch{};
    SettingsDialogHooks& h = settingsDialogHooks();
    h.showMainWindow = [] { ++w.mainShown; };
    h.wizardWaiting = [wizardWaiting] { return wizardWaiting; };
    h.showWizard = [] { ++w.wizards; };
    viewHooks().redrawScore = [] { ++w.redraws; };
    // Replaces the real channel assignment with a counter that returns 0.
    midiOutputServices().AssignChannelsAndPrograms = [out](int) {
        ++w.assigned;
        w.opensAtAssign = out->openCount();
        return 0;
    };
    return w;
}

TEST_F(SettingsDialogTest, ClosingStoresRecordZeroOnlyAtBarZeroWithNothingStored)
{
    struct Case {
        const char* what;
        int bar;
        bool storeFirst;
        int recordZeroTempo;
    } cases[] = {
        {"untouched chooser", 0, false, 130},
        {"chooser at another bar", 2, false, 100},
        {"after 生效 elsewhere", 0, true, 100},
    };
    for (const Case& c : cases) {
        // SetUp is called again so that each case starts from a fresh model and a record 0 tempo
        // of 100.
        SetUp();
        SettingsDialog& d = open();
        // 生效 at bar 3 and a return to bar 0 before setting the bar under test give the third case.
        if (c.storeFirst) {
            d.HScroll1->setValue(3);
            click(d.Command3);
            d.HScroll1->setValue(0);
        }
        d.HScroll1->setValue(c.bar);
        d.VScroll3->setValue(130);
        watchClose(out, false);
        click(d.Command1);
        // Only the untouched chooser at bar 0 writes the live tempo 130 into record 0; the other
        // two cases leave 100.
        EXPECT_EQ(tables().sections[0].tempo(), c.recordZeroTempo) << c.what;
        EXPECT_EQ(tables().sections[0].inUse(), 1) << c.what;
    }
}

TEST_F(SettingsDialogTest, ClosingBringsBackTheMainWindowAndSendsProgramsAfterTheSilence)
{
    SettingsDialog& d = open();
    CloseWatch& w = watchClose(out, false);
    const int opens = out->openCount();
    d.close();
    // Closing reopens the MIDI output exactly once.
    EXPECT_EQ(out->openCount(), opens + 1);
    EXPECT_EQ(w.assigned, 1);
    EXPECT_EQ(w.opensAtAssign, opens + 1) << "programs go out after the reopen";
    EXPECT_EQ(w.mainShown, 1);
    EXPECT_EQ(w.redraws, 1);
    EXPECT_EQ(w.wizards, 0);
    EXPECT_FALSE(d.isVisible());
    // Flushes any pending deleteLater so that a deleted dialog would show up as a changed pointer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LoadedSettingsDialog(), &d) << "kept loaded, hidden";
}

TEST_F(SettingsDialogTest, ClosingReturnsToTheWizardThatOpenedIt)
{
    SettingsDialog& d = open();
    CloseWatch& w = watchClose(out, true);
    click(d.Command1);
    EXPECT_EQ(w.wizards, 1);
}

TEST_F(SettingsDialogTest, WithOptimisedMemoryClosingUnloadsAndTheNextOpeningReloadsRecordZero)
{
    // With memory optimisation on, closing unloads the dialog after writing its live values into
    // record 0.
    settings()[S::optimiseMemory] = 1;
    SettingsDialog& d = open();
    d.VScroll3->setValue(140);
    watchClose(out, false);
    d.close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LoadedSettingsDialog(), nullptr);
    EXPECT_EQ(tables().sections[0].tempo(), 140);
    // 60 is set so that reopening has to overwrite it from record 0's 140.
    settings()[S::tempo] = 60;
    SettingsDialog& again = open();
    EXPECT_EQ(settings()[S::tempo], 140);
    EXPECT_EQ(again.VScroll3->value(), 140);
}

TEST_F(SettingsDialogTest, UnloadingWhileTheProgramEndsNeitherReopensTheOutputNorShowsTheMainWindow)
{
    open();
    CloseWatch& w = watchClose(out, false);
    const int opens = out->openCount();
    // Unloading without closing still assigns channels once, but neither reopens the output nor
    // shows the main window.
    UnloadSettingsDialog();
    EXPECT_EQ(LoadedSettingsDialog(), nullptr);
    EXPECT_EQ(out->openCount(), opens);
    EXPECT_EQ(w.mainShown, 0);
    EXPECT_EQ(w.assigned, 1);
}

TEST_F(SettingsDialogTest, TextsAndInstrumentLists)
{
    SettingsDialog& d = open();
    EXPECT_EQ(d.windowTitle(), "设   置  与  信  息");
    const std::pair<const char*, const char*> texts[] = {
        {"Check4", "同音组小节线不相连"}, {"Command7", "向右"}, {"Command6_0", "向左"},
        {"Command5", "清除"}, {"Command3", "生效"}, {"Command2", "消除余音"},
        {"Command1", "返回主系统"}, {"SSOption1_0", "声部 0"}, {"SSOption1_15", "声部 15"},
        {"SSPanel4_3", "声    部    设     置"}, {"SSPanel4_2", "作 用 到 小 节"},
        {"SSPanel4_1", "声 部 音 量"}, {"SSPanel4_0", "节 拍 强 度"}, {"Label18_0", "乐器分组一"},
        {"Label16_1", "钢琴类连谱"}, {"Label20_1", "乐器分组二"}, {"Label5", "节拍"},
        {"Label3", "高度"}, {"Label2", "音量"}, {"Label1", "速度"}, {"SSPanel3_7", "演奏方式0"},
    };
    for (const auto& [name, text] : texts) {
        // Widgets are found by object name; only buttons and labels give text, so any other widget
        // type would read as empty and fail.
        QWidget* w = d.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        QString shown;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            shown = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            shown = l->text();
        EXPECT_EQ(shown, QString::fromUtf8(text)) << name;
    }
    // 128 melodic programs and 47 drum keys, 35 to 81.
    ASSERT_EQ(d.List1->count(), 128);
    ASSERT_EQ(d.List2->count(), 47);
    const std::tuple<QListWidget*, int, const char*> items[] = {
        {d.List1, 0, "0-大钢琴"},
        {d.List1, 127, "127-枪声"},
        {d.List1, 90, "合成音色 3"},
        {d.List2, 0, "35-Acoustic Bass Drum  低音合成鼓"},
        {d.List2, 4, "39-Hand Clap 拍手声 "},
        {d.List2, 14, "49-Crash Cymbal 1单面钹1"},
        {d.List2, 46, "81-Open Triangle 空心三角铁"},
    };
    for (const auto& [list, row, text] : items)
        EXPECT_EQ(list->item(row)->text(), QString::fromUtf8(text)) << row;
}

TEST_F(SettingsDialogTest, ASectionSurvivesSavingAndReopening)
{
    // With five bars, bar 3 can be chosen and stored.
    settings()[S::measureCounter] = 5;
    SettingsDialog& d = open();
    d.HScroll1->setValue(3);
    d.VScroll3->setValue(80);
    click(d.Command3);
    // The chooser goes back to bar 0 after a 生效, so closing does not overwrite record 0 and its
    // tempo stays 100.
    d.HScroll1->setValue(0);
    d.close();
    const std::string path = test::homePath() + "/sections.mjp";
    ASSERT_TRUE(SaveScoreFile(path));
    // Every section is reset to the default record, so only loading the file can bring bar 3 back.
    tables().sections.fill(SectionRecord{});
    ASSERT_TRUE(LoadScoreFile(path));
    EXPECT_EQ(tables().sections[3].inUse(), 1);
    EXPECT_EQ(tables().sections[3].tempo(), 80);
    EXPECT_EQ(tables().sections[0].tempo(), 100);
}

TEST_F(SettingsDialogTest, NothingIsCutOff)
{
    // All 16 voice rows are enabled, so every row's controls are laid out and checked.
    settings()[S::voicesPerSystem] = 16;
    SettingsDialog& d = open();
    click(d.SSOption1[5]);
    chooseItem(d.List1, 7);  // a long name
    test::saveScreenshot(&d, "settings_dialog_melodic.png");
    EXPECT_EQ(test::cutOffControls(&d), "");
    click(d.SSPanel1[5]);
    // Mapping key 38 at row 23 for voice 5 makes the arrow move select a drum list row, so the
    // percussion layout is checked with a real selection.
    tables().drumMap.at(5, 23) = 38;
    d.VScroll7->setValue(23);
    test::saveScreenshot(&d, "settings_dialog_percussion.png");
    EXPECT_EQ(test::cutOffControls(&d), "");
}

}  // namespace
}  // namespace sonorel
