// The option items: marks at window load, toggles and choice groups.

#include <gtest/gtest.h>

#include <map>

#include "app/option_menus.h"
#include "app_fixture.h"
#include "edit/bar_line_setup.h"
#include "model/new_score.h"
#include "model/option_defaults.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Records every call that the option code makes through OptionMenuAccess, so a test reads the
// marks, the enabled states, the ruler and the caption resets from plain fields instead of real
// menus.
struct FakeMenu {
    // Keyed by item name; reading an item that was never set through operator[] inserts it as
    // false.
    std::map<std::string, bool> checked, enabled;
    bool ruler = false;
    int captionResets = 0;
    // The lambdas capture this, so an access must not outlive the FakeMenu it came from; each test
    // builds a fresh one per call.
    OptionMenuAccess access()
    {
        OptionMenuAccess a;
        a.setChecked = [this](const std::string& i, bool on) { checked[i] = on; };
        a.setEnabled = [this](const std::string& i, bool on) { enabled[i] = on; };
        a.setRulerVisible = [this](bool on) { ruler = on; };
        a.resetCaption = [this] { ++captionResets; };
        return a;
    }
    // The one item of a group that is checked.
    std::string checkedOf(std::initializer_list<const char*> items)
    {
        // Joins every checked item of the group with "+", so two marks show up as a failure such
        // as "PTJS+TZJS" rather than passing, and no mark gives an empty string.
        std::string found;
        for (const char* i : items)
            if (checked[i])
                found += found.empty() ? i : std::string("+") + i;
        return found;
    }
};

