// The new-score wizard driven offscreen: the score types as one table, the
// styles, bars per line, the title rules and the hand-over to the settings
// dialog and back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialog_fixture.h"
#include "dialogs/new_score_wizard.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/option_defaults.h"
#include "model/score_cell.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

class NewScoreWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startDialogModel();
        // Message boxes are answered by the fixture and recorded in asked, so tests can count the
        // advice boxes shown.
        boxes = &answerMessageBoxes();
    }
    MessageBoxAnswerer* boxes = nullptr;
};

TEST_F(NewScoreWizardTest, OkAtOnceGivesOneNumberedVoiceAndTheTitleAdvice)
{
    // Non-default values are set first so the test shows that OK writes the defaults back: one
    // voice and grouping 0.
    settings()[S::voicesPerSystem] = 3;
    settings().voiceGrouping(0) = 2;
    NewScoreWizard w;
    EXPECT_EQ(w.windowTitle(), "Sonorel向导");
    EXPECT_TRUE(w.Option1[0]->isChecked());
    EXPECT_TRUE(w.Option3->isChecked());
    // OK with the first type and normal style selected fills the header with the placeholder title
    // and the two credit prefixes. It advises once because no title was typed, and wizardState
    // ends at 0.
    w.OKButton->click();
    EXPECT_EQ(settings()[S::voicesPerSystem], 1);
    EXPECT_EQ(settings().voiceGrouping(0), 0);
    EXPECT_EQ(tables().notationKind(0), 1);
    const ScoreHeader& h = scoreHeader();
    EXPECT_EQ(h.scoreTitle, "曲名没有设置");
    EXPECT_EQ(h.composer, "作曲:");
    EXPECT_EQ(h.lyricist, "作词:");
    ASSERT_EQ(boxes->asked.size(), 1u);
    EXPECT_EQ(boxes->asked[0].text, WizardNoTitleAdvice);
    EXPECT_EQ(wizardState(), 0);
}

TEST_F(NewScoreWizardTest, ScoreTypes)
{
    // Each row gives a score type and what clicking its button must write, without pressing OK.
    struct Case {
        int type;
        int voices, grouping, joined, hiddenLine1, percussion3;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0}, {1, 2, 3, 1, 0, 0}, {2, 2, 2, 0, 0, 0},
        {3, 2, 2, 0, 1, 0}, {4, 4, 2, 0, 0, 1}, {5, 3, 3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        NewScoreWizard w;
        w.Option1[c.type]->click();
        SettingsArray& s = settings();
        EXPECT_EQ(s[S::voicesPerSystem], c.voices);
        // Type 5 starts the grouping check at voice 1, because voice 0 keeps what it had before,
        // as the sequence after the loop shows.
        for (int v = c.type == 5 ? 1 : 0; v <= 20; ++v)
            EXPECT_EQ(s.voiceGrouping(v), c.grouping) << v;
        EXPECT_EQ(scoreHeader().groupBarLinesJoined, c.joined);
        EXPECT_EQ(tables().lines[1].hidden, c.hiddenLine1);
        EXPECT_EQ(s.voicePercussion(3), c.percussion3);
        SectionRecord& start = tables().sections[0];
        EXPECT_EQ(start.voicePercussion(3), c.percussion3);
        // Percussion on voice 3 sets program 35 in both the settings and the first section. It
        // also copies the drum map's entries for voice 3 into the section for every row from
        // lowRow to highRow.
        if (c.percussion3) {
            EXPECT_EQ(s.voiceProgram(3), 35);
            EXPECT_EQ(start.voiceProgram(3), 35);
            for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row)
                EXPECT_EQ(start.drumKey(row, 3), tables().drumMap.at(3, row)) << row;
        }
        w.close();
    }
    // "钢琴曲" then "三部-钢琴伴唱": voice 0 keeps the piano brace.
    NewScoreWizard w;
    w.Option1[1]->click();
    w.Option1[5]->click();
    for (int v = 0; v <= 20; ++v)
        EXPECT_EQ(settings().voiceGrouping(v), 3) << v;
    EXPECT_EQ(settings()[S::voicesPerSystem], 3);
}

