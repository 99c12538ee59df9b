// Palette tabs, staff note values, melodic layers and the row shifts.

#include "commands/command_hooks.h"
#include "dispatcher_fixture.h"
#include "model/score_tables.h"

namespace sonorel {
namespace {

using test::DispatcherTest;

// Collects which of the palette bars 3 to 14 are visible.
std::set<int> shownPalettes()
{
    std::set<int> bars;
    for (int b = 3; b <= 14; ++b)
        if (toolBarModel().barVisible(b))
            bars.insert(b);
    return bars;
}

// A tab shows only its own bars and is the only button pressed on bar 2. Pressing the open tab
// again hides everything and releases it. At start, bars 3 to 5 (those of a100) are shown.
TEST_F(DispatcherTest, TabsOpenTheirPalettesAndCloseOnASecondPress)
{
    EXPECT_EQ(shownPalettes(), (std::set<int>{3, 4, 5})) << "at start";
    struct Step {
        const char* key;
        std::set<int> shown;
        std::set<std::string> tabs;
    };
    const Step steps[] = {
        {"a98", {8, 9, 10}, {"a98"}},
        {"a96", {13, 14}, {"a96"}},
        {"a97", {11, 12}, {"a97"}},
        {"a99", {6, 7}, {"a99"}},
        {"a100", {3, 4, 5}, {"a100"}},
        {"a100", {}, {}},
        {"a98", {8, 9, 10}, {"a98"}},
        {"a98", {}, {}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.key);
        run(st.key);
        EXPECT_EQ(shownPalettes(), st.shown);
        EXPECT_EQ(pressedOn(2), st.tabs);
        // Settings 1238 to 1242 mirror the tabs a100 down to a96. For example, k = 2 reads setting
        // 1240 and expects 1 only while a98 is pressed.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(settings()[1238 + k], st.tabs.count("a" + std::to_string(100 - k)) ? 1 : 0);
    }
    // No toolbar lookup missed during the steps; the last miss is printed if one did.
    EXPECT_EQ(toolBarModel().misses(), 0) << toolBarModel().lastMiss();
}

// Keys a-1 to a-7 select symbol 5 with cursor glyph 120 and durations that double from 3 up to
// 192. Exactly one of them is pressed on bar 30 and it becomes the saved tool key. A numbered tool
// such as a31 releases them all.
TEST_F(DispatcherTest, StaffNoteValues)
{
    const int durations[] = {3, 6, 12, 24, 48, 96, 192};
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        run("a-" + std::to_string(n));
        EXPECT_EQ(toolState().CurrentSymbol, 5);
        EXPECT_EQ(cursorGlyph().code, 120);
        EXPECT_EQ(toolState().CurrentDuration, durations[n - 1]);
        EXPECT_EQ(pressedOn(30), std::set<std::string>{"a-" + std::to_string(n)}) << "one value pressed";
        EXPECT_EQ(toolState().SavedToolKey, "a-" + std::to_string(n));
    }
    run("a31");
    EXPECT_TRUE(pressedOn(30).empty()) << "a numbered tool releases the staff values";
}

// Each cell starts at a layer, presses a row key and checks the resulting StaffEntryMode and the
// bar 31 buttons. a-13 always gives 0 and a-16 always gives 3. a-14 from 2 gives 5 and a-15 from 1
// gives 5, and from 5 each key gives its own layer. Layer 5 shows both a-14 and a-15 pressed.
TEST_F(DispatcherTest, EveryCellOfTheLayerTable)
{
    // Key, then the layer from 0, 1, 2, 3 and 5.
    const struct {
        const char* key;
        int from[5];
    } table[] = {
        {"a-13", {0, 0, 0, 0, 0}},
        {"a-14", {1, 1, 5, 1, 1}},
        {"a-15", {2, 5, 2, 2, 2}},
        {"a-16", {3, 3, 3, 3, 3}},
    };
    const int layers[] = {0, 1, 2, 3, 5};
    // Layer 5 is reached by a-14 followed by a-15, as the table's a-15 row from 1 shows.
    const std::vector<const char*> reach[] = {{"a-13"}, {"a-14"}, {"a-15"}, {"a-16"}, {"a-14", "a-15"}};
    for (const auto& row : table) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string(row.key) + " from " + std::to_string(layers[i]));
            // The state is reset and SetUp rerun for each cell so that each one starts from layer
            // 0 with nothing left from the previous cell.
            resetProcessState();
            SetUp();
            for (const char* k : reach[i])
                run(k);
            ASSERT_EQ(toolState().StaffEntryMode, layers[i]);
            run(row.key);
            const int layer = toolState().StaffEntryMode;
            EXPECT_EQ(layer, row.from[i]);
            std::set<std::string> shown;
            if (layer == 0) shown.insert("a-13");
            if (layer == 1 || layer == 5) shown.insert("a-14");
            if (layer == 2 || layer == 5) shown.insert("a-15");
            if (layer == 3) shown.insert("a-16");
            EXPECT_EQ(pressedOn(31), shown);
            EXPECT_EQ(toolState().CurrentSymbol, 5);
            EXPECT_EQ(cursorGlyph().code, 120);
        }
    }
}

TEST_F(DispatcherTest, RowShiftsActOnTheTopLine)
{
    tables().lineMap[4] = 9;
    settings()[S::firstVisibleLine] = 4;
    std::vector<std::pair<char, int>> shifts;
    commandHooks().shiftRowsUp = [&](int line) { shifts.push_back({'u', line}); };
    commandHooks().shiftRowsDown = [&](int line) { shifts.push_back({'d', line}); };
    run({"a13", "a-11", "a-12"});
    EXPECT_EQ(shifts, (std::vector<std::pair<char, int>>{{'u', 9}, {'d', 9}}));
    EXPECT_EQ(toolState().SavedToolKey, "a13");
    EXPECT_TRUE(pressed("a13"));
}

}  // namespace
}  // namespace sonorel
