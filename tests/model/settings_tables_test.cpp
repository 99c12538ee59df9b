// The settings array and the tables beside the grid.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "model/score_tables.h"
#include "model/settings.h"

using namespace sonorel;

TEST(Settings, FlagsToggleAsAbsoluteDifference)
{
    const std::pair<float, float> cases[] = {{0, 1}, {1, 0}, {2, 1}, {-1, 2}};
    for (auto [before, after] : cases) {
        settings()[S::pureNotes] = before;
        settings().toggle(S::pureNotes);
        EXPECT_EQ(settings()[S::pureNotes], after) << before;
    }
}

TEST(Settings, WholeNumbersRoundHalfToEven)
{
    const std::pair<float, long long> cases[] = {{2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {7.4f, 7}, {7.6f, 8}};
    for (auto [v, want] : cases) {
        settings()[S::tempo] = v;
        EXPECT_EQ(settings().whole(S::tempo), want) << v;
    }
}

TEST(Settings, BoundsAndVoiceClamp)
{
    EXPECT_NO_THROW(settings()[1700] = 1);
    EXPECT_THROW(settings()[1701], std::out_of_range);
    EXPECT_THROW(settings()[-1], std::out_of_range);
    const std::pair<float, int> voices[] = {{0, 1}, {-3, 1}, {4, 4}, {16, 16}, {40, 16}};
    for (auto [v, want] : voices) {
        settings()[S::voicesPerSystem] = v;
        EXPECT_EQ(settings().voices(), want) << v;
    }
    // Blocks overlap their neighbours past voice 15: entry 20 of voiceProgram is octaveShift.
    EXPECT_EQ(S::voiceProgram + 20, S::octaveShift);
}

TEST(Settings, InvertedFlagsReadTheRightWay)
{
    EXPECT_TRUE(settings().autosaveOn());
    EXPECT_TRUE(settings().noteOffDue());
    settings()[S::autosaveOff] = 1;
    settings()[S::noteOffPending] = 1;
    EXPECT_FALSE(settings().autosaveOn());
    EXPECT_FALSE(settings().noteOffDue());
}

TEST(Tables, SectionRecordLayout)
{
    SectionRecord& r = tables().sections[7];
    r.voiceGrouping(20) = 3;
    EXPECT_EQ(r.v[131], 3);
    r.drumKey(-3, 0) = 35;
    r.drumKey(44, 20) = 81;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.v.data());
    EXPECT_EQ(bytes[528], 35);
    EXPECT_EQ(bytes[1535], 81);
    EXPECT_EQ(r.markLine(), 0);  // the drum bytes end before the mark position
    EXPECT_THROW(r.drumKey(45, 0), std::out_of_range);
    EXPECT_THROW(tables().sections[5001], std::out_of_range);
}

TEST(Tables, SettingsInForceFollowTheLastChange)
{
    auto& t = tables();
    t.sections[0].tempo() = 100;
    t.sections[3].inUse() = 1;
    t.sections[3].tempo() = 80;
    t.sections[5].appliesFrom() = 3;
    EXPECT_EQ(t.sectionInForce(0).tempo(), 100);
    EXPECT_EQ(t.sectionInForce(2).tempo(), 100);  // appliesFrom 0
    EXPECT_EQ(t.sectionInForce(3).tempo(), 80);
    EXPECT_EQ(t.sectionInForce(5).tempo(), 80);
    EXPECT_EQ(t.sectionInForce(9999).tempo(), 100);
    t.sections[6].appliesFrom() = 123456;  // a bad value falls back to the start
    EXPECT_EQ(t.sectionInForce(6).tempo(), 100);
}

TEST(Tables, LineRecordsAndMaps)
{
    auto& t = tables();
    EXPECT_EQ(t.lineMap[-1], -1);
    LineRecord onlyLabel;
    onlyLabel.label = "女高音";
    EXPECT_EQ(onlyLabel.computeHasProperties(), 1);
    EXPECT_EQ(LineRecord{}.computeHasProperties(), 0);
    LineRecord heightOnly;
    heightOnly.height = 900;  // computed, not a property of its own
    EXPECT_EQ(heightOnly.computeHasProperties(), 0);
    EXPECT_NO_THROW(t.lines[2000]);
    EXPECT_THROW(t.lines[2001], std::out_of_range);
    EXPECT_NO_THROW(t.lineLyrics[-10]);
    EXPECT_THROW(t.keyInfo[1201], std::out_of_range);
}

// The line tables copy and clear only as far as records were reached for
// writing; whichever way a record was written, a copy carries it, and
// clearing, or assigning a table that never held it, removes it.
TEST(Tables, MarkedTableCopiesAndClearsEveryWrittenRecord)
{
    using Texts = MarkedBoundedArray<std::string, -10, 3000>;
    const struct Writer {
        const char* what;
        void (*write)(Texts&);  // leaves "x" at index 2500
    } writers[] = {
        {"index", [](Texts& t) { t[2500] = "x"; }},
        {"reference kept from the index", [](Texts& t) {
             std::string& r = t[2500];
             t[3] = "y";
             r = "x";
         }},
        {"iteration", [](Texts& t) {
             for (std::string& s : t)
                 if (&s == &std::as_const(t)[2500])
                     s = "x";
         }},
        {"fill", [](Texts& t) { t.fill("x"); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        Texts low;  // a short score: nothing past index 5
        low[5] = "low";

        auto written = std::make_unique<Texts>(low);
        w.write(*written);
        const Texts& seen = *written;
        ASSERT_EQ(seen[2500], "x");

        const Texts copied(seen);
        EXPECT_EQ(copied[2500], "x") << "copy construction";
        Texts assigned = low;
        assigned = seen;
        EXPECT_EQ(std::as_const(assigned)[2500], "x") << "assignment over a shorter table";
        Texts moved;
        moved = Texts(seen);
        EXPECT_EQ(std::as_const(moved)[2500], "x") << "move assignment";

        // Putting the short score back removes the record, and nothing of
        // it is left for a later copy to bring back.
        assigned = low;
        EXPECT_EQ(std::as_const(assigned)[2500], "") << "restored by assignment";
        EXPECT_EQ(std::as_const(assigned)[5], "low");
        moved = Texts(low);
        EXPECT_EQ(std::as_const(moved)[2500], "") << "restored by move";
        written->clear();
        EXPECT_EQ(seen[2500], "") << "cleared";
        EXPECT_EQ(seen[5], "");
        Texts later(low);
        later = *written;
        EXPECT_EQ(std::as_const(later)[5], "") << "assigning a cleared table";
        for (const std::string& s : std::as_const(*written))
            ASSERT_EQ(s, "");
    }
}
