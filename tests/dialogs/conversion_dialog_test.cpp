// "简谱转换设置": the panels cycle their settings within range (also from a
// damaged settings file), the choices come back when the dialog opens again,
// the start applies the voice count only when the user agrees, a key chosen
// in the dialog holds for the entry, and quick background clicks open the
// help.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/conversion_dialog.h"
#include "dialogs/conversion_settings.h"
#include "dialogs/key_select_dialog.h"
#include "midiin/midi_keyboard_entry.h"
#include "model/live_entry_state.h"
#include "model/process_state.h"
#include "model/score_cell.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

class ConversionDialogTest : public ::testing::Test {
protected:
    void SetUp() override { test::startDialogModel(); }
    void TearDown() override
    {
        if (ConversionDialog* d = conversionDialog())
            delete d;
    }
    // A fresh dialog, as the keyboard opens it; `closedWith` gets the result.
    ConversionDialog* open()
    {
        ConversionDialog* d = ShowConversionDialog([this](bool started) { closedWith.push_back(started); });
        return d;
    }
    std::vector<bool> closedWith;
};

std::string text(QPushButton* b)
{
    return b->text().toStdString();
}

// The conversion dialog has three panel buttons: SSPanel5 sets the voice count, SSPanel2 sets the
// target voice and SSPanel8 sets the spacing. Each click moves a panel's setting one step and
// wraps at the end of its range.
TEST_F(ConversionDialogTest, PanelsCycleTheirSettingsWithinRange)
{
    // A table row names the settings field that a panel edits and the value written to it before
    // the dialog is built. It also gives the voice count the target voice depends on, and the
    // caption expected after each successive click.
    struct Case {
        const char* what;
        int field;
        float start;
        float voiceCount;  // convVoiceCount before the clicks
        const char* panel;
        std::vector<std::string> captions;  // after each click
        float end;                          // the field after the last click
    };
    // The voice-count index steps through counts 1, 2, 4, 8 and 16, so five clicks from index 0
    // come back to "声部数目 1" and index 0. Index -7 lands on "声部数目 16" (index 4), and index 9 lands
    // on index 0. The target voice is stored from 0. With a count of 4, four clicks return to 0.
    // With a count of 0 or 40 the caption stays "第几声部 1". Spacing 7 goes to 8 and then wraps to 1.
    // Spacing -3 lands on 6.
    const Case cases[] = {
        {"voice counts", S::convVoiceCountIndex, 0, 1, "SSPanel5",
         {"声部数目 2", "声部数目 4", "声部数目 8", "声部数目 16", "声部数目 1"}, 0},
        {"damaged negative index", S::convVoiceCountIndex, -7, 1, "SSPanel5", {"声部数目 16"}, 4},
        {"index past the end", S::convVoiceCountIndex, 9, 1, "SSPanel5", {"声部数目 1"}, 0},
        {"voice of four", S::convTargetVoice, 0, 4, "SSPanel2", {"第几声部 2", "第几声部 3", "第几声部 4", "第几声部 1"}, 0},
        {"count never set", S::convTargetVoice, 0, 0, "SSPanel2", {"第几声部 1", "第几声部 1"}, 0},
        {"voice past the count", S::convTargetVoice, 6, 2, "SSPanel2", {"第几声部 2"}, 1},
        {"negative voice", S::convTargetVoice, -3, 2, "SSPanel2", {"第几声部 1"}, 0},
        {"count out of range", S::convTargetVoice, 0, 40, "SSPanel2", {"第几声部 1"}, 0},
        {"spacing wraps after 8", S::conversionSpacing, 7, 1, "SSPanel8", {"转换空隔 8", "转换空隔 1"}, 1},
        {"damaged spacing", S::conversionSpacing, -3, 1, "SSPanel8", {"转换空隔 6"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings()[S::convVoiceCountIndex] = -1;  // no valid index: Load keeps the count below
        settings()[S::convVoiceCount] = c.voiceCount;
        // This write comes last, so in the rows where the field is convVoiceCountIndex, the row's
        // start value replaces the -1 written above.
        settings()[c.field] = c.start;
        // The dialog is built on the stack after the settings are written, so it starts from them.
        // It is destroyed at the end of each row.
        ConversionDialog dialog;
        // Panels are found by object name, so the table can name them as plain strings.
        auto* panel = dialog.findChild<QPushButton*>(QString::fromLatin1(c.panel));
        // A failing ASSERT returns from the whole test, so the remaining rows are skipped.
        ASSERT_NE(panel, nullptr);
        for (const std::string& caption : c.captions) {
            panel->click();
            EXPECT_EQ(text(panel), caption);
        }
        // The check reads the stored field as well as the caption. Both sides are whole numbers,
        // so the float comparison is exact.
        EXPECT_EQ(settings()[c.field], c.end);
    }
}

TEST_F(ConversionDialogTest, ChangingTheVoiceCountResetsTheTargetVoice)
{
    ConversionDialog dialog;
    dialog.SSPanel5->click();  // 2 voices
    dialog.SSPanel2->click();
    EXPECT_EQ(text(dialog.SSPanel2), "第几声部 2");
    dialog.SSPanel5->click();  // 4 voices
    EXPECT_EQ(settings()[S::convVoiceCount], 4);
    // Changing the count puts the target voice back to the first voice, stored as 0, even though
    // voice 2 had been chosen under the old count.
    EXPECT_EQ(settings()[S::convTargetVoice], 0);
    EXPECT_EQ(text(dialog.SSPanel2), "第几声部 1");
}

TEST_F(ConversionDialogTest, ChoicesComeBackWhenTheDialogOpensAgain)
{
    ConversionDialog* first = open();
    EXPECT_EQ(first->windowTitle().toStdString(), "简谱转换设置");
    EXPECT_EQ(text(first->SSPanel8), "转换空隔 2");  // the start-up spacing
    first->SSPanel5->click();
    first->SSPanel5->click();  // 4 voices
    first->SSPanel2->click();
    first->SSPanel2->click();  // voice 3
    first->SSPanel8->click();  // spacing 3
    // Closing without a start reports false to the callback. processEvents lets any queued close
    // handling run before the check.
    first->close();
    QApplication::processEvents();
    EXPECT_EQ(closedWith, std::vector<bool>{false});

    // Opening again must show the three choices made above, along with the fixed captions of the
    // other controls.
    ConversionDialog* second = open();
    EXPECT_EQ(text(second->SSPanel5), "声部数目 4");
    EXPECT_EQ(text(second->SSPanel2), "第几声部 3");
    EXPECT_EQ(text(second->SSPanel8), "转换空隔 3");
    EXPECT_EQ(text(second->SSPanel7), "指定连接点");
    EXPECT_EQ(text(second->Command1), "开 始 转 换");
    EXPECT_EQ(second->qca12->text().toStdString(), "选择调性");
    // An empty result means every visible text control is wide enough and the title fits.
    EXPECT_EQ(test::cutOffControls(second).toStdString(), "");
    test::saveScreenshot(second, "conversion_dialog.png");
}

TEST_F(ConversionDialogTest, TheStartAppliesTheVoiceCountOnlyWhenTheUserAgrees)
{
    // scoreVoices is voicesPerSystem before the start. clicksOnCount is the number of SSPanel5
    // clicks from index 0. answer is the reply given to the message box if one appears.
    struct Case {
        const char* what;
        float scoreVoices;
        int clicksOnCount;  // from one voice
        int answer;
        float voicesAfter;
        bool asked, started, barLineKept;
    };
    // "same count": 1 voice with no clicks gives no question and starts. "other count, yes": two
    // clicks give 4 voices, the user agrees, voicesPerSystem becomes 4 and the mark at barColumn
    // is gone. "other count, no": nothing changes and the entry does not begin. "fewer voices,
    // yes": the score has 4 voices, the dialog has 1, and 1 is applied.
    const Case cases[] = {
        {"same count", 1, 0, BoxAnswer::no, 1, false, true, true},
        {"other count, yes", 1, 2, BoxAnswer::yes, 4, true, true, false},
        {"other count, no", 1, 2, BoxAnswer::no, 1, true, false, true},
        {"fewer voices, yes", 4, 0, BoxAnswer::yes, 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Process state and model are rebuilt for each row, because a started entry moves the
        // cursor and can clear the grid.
        resetProcessState();
        test::startDialogModel();
        closedWith.clear();
        settings()[S::voicesPerSystem] = c.scoreVoices;
        settings()[S::convVoiceCountIndex] = 0;
        ScoreGrid& g = grid();
        // A structure value of 4 is placed six columns past the first note column. The table shows
        // it survives only in the rows where no new voice count is applied.
        const int barColumn = g.firstNoteColumn() + 6;
        g.at(barColumn, Row::Structure, 0).符号类别 = 4;
        g.at(barColumn, Row::Counter, 0).符号类别 = 1;
        // The cursor is parked at 30, so a start shows up as a move to firstNoteColumn() + 1.
        liveEntryState().LiveCursor[0] = 30;
        MessageBoxAnswerer& boxes = answerMessageBoxes();
        // A scripted reply: the one message box, if it is shown, gets c.answer, and boxes.asked
        // records every box shown.
        boxes.answers = {c.answer};

        ConversionDialog* d = open();
        for (int i = 0; i < c.clicksOnCount; ++i)
            d->SSPanel5->click();
        // Command1 is the start button ("开 始 转 换").
        d->Command1->click();
        QApplication::processEvents();

        // Exactly one question is expected when the counts differ, and none otherwise.
        EXPECT_EQ(boxes.asked.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(settings()[S::voicesPerSystem], c.voicesAfter);
        EXPECT_EQ(g.at(barColumn, Row::Structure, 0).符号类别 == 4, c.barLineKept);
        // The entry begins at the first note column + 1 of the first line.
        EXPECT_EQ(liveEntryState().LiveCursor[0] == g.firstNoteColumn() + 1, c.started);
        // The dialog closes in every case and says whether the entry began.
        EXPECT_EQ(conversionDialog(), nullptr);
        EXPECT_EQ(closedWith, std::vector<bool>{c.started});
    }
}

TEST_F(ConversionDialogTest, ADamagedVoiceCountStartsWithOneVoice)
{
    // Both values are out of range, so the start falls back to one voice. That differs from the
    // score's 2, so the user is asked once and, answering yes, the score gets 1 voice.
    settings()[S::convVoiceCountIndex] = 12;
    settings()[S::convVoiceCount] = 40;
    settings()[S::voicesPerSystem] = 2;
    MessageBoxAnswerer& boxes = answerMessageBoxes();
    boxes.answers = {BoxAnswer::yes};
    // Called directly with no chosen key; true here means the entry began.
    EXPECT_TRUE(StartNumberedConversion(std::nullopt));
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(settings()[S::voicesPerSystem], 1);
}

TEST_F(ConversionDialogTest, AKeyChosenInTheDialogHoldsForTheEntry)
{
    // Without a choice the entry takes the key in force (C on a new score).
    ConversionDialog* plain = open();
    plain->Command1->click();
    QApplication::processEvents();
    // With no pick, transcriptionKey holds 2 for a new score's key, and MIDI note 60 gets the same
    // table value that note 67 gets as degree 1 in G below.
    EXPECT_EQ(settings()[S::transcriptionKey], 2);
    EXPECT_EQ(midiEntryState().MidiPitchTable[60], 1);

    ConversionDialog* d = open();
    // The key dialog is modal, so trigger() below waits in its event loop. This zero-delay shot
    // runs inside that loop, finds the dialog as the active modal widget, picks a key and confirms
    // with Command2.
    QTimer::singleShot(0, [] {
        auto* keys = qobject_cast<KeySelectDialog*>(QApplication::activeModalWidget());
        // An ASSERT inside the lambda returns only from the lambda, but the failure is still
        // recorded.
        ASSERT_NE(keys, nullptr);
        keys->Command1[1]->click();  // 1=G
        keys->Command2->click();
    });
    d->qca12->trigger();
    EXPECT_EQ(settings()[S::keyDialogTarget], 1);
    // value_or(-1) makes an empty optional fail the comparison with a visible -1.
    EXPECT_EQ(d->chosenKey().value_or(-1), 9);
    EXPECT_EQ(d->pointLabel->text().toStdString(), "调性：1=G");
    // The key chosen in the dialog reaches transcriptionKey only through this start.
    d->Command1->click();
    QApplication::processEvents();
    EXPECT_EQ(settings()[S::transcriptionKey], 9);
    EXPECT_EQ(midiEntryState().MidiPitchTable[67], 1);  // G is degree 1
    EXPECT_EQ(midiEntryState().MidiPitchTable[66], 64);  // F sharp is degree 7
}

TEST_F(ConversionDialogTest, FiveQuickBackgroundClicksAskForTheHelp)
{
    // start is the clock reading of the first click in ms. help is the result expected from the
    // last click.
    struct Case {
        const char* what;
        std::int64_t start;
        std::vector<int> gaps;  // ms before each click after the first
        bool help;              // on the last click
    };
    // Clicks at 1000, 1100, 1200, 1300 and 1599 are five within 299 ms gaps, so help opens. Clicks
    // at 1000, 1100, 1200, 1500 and 1600 include a 300 ms gap, which starts the count again, so no
    // run reaches five. The clock is kept as a 64-bit integer, so 4000000123 plus 100 ms steps
    // still compares exactly.
    const Case cases[] = {
        {"five quick clicks", 1000, {100, 100, 100, 299}, true},
        {"four quick clicks", 1000, {100, 100, 100}, false},
        {"a slow click starts again", 1000, {100, 100, 300, 100}, false},
        // Clock readings far beyond what a single-precision field holds exactly.
        {"late in a long session", 4'000'000'123, {100, 100, 100, 100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetProcessState();
        test::startDialogModel();
        std::int64_t now = c.start;
        // Each click's result replaces the last, so only the final click's result is checked.
        bool help = ConversionBackgroundClick(now);
        for (int gap : c.gaps) {
            now += gap;
            help = ConversionBackgroundClick(now);
        }
        EXPECT_EQ(help, c.help);
        if (help) {
            // After help opens, the click count in settings is back to 0, so the next click starts
            // a new run.
            EXPECT_EQ(settings()[ConversionClickCountField], 0);
        }
    }
}

TEST_F(ConversionDialogTest, TheHelpWindowOpensModally)
{
    ConversionDialog dialog;
    std::string title;
    // help1 shows its window modally. This zero-delay shot runs inside that loop, records the
    // window's object name and closes it so that help1 returns.
    QTimer::singleShot(0, [&] {
        QWidget* help = QApplication::activeModalWidget();
        ASSERT_NE(help, nullptr);
        title = help->objectName().toStdString();
        help->close();
    });
    dialog.help1();
    EXPECT_EQ(title, "Form5");
}

}  // namespace
}  // namespace sonorel
