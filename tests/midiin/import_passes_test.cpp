// The clean-up, quantising, bar and beat passes on event lists built in the test.

#include <gtest/gtest.h>

#include "midi_test_support.h"
#include "midiin/import_passes.h"
#include "midiin/midi_import_state.h"

namespace sonorel {
namespace {

using test::NodeSpec;
using test::setTrack;
using test::trackNodes;
using test::trackTimes;

constexpr int Note = 1, Rest = 8, Other = 0;

void metre(int ticks, int beats)
{
    midiImport().TicksPerQuarter = ticks;
    midiImport().ImportBeatsPerBar = beats;
}

TEST(ImportCleanUp, StandardNoteValues)
{
    metre(480, 4);
    for (int v : {60, 90, 120, 180, 240, 360, 480, 720, 960, 1440, 1920})
        EXPECT_EQ(ExactNoteValue(v), v) << v;
    for (int v : {0, 100, 460, 1000, 2400})
        EXPECT_EQ(ExactNoteValue(v), 0) << v;
    // With T = 100, an eighth of T is no whole number of ticks.
    metre(100, 4);
    EXPECT_EQ(ExactNoteValue(12), 0);
    EXPECT_EQ(ExactNoteValue(25), 25);
}

TEST(ImportCleanUp, TrackEndsAndStartRest)
{
    metre(96, 4);
    setTrack(1, {});
    setTrack(2, {{Note, 60, 1920}});
    setTrack(3, {{Note, 60, 1000}});
    setTrack(4, {});
    PadTrackEnds(4);
    EXPECT_EQ(trackTimes(2).back(), 0);
    EXPECT_EQ(trackTimes(3).back(), 920);
    EXPECT_EQ(trackTimes(4).back(), 1920);

    midiImport().options.startBeat = 2;
    setTrack(1, {{Other, 3, 0}, {Note, 60, 96}});
    setTrack(2, {{Note, 62, 96}});
    InsertStartRest(2);
    EXPECT_EQ(trackNodes(1)[1], (NodeSpec{Rest, 0, 192}));
    // A track that starts with a note gets the rest before it.
    EXPECT_EQ(trackNodes(2)[0], (NodeSpec{Rest, 0, 192}));
}

TEST(ImportCleanUp, LeadingEvents)
{
    metre(480, 4);
    struct Case {
        const char* what;
        std::vector<NodeSpec> in;
        int headTicks;
        std::vector<NodeSpec> out;
    };
    const Case cases[] = {
        {"name, program change, note",
         {{Other, 0, 0}, {Other, 5, 480}, {Note, 60, 480}},
         0,
         {{Rest, 5, 480}, {Note, 60, 480}}},
        {"a leading event before a note keeps its time as a rest",
         {{Other, 0, 240}, {Note, 60, 480}},
         0,
         {{Rest, 0, 240}, {Note, 60, 480}}},
        {"the ticks before the first event",
         {{Note, 60, 480}, {Rest, 60, 0}},
         960,
         {{Rest, 0, 960}, {Note, 60, 480}, {Rest, 60, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTrack(1, c.in);
        midiImport().TrackLists[1]->时间 = c.headTicks;
        FoldLeadingEvents(1);
        EXPECT_EQ(trackNodes(1), c.out);
    }
}

TEST(ImportCleanUp, Passes)
{
    metre(480, 4);
    struct Case {
        const char* what;
        void (*pass)(int);
        std::vector<NodeSpec> in, out;
    };
    const Case cases[] = {
        {"other events give their time to the node before",
         DropOtherEvents,
         {{Note, 60, 100}, {Other, 7, 380}, {Rest, 60, 0}},
         {{Note, 60, 480}, {Rest, 60, 0}}},
        {"a release merged into its note when the sum is a standard value",
         MergeExactRests,
         {{Note, 60, 360}, {Rest, 60, 120}},
         {{Note, 60, 480}}},
        {"no merge to 460 ticks",
         MergeExactRests,
         {{Note, 60, 360}, {Rest, 60, 100}},
         {{Note, 60, 360}, {Rest, 60, 100}}},
        {"a chord's releases merged into its sounding note",
         MergeExactRests,
         {{Note, 60, 0}, {Note, 64, 360}, {Rest, 60, 0}, {Rest, 64, 120}},
         {{Note, 60, 0}, {Note, 64, 480}}},
        {"a rolled chord: the first gap moves on, the second stays",
         AlignChordOnsets,
         {{Note, 60, 10}, {Note, 64, 10}, {Note, 67, 480}},
         {{Note, 60, 0}, {Note, 64, 20}, {Note, 67, 480}}},
        {"a release of another pitch absorbed into a short note",
         AbsorbForeignReleases,
         {{Note, 60, 240}, {Rest, 62, 240}},
         {{Note, 60, 480}}},
        {"zero rests go",
         DropZeroRests,
         {{Note, 60, 480}, {Rest, 60, 0}, {Rest, 61, 240}},
         {{Note, 60, 480}, {Rest, 61, 240}}},
        {"a short rest after a short note is absorbed",
         AbsorbShortRests,
         {{Note, 60, 100}, {Rest, 60, 20}},
         {{Note, 60, 120}}},
        {"a long rest after a short note stays",
         AbsorbShortRests,
         {{Note, 60, 100}, {Rest, 60, 480}},
         {{Note, 60, 100}, {Rest, 60, 480}}},
        {"a chord of no length takes the length of the rest after it",
         GiveRestsToSilentChords,
         {{Note, 60, 480}, {Note, 72, 0}, {Note, 77, 0}, {Rest, 77, 240}, {Note, 62, 240}},
         {{Note, 60, 480}, {Note, 72, 0}, {Note, 77, 240}, {Note, 62, 240}}},
        {"and over rests of no length",
         GiveRestsToSilentChords,
         {{Note, 72, 0}, {Rest, 72, 0}, {Rest, 0, 120}},
         {{Note, 72, 120}}},
        {"a note of a length keeps its rest",
         GiveRestsToSilentChords,
         {{Note, 60, 240}, {Rest, 60, 240}},
         {{Note, 60, 240}, {Rest, 60, 240}}},
        {"a tied part of no length gives way to its continuation, the chord joins it",
         DropSilentTieParts,
         {{Note, 60, 1440}, {Note, 64, 0}, {Note, 67, 0, 1}, {Note, 67, 480, 2}},
         {{Note, 60, 1440}, {Note, 64, 0}, {Note, 67, 480}}},
        {"the continuation goes on to the next bar",
         DropSilentTieParts,
         {{Note, 67, 0, 1}, {Note, 67, 1920, 3}, {Note, 67, 480, 2}},
         {{Note, 67, 1920, 1}, {Note, 67, 480, 2}}},
        {"a middle part of no length",
         DropSilentTieParts,
         {{Note, 67, 1920, 1}, {Note, 67, 0, 3}, {Note, 67, 480, 2}},
         {{Note, 67, 1920, 1}, {Note, 67, 480, 2}}},
        {"a tied part of a length stays",
         DropSilentTieParts,
         {{Note, 67, 120, 1}, {Note, 67, 480, 2}},
         {{Note, 67, 120, 1}, {Note, 67, 480, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTrack(1, c.in);
        c.pass(1);
        EXPECT_EQ(trackNodes(1), c.out);
    }
}

TEST(ImportCleanUp, VoiceSelection)
{
    MidiImportState& st = midiImport();
    for (int t = 1; t <= 17; ++t)
        setTrack(t, {{Note, 60 + t, 96}});
    setTrack(18, {{Rest, 0, 96}});
    SelectImportVoices(18);
    EXPECT_EQ(st.ImportLastVoice, 15);
    EXPECT_EQ(trackNodes(15)[0].pitch, 76);

    st.TrackLists.clear();
    setTrack(1, {{Other, 36, 96}});
    st.info.drumTrack[1] = 1;
    SelectImportVoices(1);
    EXPECT_EQ(st.ImportLastVoice, -1);
}

TEST(ImportQuantise, FittingValues)
{
    metre(480, 4);
    struct Case {
        std::int64_t length, end, excess;
    };
    const Case cases[] = {
        {1920, 1920, 0}, {2000, 1920, 80}, {1500, 1500, 60}, {960, 960, 0}, {800, 800, 80},
        {600, 600, 120}, {400, 400, 40},   {300, 300, 60},   {130, 130, 10}, {100, 1000, -20},
        {100, 1700, 100}, {50, 50, 50},
        // At most a 128th (15 ticks) short of a value: that value.
        {478, 478, -2}, {1905, 1905, -15}, {1904, 1904, 464}, {105, 1700, -15}, {350, 350, -10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FittingValueExcess(c.length, c.end), c.excess) << c.length << " ending at " << c.end;
    // 1.5 T of an odd T rounds half to even.
    metre(97, 4);
    EXPECT_EQ(FittingValueExcess(146, 146), 146 - 146);  // 145.5 -> 146
    metre(99, 4);
    EXPECT_EQ(FittingValueExcess(149, 149), 149 - 148);  // 148.5 -> 148
}

TEST(ImportQuantise, BarSplitting)
{
    metre(480, 4);
    struct Case {
        const char* what;
        std::vector<NodeSpec> in, out;
    };
    const Case cases[] = {
        {"a note longer than a bar", {{Note, 60, 2400}}, {{Note, 60, 1920, 1}, {Note, 60, 480, 2}}},
        {"a rest longer than a bar", {{Rest, 0, 2400}}, {{Rest, 0, 1920}, {Rest, 0, 480}}},
        // The middle part continues the tie (3), so that the tie runs on
        // to the last part instead of ending in the middle.
        {"three bars", {{Note, 60, 5760}}, {{Note, 60, 1920, 1}, {Note, 60, 1920, 3}, {Note, 60, 1920, 2}}},
        // The third note starts at 3.25 beats: it stays there, and the
        // second's five sixteenths are a quarter tied to a sixteenth.
        {"a note crossing the bar line",
         {{Note, 60, 960}, {Note, 62, 600}, {Note, 64, 600}},
         {{Note, 60, 960}, {Note, 62, 480, 1}, {Note, 62, 120, 2}, {Note, 64, 360, 1}, {Note, 64, 240, 2}}},
        // The piece after the bar line is shorter than a 32nd: it carries its
        // length on as a rest of no length, untied, never a note that would
        // sound beside the next bar's first note. The note itself starts 20
        // ticks before the bar line: at the bar line, with no length of its
        // own in the bar before.
        {"a crossing of less than a 32nd",
         {{Note, 60, 1900}, {Note, 62, 70}},
         {{Note, 60, 1920}, {Note, 62, 0}, {Rest, 62, 0}}},
        {"a note a tick into the next bar",
         {{Note, 60, 1440}, {Note, 62, 481}, {Note, 64, 479}},
         {{Note, 60, 1440}, {Note, 62, 480}, {Rest, 62, 0}, {Note, 64, 480}}},
        {"a note from a bar line two ticks longer than the bar",
         {{Note, 60, 1922}, {Note, 62, 478}},
         {{Note, 60, 1920}, {Rest, 60, 0}, {Note, 62, 480}}},
        {"a tied part a bar and a tick long ends the tie",
         {{Note, 60, 1440}, {Note, 62, 2401}},
         {{Note, 60, 1440}, {Note, 62, 480, 1}, {Note, 62, 1920, 2}, {Rest, 62, 0}}},
        {"a short note early in the bar is rounded up",
         {{Note, 60, 720}, {Note, 62, 120}, {Note, 64, 100}, {Note, 65, 980}},
         {{Note, 60, 720}, {Note, 62, 120}, {Note, 64, 120}, {Note, 65, 960}}},
        // The last note starts at 3.71 beats: at 3.75.
        {"a short note late in the bar is rounded up too",
         {{Note, 60, 1440}, {Note, 62, 240}, {Note, 64, 100}, {Note, 65, 140}},
         {{Note, 60, 1440}, {Note, 62, 240}, {Note, 64, 120}, {Note, 65, 120}}},
        // The last note starts at 3.6 beats, on the sixteenth of the note
        // before it: it takes the free one after.
        {"a note of a few ticks late in the bar keeps a sixteenth of its own",
         {{Note, 60, 1440}, {Note, 62, 240}, {Note, 64, 50}, {Note, 65, 190}},
         {{Note, 60, 1440}, {Note, 62, 240}, {Note, 64, 120}, {Note, 65, 120}}},
        // Every note starts at the sixteenth nearest to its own start,
        // whatever the lengths before it.
        {"a quarter played at 94% and a rest of a little more than a beat",
         {{Note, 36, 451}, {Rest, 36, 509}, {Note, 43, 451}, {Rest, 43, 509}},
         {{Note, 36, 480}, {Rest, 36, 480}, {Note, 43, 480}, {Rest, 43, 480}}},
        {"onsets a few ticks off after shortened notes",
         {{Note, 36, 430}, {Rest, 36, 533}, {Note, 43, 452}, {Rest, 43, 505}},
         {{Note, 36, 480}, {Rest, 36, 480}, {Note, 43, 480}, {Rest, 43, 480}}},
        // A length no value holds: tied parts before a note, cut at the beat
        // when it starts off the beat; before a rest the note takes the
        // largest value and the rest the remainder.
        {"five sixteenths before a note",
         {{Note, 60, 600}, {Note, 62, 1320}},
         {{Note, 60, 480, 1}, {Note, 60, 120, 2}, {Note, 62, 360, 1}, {Note, 62, 960, 2}}},
        {"a chord of five sixteenths before a note",
         {{Note, 60, 0}, {Note, 64, 600}, {Note, 62, 1320}},
         {{Note, 60, 0}, {Note, 64, 480, 1}, {Note, 64, 120, 2}, {Note, 62, 360, 1}, {Note, 62, 960, 2}}},
        {"five sixteenths before a rest",
         {{Note, 60, 600}, {Rest, 60, 360}, {Note, 62, 960}},
         {{Note, 60, 480}, {Rest, 60, 480}, {Note, 62, 960}}},
        {"a rest of five sixteenths",
         {{Note, 60, 480}, {Rest, 60, 600}, {Note, 62, 360}, {Note, 64, 480}},
         {{Note, 60, 480}, {Rest, 60, 480}, {Rest, 60, 120}, {Note, 62, 360}, {Note, 64, 480}}},
        {"seven sixteenths tied over the bar line keep the tie on",
         {{Note, 60, 1080}, {Note, 62, 1320}},
         {{Note, 60, 960, 1}, {Note, 60, 120, 2}, {Note, 62, 360, 1}, {Note, 62, 480, 3}, {Note, 62, 480, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTrack(1, c.in);
        SplitAtBarLines(1);
        auto got = trackNodes(1);
        // Compare kinds, lengths and ties (every case, even after one fails).
        EXPECT_EQ(got.size(), c.out.size()) << ::testing::PrintToString(got);
        if (got.size() != c.out.size())
            continue;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.out[i].kind) << i;
            EXPECT_EQ(got[i].ticks, c.out[i].ticks) << i;
            EXPECT_EQ(got[i].tie, c.out[i].tie) << i;
        }
    }
}

TEST(ImportQuantise, CrossingTiesAndSmallCrossings)
{
    metre(480, 4);
    // Crossing by 50 ticks: no tie on either side, and a rest after the bar line.
    setTrack(1, {{Note, 60, 1440}, {Note, 62, 530}});
    SplitAtBarLines(1);
    auto got = trackNodes(1);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], (NodeSpec{Note, 62, 480, 0}));
    EXPECT_EQ(got[2], (NodeSpec{Rest, 62, 0, 0}));
}

TEST(ImportQuantise, ABarOfManyNodes)
{
    // 200 nodes of a 64th-ish length in one bar, then a quarter in the next:
    // every bar is cut and quantised, the next bar starts where it should.
    metre(1600, 4);
    std::vector<NodeSpec> in;
    for (int i = 0; i < 200; ++i)
        in.push_back({Note, 60, 32});
    in.push_back({Note, 62, 1600});
    in.push_back({Note, 64, 1600});
    setTrack(1, in);
    SplitAtBarLines(1);
    MarkBarEnds(1);
    for (int t : trackTimes(1))
        EXPECT_TRUE(t == 0 || ExactNoteValue(t) != 0) << t;
    // The bar line falls before the quarter that starts the second bar.
    EventNode* x = midiImport().TrackLists[1]->下节点;
    while (x->isEvent() && x->音高 != 62)
        x = x->下节点;
    ASSERT_TRUE(x->isEvent());
    EXPECT_EQ(x->上节点->后小节线, 1);
}

TEST(ImportQuantise, LongRestsBarEndsAndBeatGroups)
{
    metre(480, 4);
    setTrack(1, {{Rest, 0, 1200}});
    SplitLongRests(1);
    EXPECT_EQ(trackTimes(1), (std::vector<int>{240, 480, 480}));

    setTrack(1, {{Rest, 0, 0}, {Note, 60, 1920}, {Note, 62, 960}, {Note, 64, 960}});
    MarkBarEnds(1);
    EXPECT_EQ(test::trackField(1, &EventNode::后小节线), (std::vector<int>{1, 1, 0, 1}));

    struct Case {
        std::vector<NodeSpec> in;
        std::vector<int> groups;
    };
    const Case cases[] = {
        {{{Note, 60, 240}, {Note, 62, 240}, {Note, 64, 240}, {Note, 65, 240}}, {1, 2, 1, 2}},
        {{{Note, 60, 240}, {Note, 62, 120}, {Note, 64, 120}}, {1, 3, 2}},
        {{{Note, 60, 240, 1}, {Note, 60, 240, 2}}, {0, 0}},
        {{{Rest, 0, 240}, {Note, 62, 240}}, {0, 0}},
    };
    for (const Case& c : cases) {
        setTrack(1, c.in);
        MarkBeatGroups(1);
        EXPECT_EQ(test::trackField(1, &EventNode::组合), c.groups);
    }
}

TEST(ImportQuantise, ThreeFour)
{
    metre(480, 3);
    setTrack(1, {{Note, 60, 1440}, {Note, 62, 1000}, {Rest, 0, 440}});
    SplitAtBarLines(1);
    auto times = trackTimes(1);
    ASSERT_GE(times.size(), 2u);
    EXPECT_EQ(times[0], 1440);
    EXPECT_EQ(times[1], 960);
}

}  // namespace
}  // namespace sonorel
