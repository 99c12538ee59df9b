// The display-position maps and the staff numbering of systems.

#include <gtest/gtest.h>

#include <vector>

#include "edit/line_maps.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Only the two settings are written; unlike the other tests the grid is not resized.
void setScore(int voices, int lastLine)
{
    settings()[S::voicesPerSystem] = static_cast<float>(voices);
    settings()[S::lastLineIndex] = static_cast<float>(lastLine);
}

// lineMap is read by display position: position p shows line lineMap[p].
std::vector<int> mapPrefix(int n)
{
    std::vector<int> v;
    for (int p = 0; p < n; ++p)
        v.push_back(tables().lineMap[p]);
    return v;
}

TEST(BuildLineMapsTest, EveryLineShownIsTheIdentityWithStavesNumberedPerSystem)
{
    setScore(2, 15);
    BuildLineMaps();

    const ScoreTables& t = tables();
    // Index -1 is valid in lineMap and maps to -1.
    EXPECT_EQ(t.lineMap[-1], -1);
    for (int line = 0; line <= 33; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(t.lineMap[line], line);
        EXPECT_EQ(t.lineMap2[line], line);
        EXPECT_EQ(t.lines[line].staffCount, 2);
        EXPECT_EQ(t.lines[line].staffIndex, line % 2);
    }
}

TEST(BuildLineMapsTest, HiddenLineIsLeftOutAndMapsToThePositionBeforeIt)
{
    setScore(1, 15);
    tables().lines[1].hidden = 1;
    BuildLineMaps();

    const ScoreTables& t = tables();
    EXPECT_EQ(mapPrefix(4), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(t.lineMap[-1], -1);
    EXPECT_EQ(t.lineMap2[0], 0);
    EXPECT_EQ(t.lineMap2[1], 0);
    EXPECT_EQ(t.lineMap2[2], 1);
    EXPECT_EQ(t.lineMap2[3], 2);
}

TEST(BuildLineMapsTest, HiddenLinesBeforeAnyShownOneMapToPositionZero)
{
    setScore(1, 15);
    tables().lines[0].hidden = 1;
    tables().lines[1].hidden = 1;
    BuildLineMaps();

    EXPECT_EQ(mapPrefix(2), (std::vector<int>{2, 3}));
    EXPECT_EQ(tables().lineMap2[0], 0);
    EXPECT_EQ(tables().lineMap2[1], 0);
    EXPECT_EQ(tables().lineMap2[2], 0);
}

// In line-settings mode hidden lines are shown, so both maps stay identities.
TEST(BuildLineMapsTest, LineSettingsModeShowsHiddenLines)
{
    setScore(1, 15);
    settings()[S::lineSettingsMode] = 1;
    tables().lines[1].hidden = 1;
    BuildLineMaps();

    EXPECT_EQ(mapPrefix(3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(tables().lineMap2[1], 1);
}

// The numbering goes into each shown line's own record, also when a line
// before it is hidden, and the record of the hidden line is left alone.
TEST(BuildLineMapsTest, StavesAreNumberedInTheRecordsOfTheShownLines)
{
    setScore(3, 15);
    ScoreTables& t = tables();
    t.lines[0].hidden = 1;
    t.lines[0].staffCount = 7;
    for (int line = 0; line < 6; ++line)
        t.lines[line].spare20 = 5;
    BuildLineMaps();

    EXPECT_EQ(t.lines[0].staffCount, 7);
    struct Expect { int line, count, index; float spare20; };
    for (Expect e : {Expect{1, 2, 0, 5}, Expect{2, 2, 1, 0}, Expect{3, 3, 0, 5}, Expect{4, 3, 1, 5},
                     Expect{5, 3, 2, 0}}) {
        SCOPED_TRACE(e.line);
        EXPECT_EQ(t.lines[e.line].staffCount, e.count);
        EXPECT_EQ(t.lines[e.line].staffIndex, e.index);
        EXPECT_EQ(t.lines[e.line].spare20, e.spare20);
    }
}

// A system whose last line is hidden still ends there: its shown staves are
// not counted together with those of the next system.
TEST(BuildLineMapsTest, SystemWithHiddenLastLineIsNumberedOnItsOwn)
{
    setScore(2, 15);
    ScoreTables& t = tables();
    t.lines[1].hidden = 1;
    t.lines[0].spare20 = 5;
    BuildLineMaps();

    EXPECT_EQ(t.lines[0].staffCount, 1);
    EXPECT_EQ(t.lines[0].staffIndex, 0);
    EXPECT_EQ(t.lines[0].spare20, 5);  // one shown staff: nothing cleared
    EXPECT_EQ(t.lines[2].staffCount, 2);
    EXPECT_EQ(t.lines[2].staffIndex, 0);
    EXPECT_EQ(t.lines[3].staffIndex, 1);
}

// A last line of 2015 must not run the maps out of bounds; entry 1999 is still the identity.
TEST(BuildLineMapsTest, StaysWithinTheMapsForTheLongestScore)
{
    setScore(1, 2015);
    BuildLineMaps();
    EXPECT_EQ(tables().lineMap[1999], 1999);
    EXPECT_EQ(tables().lineMap2[1999], 1999);
}

// A voice count of 0 is handled like 1: every line is a system of one staff.
TEST(BuildLineMapsTest, UnsetVoiceCountCountsAsOneVoice)
{
    setScore(0, 15);
    BuildLineMaps();
    EXPECT_EQ(tables().lines[4].staffCount, 1);
    EXPECT_EQ(tables().lines[4].staffIndex, 0);
}

}  // namespace
}  // namespace sonorel