TEST_F(NewScoreWizardTest, StylesBarsAndTitles)
{
    NewScoreWizard w;
    w.Option4->click();
    // Option4 is the compact style, with a row step of 45, font scale 0.8 and preset 1; Option3
    // restores 60, 1.0 and 0.
    EXPECT_EQ(layoutMetrics().RowStep, 45);
    EXPECT_EQ(layoutValues().fontScale, 0.8f);
    EXPECT_EQ(layoutValues().compactPreset, 1);
    w.Option3->click();
    EXPECT_EQ(layoutMetrics().RowStep, 60);
    EXPECT_EQ(layoutValues().fontScale, 1.0f);
    EXPECT_EQ(layoutValues().compactPreset, 0);

    // Setting barsPerLine from outside selects no combo entry, and barSpacingPicked stays 0 until
    // a user pick.
    settings()[S::barsPerLine] = 7;
    EXPECT_EQ(w.Combo1->currentIndex(), -1);
    EXPECT_EQ(programOptions().barSpacingPicked, 0) << "until a pick the bar lines follow the metre";
    // setCurrentIndex does not emit activated, so the test emits it as a user pick would; entry 2
    // stores barsPerLine 1.
    w.Combo1->setCurrentIndex(2);
    emit w.Combo1->activated(2);
    EXPECT_EQ(settings()[S::barsPerLine], 1);
    EXPECT_EQ(programOptions().barSpacingPicked, 1) << "the pick holds whatever the metre";
    EXPECT_EQ(w.Combo1->itemText(2), "一行四小节(3/4)");

    bool advise = true;
    // WizardTitle drops the "乐曲名:" prefix and clears advise when a title remains. Text without the
    // prefix passes through unchanged, and the bare prefix gives the placeholder and sets advise.
    EXPECT_EQ(WizardTitle("乐曲名:小星星", advise), "小星星");
    EXPECT_FALSE(advise);
    EXPECT_EQ(WizardTitle("小星星", advise), "小星星");
    EXPECT_EQ(WizardTitle("乐曲名:", advise), "曲名没有设置");
    EXPECT_TRUE(advise);

    // Command3 shows only the key advice. OK with a typed title then stores the title without the
    // prefix and adds no second box.
    w.Command3->click();
    ASSERT_EQ(boxes->asked.size(), 1u);
    EXPECT_EQ(boxes->asked[0].text, WizardKeyAdvice);
    w.Text4->setText("乐曲名:小星星");
    w.OKButton->click();
    EXPECT_EQ(scoreHeader().scoreTitle, "小星星");
    EXPECT_EQ(boxes->asked.size(), 1u);  // no advice for a set title
}

TEST_F(NewScoreWizardTest, SettingsDialogAndBack)
{
    int runs = 0;
    int stateDuringRun = -1;
    WizardHooks& hooks = wizardHooks();
    // The hook replaces running the settings dialog. It counts runs, notes wizardState during the
    // run, and sets closeAtOnce so the reshown wizard closes without a click.
    hooks.runSettingsDialog = [&] {
        ++runs;
        stateDuringRun = wizardState();
        hooks.closeAtOnce = true;  // back in the wizard: the user presses OK
    };
    // The first showing hands over at once, as a click on "设定音色及节拍" would.
    NewScoreWizard probe;
    // Command1 on a shown wizard ends it with HandedOver, sets wizardState to 1 and hides it.
    probe.show();
    probe.Command1->click();
    EXPECT_EQ(probe.result(), NewScoreWizard::HandedOver);
    EXPECT_EQ(wizardState(), 1);
    EXPECT_FALSE(probe.isVisible());

    // The whole round: the wizard hands over, the settings dialog runs, the
    // wizard shows again and closes for good.
    wizardState() = 0;
    QTimer::singleShot(0, [] {
        if (auto* w = qobject_cast<NewScoreWizard*>(QApplication::activeModalWidget()))
            w->Command1->click();
    });
    RunNewScoreWizard();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(stateDuringRun, 1);
    EXPECT_EQ(wizardState(), 0);
}

TEST_F(NewScoreWizardTest, Screenshot)
{
    NewScoreWizard w;
    test::saveScreenshot(&w, "new_score_wizard.png");
    EXPECT_EQ(test::cutOffControls(&w), "");
    w.hide();
}

}  // namespace
}  // namespace sonorel
