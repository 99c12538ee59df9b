// Setting a new voice count: the question, the bar-line clearing, the
// percussion default and the opening of the settings dialog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/set_up_voices.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Records which hooks ran, in order.
std::vector<std::string>& installHooks(int answer)
{
    static std::vector<std::string> calls;
    calls.clear();
    SetUpVoicesHooks& h = setUpVoicesHooks();
    h.ConfirmVoiceChange = [answer](int n) {
        calls.push_back("confirm " + std::to_string(n));
        return answer;
    };
    h.ClearBarLinesAndUndo = [] { calls.push_back("clear"); };
    h.markVoiceCount = [] { calls.push_back("mark"); };
    h.hideMainWindow = [] { calls.push_back("hide"); };
    h.openSettingsDialog = [] { calls.push_back("open"); };
    return calls;
}

TEST(SetUpVoicesTest, FollowsTheAnswer)
{
    struct Case {
        int answer;
        float countAfter;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 2, {"confirm 4"}},
        {1, 4, {"confirm 4", "mark", "hide", "open"}},
        {2, 4, {"confirm 4", "mark", "clear", "hide", "open"}},
    };
    for (const Case& c : cases) {
        settings()[S::voicesPerSystem] = 2;
        auto& calls = installHooks(c.answer);
        SetUpVoices(4);
        EXPECT_EQ(calls, c.calls) << "answer " << c.answer;
        EXPECT_EQ(settings()[S::voicesPerSystem], c.countAfter) << "answer " << c.answer;
    }
}

TEST(SetUpVoicesTest, WithoutAQuestionAskerOnlyAChangedCountClearsBarLines)
{
    auto& calls = installHooks(0);
    setUpVoicesHooks().ConfirmVoiceChange = nullptr;
    settings()[S::voicesPerSystem] = 3;
    SetUpVoices(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"mark", "hide", "open"}));
    calls.clear();
    SetUpVoices(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"mark", "clear", "hide", "open"}));
    EXPECT_EQ(settings()[S::voicesPerSystem], 5);
}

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
        installHooks(2);
        SetUpVoices(c.count);
        EXPECT_EQ(s.voicePercussion(9) == 1, c.voiceNineBecomesPercussion) << c.count;
        EXPECT_EQ(s.voiceProgram(9), c.voiceNineBecomesPercussion ? 35 : 40) << c.count;
        EXPECT_EQ(s.voiceStyle(9), c.voiceNineBecomesPercussion ? 0 : 1) << c.count;
    }
}

}  // namespace
}  // namespace sonorel
