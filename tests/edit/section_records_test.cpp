// Sections stored from the live settings and loaded back, and the search
// for the nearest section in use.

#include <gtest/gtest.h>

#include "edit/section_records.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Writes the four live values a section record stores, so each case starts from known numbers.
void setLive(float tempo, float beats, float unit, float octave)
{
    SettingsArray& s = settings();
    s[S::tempo] = tempo;
    s[S::beatsPerBar] = beats;
    s[S::beatUnit] = unit;
    s[S::octaveShift] = octave;
}

// Halves round to the even whole number (120.5 to 120, 121.5 to 122), and other fractions round to
// the nearest (80.6 to 81). Every store also marks the record in use.
TEST(SectionRecordsTest, StoresWholeNumbersHalvesToEven)
{
    struct Case {
        float tempo;
        int stored;
    } cases[] = {{120.5f, 120}, {121.5f, 122}, {80.4f, 80}, {80.6f, 81}};
    for (const Case& c : cases) {
        setLive(c.tempo, 3, 4, 0);
        StoreSection(2);
        EXPECT_EQ(tables().sections[2].tempo(), c.stored) << c.tempo;
        EXPECT_EQ(tables().sections[2].inUse(), 1);
    }
}

// One value in each per-voice block and one drum-map entry are changed, stored, then overwritten.
// After loading, all of them come back except the grouping, which keeps the overwritten 1.
TEST(SectionRecordsTest, LoadBringsBackEverythingButTheGrouping)
{
    SettingsArray& s = settings();
    ScoreTables& t = tables();
    setLive(80, 3, 4, -2);
    s.voiceProgram(2) = 40;
    s.voicePercussion(3) = 1;
    s.voiceStyle(4) = 1;
    s.voiceVolume(5) = 77;
    s.voiceGrouping(6) = 3;
    s.scoreBeatVelocity(1) = 55;
    t.drumMap.at(3, 20) = 42;
    StoreSection(3);

    setLive(120, 4, 4, 1);
    s.voiceProgram(2) = 0;
    s.voicePercussion(3) = 0;
    s.voiceStyle(4) = 0;
    s.voiceVolume(5) = 100;
    s.voiceGrouping(6) = 1;
    s.scoreBeatVelocity(1) = 90;
    t.drumMap.at(3, 20) = 0;

    ASSERT_TRUE(LoadSection(3));
    EXPECT_EQ(s[S::tempo], 80);
    EXPECT_EQ(s[S::beatsPerBar], 3);
    EXPECT_EQ(s[S::beatUnit], 4);
    EXPECT_EQ(s[S::octaveShift], -2);
    EXPECT_EQ(s.voiceProgram(2), 40);
    EXPECT_EQ(s.voicePercussion(3), 1);
    EXPECT_EQ(s.voiceStyle(4), 1);
    EXPECT_EQ(s.voiceVolume(5), 77);
    EXPECT_EQ(s.scoreBeatVelocity(1), 55);
    EXPECT_EQ(t.drumMap.at(3, 20), 42);
    EXPECT_EQ(s.voiceGrouping(6), 1) << "the grouping is not loaded";
}

TEST(SectionRecordsTest, TheOctaveShiftComesFromItsOwnFieldOnly)
{
    // The program block's 21st entry shares the octave shift's place; a
    // record whose two disagree keeps the octave shift's own field.
    setLive(100, 4, 4, 2);
    StoreSection(4);
    // Makes the two shared places disagree after the store: -3 in the program entry, while the
    // octave field still holds 2.
    tables().sections[4].voiceProgram(20) = -3;
    settings()[S::octaveShift] = 0;
    ASSERT_TRUE(LoadSection(4));
    EXPECT_EQ(settings()[S::octaveShift], 2);
}

// A record never stored, a negative index and one past the last record all return false and leave
// the live tempo of 90 as it was.
TEST(SectionRecordsTest, ARecordNotInUseLoadsNothing)
{
    setLive(90, 2, 4, 0);
    EXPECT_FALSE(LoadSection(7));
    EXPECT_FALSE(LoadSection(-1));
    EXPECT_FALSE(LoadSection(lastSectionRecord + 1));
    EXPECT_EQ(settings()[S::tempo], 90);
}

// Record 0 cannot be cleared and stays in use. Clearing record 5 drops only its in-use mark, so
// its stored tempo of 70 is still there.
TEST(SectionRecordsTest, ClearingKeepsTheValuesAndNeverRecordZero)
{
    setLive(70, 2, 4, 0);
    StoreSection(0);
    StoreSection(5);
    EXPECT_FALSE(ClearSection(0));
    EXPECT_EQ(tables().sections[0].inUse(), 1);
    EXPECT_TRUE(ClearSection(5));
    EXPECT_EQ(tables().sections[5].inUse(), 0);
    EXPECT_EQ(tables().sections[5].tempo(), 70);
}

// With records 0, 3 and 9 in use, -1 means none found. From 3, the earlier search gives 0, so the
// start record itself is skipped. From 5 with a maximum of 8, record 9 lies past the maximum and
// the later search gives -1.
TEST(SectionRecordsTest, FindsTheNearestSectionInEachDirection)
{
    for (int r : {0, 3, 9})
        tables().sections[r].inUse() = 1;
    struct Case {
        int from, maximum, earlier, later;
    } cases[] = {
        {5, 12, 3, 9}, {3, 12, 0, 9}, {0, 12, -1, 3}, {9, 12, 3, -1}, {5, 8, 3, -1}, {10, 12, 9, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EarlierSection(c.from), c.earlier) << c.from;
        EXPECT_EQ(LaterSection(c.from, c.maximum), c.later) << c.from;
    }
}

// The maximum follows the measure counter but is held to the range 0 to 5000: 6000 gives 5000 and
// -4 gives 0. A later search given a larger maximum still finds record 5000.
TEST(SectionRecordsTest, TheChooserStopsAtTheLastRecord)
{
    struct Case {
        float counted;
        int maximum;
    } cases[] = {{0, 0}, {12, 12}, {5000, 5000}, {6000, 5000}, {-4, 0}};
    for (const Case& c : cases) {
        settings()[S::measureCounter] = c.counted;
        EXPECT_EQ(SectionChooserMaximum(), c.maximum) << c.counted;
    }
    tables().sections[5000].inUse() = 1;
    EXPECT_EQ(LaterSection(4990, 6000), 5000);
}

}  // namespace
}  // namespace sonorel