TEST(OptionMenusTest, LoadMarksFromTheSettings)
{
    // Each case sets one field, loads the marks, and names the single item of the group that
    // should then be checked.
    struct Case {
        int field;
        float value;
        std::initializer_list<const char*> group;
        const char* marked;
    };
    // Several values can land on one item: 11 and 55 both mark "yihh" while 10 marks "crsc1(9)"; 0
    // and 300 both mark "TZJS" and only 200 marks "KSJS".
    const Case cases[] = {
        {S::insertDeleteCount, 10, {"crsc1(9)", "yihh", "crsc1(0)"}, "crsc1(9)"},
        {S::insertDeleteCount, 11, {"crsc1(9)", "yihh", "crsc1(0)"}, "yihh"},
        {S::insertDeleteCount, 55, {"crsc1(9)", "yihh", "crsc1(0)"}, "yihh"},
        {S::marqueeInterval, 0, {"PTJS", "KSJS", "TZJS"}, "TZJS"},
        {S::marqueeInterval, 300, {"PTJS", "KSJS", "TZJS"}, "TZJS"},
        {S::marqueeInterval, 200, {"PTJS", "KSJS", "TZJS"}, "KSJS"},
        {S::barsPerLine, -1, {"bzdtj", "ssyf", "sbyf", "yhwxj"}, "bzdtj"},
        {S::barsPerLine, 5, {"bzdtj", "ssyf", "sbyf", "yhwxj"}, "yhwxj"},
        {S::scrollByVoices, 3, {"ashyygd", "gjsbsjd"}, "gjsbsjd"},
        {S::clefAddingManual, 0, {"ZDTJ", "SDTJ"}, "ZDTJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " = " << c.value);
        settings()[c.field] = c.value;
        // A new FakeMenu for each row, so marks left by an earlier row cannot reach checkedOf.
        FakeMenu menu;
        Initform(menu.access());
        EXPECT_EQ(menu.checkedOf(c.group), c.marked);
    }
}

TEST(OptionMenusTest, FlagsShowTheirMarkByTheirOwnRule)
{
    // The three flags each follow a different rule: one mark is the inverse of its setting, one
    // setting also disables another item, and one drives the ruler instead of a mark.
    settings()[S::autosaveOff] = 0;
    settings()[S::pureNotes] = 1;
    settings()[S::referenceRuler] = 1;
    FakeMenu menu;
    Initform(menu.access());
    EXPECT_TRUE(menu.checked["aqbh"]) << "安全保护 is on at 0";
    EXPECT_TRUE(menu.checked["CCYF"]);
    EXPECT_FALSE(menu.enabled["KCXT"]) << "扩充线条 is disabled under 纯粹音符";
    EXPECT_TRUE(menu.ruler);

    // Toggling twice returns to the start; 纯粹音符 again enables 扩充线条.
    EXPECT_TRUE(RunOptionItem("aqbh", menu.access()));
    EXPECT_EQ(settings()[S::autosaveOff], 1);
    EXPECT_FALSE(menu.checked["aqbh"]);
    RunOptionItem("aqbh", menu.access());
    EXPECT_EQ(settings()[S::autosaveOff], 0);
    EXPECT_TRUE(menu.checked["aqbh"]);
    RunOptionItem("CCYF", menu.access());
    EXPECT_TRUE(menu.enabled["KCXT"]);
    EXPECT_FALSE(menu.checked["CCYF"]);

    // The mark is set by hand first, so the test shows that running "qztb" leaves it checked
    // instead of toggling it off.
    menu.checked["qztb"] = true;
    EXPECT_TRUE(RunOptionItem("qztb", menu.access()));
    EXPECT_TRUE(menu.checked["qztb"]) << "强制同步 stays checked";
    EXPECT_FALSE(RunOptionItem("m12", menu.access())) << "not an option item";
}

TEST(OptionMenusTest, ChoicesSetTheirValue)
{
    // Resets the model first; the 55 stored for "yihh" depends on the column count this leaves.
    test::startModel();
    FakeMenu menu;
    RunOptionItem("yihh", menu.access());
    EXPECT_EQ(settings()[S::insertDeleteCount], 55) << "a whole line with the default columns";
    EXPECT_TRUE(menu.checked["yihh"]);
    // Choosing another item of the same group clears the earlier mark, as a radio group does.
    RunOptionItem("crsc1(9)", menu.access());
    EXPECT_EQ(settings()[S::insertDeleteCount], 10);
    EXPECT_FALSE(menu.checked["yihh"]);

    RunOptionItem("bzdtj", menu.access());
    EXPECT_EQ(settings()[S::barsPerLine], -1);
    EXPECT_EQ(menu.checkedOf({"bzdtj", "ssyf", "sbyf", "yhwxj"}), "bzdtj");

    // This choice also resets the caption once, which FakeMenu counts.
    RunOptionItem("KSJS", menu.access());
    EXPECT_EQ(settings()[S::marqueeInterval], 200);
    EXPECT_EQ(menu.captionResets, 1) << "the plain caption comes back";
}

// The bar lines of a new score follow its metre until the user picks a
// spacing under 小节间隔; the pick then holds for later scores, until the
// defaults are restored. The items mark what the lines got.
TEST(OptionMenusTest, APickedBarSpacingHoldsUntilTheDefaults)
{
    test::startModel();
    FakeMenu menu;
    const std::initializer_list<const char*> items = {"bzdtj", "ssyf", "sbyf", "yhwxj"};
    // Goes through the steps a new score takes (defaults, metre, bar lines, marks) and returns
    // what the spacing items then show.
    auto newScore = [&](int beats, int unit) {
        ResetScoreDefaults();
        settings()[S::beatsPerBar] = static_cast<float>(beats);
        settings()[S::beatUnit] = static_cast<float>(unit);
        AddBarLines();
        MarkBarSpacingItems(menu.access());
        return menu.checkedOf(items);
    };
    // With no pick the metre decides: 4/4 gives "ssyf", 3/4 "sbyf" and 2/4 "yhwxj".
    EXPECT_EQ(newScore(4, 4), "ssyf");
    EXPECT_EQ(newScore(3, 4), "sbyf");
    EXPECT_EQ(newScore(2, 4), "yhwxj");
    // The pick stores barSpacingPicked = 1, and after that both 4/4 and 2/4 get "sbyf".
    RunOptionItem("sbyf", menu.access());
    EXPECT_EQ(programOptions().barSpacingPicked, 1);
    EXPECT_EQ(newScore(4, 4), "sbyf") << "the pick wins over the metre";
    EXPECT_EQ(newScore(2, 4), "sbyf");
    // The restore sets barSpacingPicked back to 0, so 2/4 follows its metre again.
    RestoreOptionDefaults(menu.access());
    EXPECT_EQ(programOptions().barSpacingPicked, 0);
    EXPECT_EQ(newScore(2, 4), "yhwxj");
}

TEST(OptionMenusTest, RestoreDefaultsMarksAgain)
{
    test::startModel();
    // Before the restore these values would mark "bzdtj" and leave "Xsys" clear; the checks after
    // it show that the restore rewrites the settings before it marks.
    settings()[S::barsPerLine] = -1;
    settings()[S::hideInstrumentNames] = 0;
    settings()[S::voicesPerSystem] = 4;
    FakeMenu menu;
    RestoreOptionDefaults(menu.access());
    EXPECT_EQ(menu.checkedOf({"bzdtj", "ssyf", "sbyf", "yhwxj"}), "sbyf");
    EXPECT_TRUE(menu.checked["Xsys"]);
    EXPECT_EQ(settings()[S::voicesPerSystem], 4) << "the score keeps its voices";
    EXPECT_EQ(settings().voicePan(3), 64);
}

}  // namespace
}  // namespace sonorel
