// Setting a new voice count: the question, the bar-line clearing, the
// percussion default and the opening of the settings dialog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/set_up_voices.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// Records which hooks ran, in order; the question is answered by script.
std::vector<std::string>& installHooks(const std::vector<int>& answers = {})
{
    // The hook lambdas capture nothing, so the list is a static local they can reach. Clearing it
    // on each call starts every case from an empty record.
    static std::vector<std::string> calls;
    calls.clear();
    // Loads the texts the voice-count question is shown with. The scripted answers are then queued
    // for the message boxes in the order given.
    SetMessageTexts();
    MessageBoxAnswerer& boxes = answerMessageBoxes();
    boxes.answers.assign(answers.begin(), answers.end());
    SetUpVoicesHooks& h = setUpVoicesHooks();
    h.markVoiceCount = [] { calls.push_back("mark"); };
    h.hideMainWindow = [] { calls.push_back("hide"); };
    h.openSettingsDialog = [] { calls.push_back("open"); };
    return calls;
}

// A bar line in the first system, which a changed voice count removes.
void putBarLine()
{
    // Counter 1 records the bar line as the one element in column 10 of the first system.
    grid().at(10, Row::Structure, 0).符号类别 = Sym::BarLine;
    grid().at(10, Row::Counter, 0).符号类别 = 1;
}

// Refusing another count runs no hook and keeps the count and the bar line. The same count asks
// nothing and runs mark, hide and open in that order. A confirmed count is stored and clears the
// bar line.
TEST(SetUpVoicesTest, FollowsTheAnswer)
{
    struct Case {
        const char* name;
        int toCount;
        std::vector<int> answers;
        float countAfter;
        std::vector<std::string> calls;
        bool barLineKept;
        std::size_t questions;
    } cases[] = {
        {"another count refused", 4, {BoxAnswer::no}, 2, {}, true, 1},
        {"the same count: no question", 2, {}, 2, {"mark", "hide", "open"}, true, 0},
        {"another count confirmed", 4, {BoxAnswer::yes}, 4, {"mark", "hide", "open"}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScoreDefaults();
        settings()[S::voicesPerSystem] = 2;
        putBarLine();
        auto& calls = installHooks(c.answers);
        SetUpVoices(c.toCount);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(settings()[S::voicesPerSystem], c.countAfter);
        EXPECT_EQ(grid().get(10, Row::Structure, 0).符号类别 == Sym::BarLine, c.barLineKept);
        EXPECT_EQ(answerMessageBoxes().asked.size(), c.questions);
        // Empties the record of questions asked, so the next case's count of questions starts at
        // zero.
        answerMessageBoxes().asked.clear();
    }
}

// Each case first sets all 16 voices to program 40, style 1. Only counts above 8 with no
// percussion voice turn voice 9 into percussion, with program 35 and style 0. A count of 8, or
// voice 3 already set as percussion, leaves voice 9 as it was.
TEST(SetUpVoicesTest, MoreThanEightVoicesWithoutPercussionMakeVoiceNinePercussion)
{
    struct Case {
        int count;
        int existingPercussion;  // -1 none
        bool voiceNineBecomesPercussion;
    } cases[] = {{16, -1, true}, {9, -1, true}, {8, -1, false}, {16, 3, false}};
    for (const Case& c : cases) {
        SettingsArray& s = settings();
        for (int v = 0; v < 16; ++v) {
            s.voicePercussion(v) = v == c.existingPercussion ? 1 : 0;
            s.voiceProgram(v) = 40;
            s.voiceStyle(v) = 1;
        }
        // Confirms the question each time the count differs from the one stored, so the new count
        // is set.
        installHooks({BoxAnswer::yes});
        SetUpVoices(c.count);
        EXPECT_EQ(s.voicePercussion(9) == 1, c.voiceNineBecomesPercussion) << c.count;
        EXPECT_EQ(s.voiceProgram(9), c.voiceNineBecomesPercussion ? 35 : 40) << c.count;
        EXPECT_EQ(s.voiceStyle(9), c.voiceNineBecomesPercussion ? 0 : 1) << c.count;
    }
}

}  // namespace
}  // namespace sonorel
