// The octave and duration groups: radio buttons that clear on a second
// press, and the senders that clear a whole group.

#include "commands/group_keys.h"
#include "dispatcher_fixture.h"

namespace sonorel {
namespace {

using test::DispatcherTest;

// Each case starts from a fresh state, runs its keys in order, and then checks the octave setting,
// the duration selector, the current duration and which buttons stay pressed on bar 0 (octaves)
// and bar 2 (durations). The other tests check that group keys leave the armed tool and a
// half-placed slur alone, and that the two restore senders each reset only their own group.
struct GroupCase {
    std::vector<const char*> keys;
    int octave, selector, duration;
    std::set<std::string> pressedOctaves, pressedDurations;
};

TEST_F(DispatcherTest, GroupSequences)
{
    // For example, a21 alone gives selector 1 and duration 24, and a second a21 clears the group
    // back to selector 0 and duration 12 with no button pressed.
    const GroupCase cases[] = {
        {{"a21"}, 0, 1, 24, {}, {"a21"}},
        {{"a21", "a21"}, 0, 0, 12, {}, {}},
        {{"a21", "a82"}, 0, 4, 6, {}, {"a82"}},
        {{"a68"}, 0, 6, 3, {}, {"a68"}},
        {{"a23", "a67"}, 0, 5, 4, {}, {"a67"}},
        {{"a22", "a88"}, 0, 7, 192, {}, {"a88"}},
        {{"a7", "a8"}, 2, 0, 12, {"a8"}, {}},
        {{"a8", "a8"}, 0, 0, 12, {}, {}},
        {{"a55", "a9", "a10", "a56"}, 6, 0, 12, {"a56"}, {}},
        {{"a10", "a22"}, 4, 2, 48, {"a10"}, {"a22"}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        // Both calls are needed so that every case starts from the same button map and handlers,
        // not from the previous case's presses.
        resetProcessState();
        SetUp();
        for (const char* k : c.keys)
            run(k);
        EXPECT_EQ(settings()[S::octaveButton], c.octave);
        EXPECT_EQ(settings()[S::durationSelector], c.selector);
        EXPECT_EQ(toolState().CurrentDuration, c.duration);
        EXPECT_EQ(pressedOn(0), c.pressedOctaves);
        std::set<std::string> durations;
        // a53 and a54 also sit on bar 2 but are left out, so only the listed duration buttons are
        // compared.
        for (const std::string& k : pressedOn(2))
            if (k != "a53" && k != "a54")
                durations.insert(k);
        EXPECT_EQ(durations, c.pressedDurations);
        EXPECT_EQ(toolState().SavedToolKey, "a33") << "group keys are not tools";
    }
}

TEST_F(DispatcherTest, GroupKeysKeepAPendingSlurAndTheTool)
{
    run("a35");
    // A slur state of 1 marks a half-placed head, which the group keys must keep.
    settings()[S::slurToolState] = 1;
    run({"a22", "a8"});
    EXPECT_EQ(settings()[S::slurToolState], 1);
    EXPECT_EQ(toolState().CurrentSymbol, 1);
    EXPECT_TRUE(pressed("a35"));
}

TEST_F(DispatcherTest, RestoreSendersClearTheirGroups)
{
    run({"a22", "a56", "a31"});
    // This clears only the duration group, so the octave button a56 stays pressed until the octave
    // sender runs.
    还原时间钮();
    EXPECT_EQ(settings()[S::durationSelector], 0);
    EXPECT_EQ(toolState().CurrentDuration, 12);
    EXPECT_TRUE(pressed("a56"));
    还原高低钮();
    EXPECT_EQ(settings()[S::octaveButton], 0);
    EXPECT_TRUE(pressedOn(0).empty());
    EXPECT_TRUE(pressed("a31")) << "the tool stays";

    run("a88");
    还原时间钮();
    EXPECT_TRUE(pressed("a88")) << "the sixty-fourth is not among the keys it sends";
}

}  // namespace
}  // namespace sonorel
