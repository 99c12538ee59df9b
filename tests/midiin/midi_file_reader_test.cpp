// The import's reading of a file into event lists and the record of what it says.

#include <gtest/gtest.h>

#include "midi_test_support.h"
#include "midiin/midi_file_reader.h"
#include "midiin/midi_import_state.h"

namespace sonorel {
namespace {

using test::Bytes;
using test::cat;
using test::smfFile;

// Delta 0, meta type 0x2F, length 0: every track built here ends with it, and the reader keeps it
// as the track's last event node, so node counts include it.
const Bytes endOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// Slot t of TrackLists is a list head whose 下节点 is the track's first node; at() throws for a track
// number past the slots the read made.
EventNode* firstNode(int t)
{
    return midiImport().TrackLists.at(static_cast<std::size_t>(t))->下节点;
}

// Walks 下节点 until a node that is not an event, with no null check, so this relies on every list
// ending in such a node after its end-of-track event.
std::vector<EventNode*> nodes(int t)
{
    std::vector<EventNode*> out;
    for (EventNode* x = firstNode(t); x->isEvent(); x = x->下节点)
        out.push_back(x);
    return out;
}

TEST(MidiFileReader, TracksAndDivision)
{
    ASSERT_TRUE(ReadMidiBytes(smfFile(1, 96, {endOfTrack, endOfTrack, endOfTrack})).ok);
    const MidiImportState& st = midiImport();
    EXPECT_EQ(st.TicksPerQuarter, 96);
    // Three tracks give four slots: slot 0 stays null and tracks are numbered from 1.
    ASSERT_EQ(st.TrackLists.size(), 4u);
    EXPECT_EQ(st.TrackLists[0], nullptr);
    for (int t = 1; t <= 3; ++t)
        EXPECT_EQ(nodes(t).size(), 1u);  // the end-of-track event
}

TEST(MidiFileReader, NodesOfChannelEvents)
{
    const Bytes track = {0x00, 0x90, 60, 64,    // note-on
                         0x60, 0x90, 60, 0,     // note-on of velocity 0: a release
                         0x00, 0xB0, 7, 100,    // controller
                         0x00, 0xC5, 0x28,      // program change
                         0x10, 0x80, 62, 30};   // note-off
    ASSERT_TRUE(ReadMidiBytes(smfFile(1, 96, {cat({track, endOfTrack})})).ok);
    auto n = nodes(1);
    ASSERT_EQ(n.size(), 6u);
    // The velocity-0 note-on keeps command 9 but gets class 8, the same class as the real note-off
    // in n[4], so both count as releases.
    EXPECT_EQ(n[0]->类别, 1);
    EXPECT_EQ(n[0]->指令, 9);
    EXPECT_EQ(n[0]->力度, 164);
    EXPECT_EQ(n[0]->时间, 0x60);  // the delta of the event after it
    EXPECT_EQ(n[1]->类别, 8);
    EXPECT_EQ(n[1]->指令, 9);
    EXPECT_EQ(n[2]->指令, 10);
    EXPECT_EQ(n[3]->指令, 11);
    EXPECT_EQ(n[3]->音高, 0x28);
    EXPECT_EQ(n[3]->力度, 200);  // 100 + the second data byte of the controller before it
    // The program number is filed under track 1, not under channel 5, which the event was sent on.
    EXPECT_EQ(midiImport().info.trackProgram[1], 40);
    EXPECT_EQ(n[3]->时间, 0x10);
    EXPECT_EQ(n[4]->类别, 8);
    EXPECT_EQ(n[4]->指令, 8);
}

// At one tick the releases of the notes sounding from before it come before
// the tick's note-ons, whatever order the file sends them in.
TEST(MidiFileReader, ReleasesBeforeNoteOnsAtOneTick)
{
    using test::NodeSpec;
    // The class values the reader gives: 1 a note-on, 8 a release, 0 anything else; a NodeSpec
    // holds class, pitch (or first data byte) and the delta to the next node.
    constexpr int Note = 1, Rest = 8, Other = 0;
    struct Case {
        const char* what;
        Bytes events;
        std::vector<NodeSpec> nodes;  // before the end-of-track event
    };
    // Case one traced: at tick 0x60 the file sends note-on 60 before the releases of 48 and 55;
    // both releases move ahead of it, so note 55 keeps delta 0x30, the releases take 0, and note
    // 60 carries the 0x30 to its own release at 0x90.
    const Case cases[] = {
        {"a new note before the releases of the two it follows",
         {0x00, 0x90, 48, 80, 0x30, 0x90, 55, 80, 0x30, 0x90, 60, 80, 0x00, 0x80, 48, 0, 0x00, 0x90, 55, 0, 0x30,
          0x80, 60, 0},
         {{Note, 48, 0x30}, {Note, 55, 0x30}, {Rest, 48, 0}, {Rest, 55, 0}, {Note, 60, 0x30}, {Rest, 60, 0}}},
        {"a note struck again before its release",
         {0x00, 0x90, 60, 80, 0x30, 0x90, 60, 80, 0x00, 0x80, 60, 0, 0x30, 0x80, 60, 0},
         {{Note, 60, 0x30}, {Rest, 60, 0}, {Note, 60, 0x30}, {Rest, 60, 0}}},
        {"a controller before the note-on stays before it",
         {0x00, 0x90, 60, 80, 0x30, 0xB0, 64, 0, 0x00, 0x90, 62, 80, 0x00, 0x80, 60, 0, 0x30, 0x80, 62, 0},
         {{Note, 60, 0x30}, {Other, 64, 0}, {Rest, 60, 0}, {Note, 62, 0x30}, {Rest, 62, 0}}},
        {"a note of no length keeps its release after it",
         {0x00, 0x90, 60, 80, 0x00, 0x80, 60, 0, 0x30, 0x90, 62, 80, 0x30, 0x80, 62, 0},
         {{Note, 60, 0}, {Rest, 60, 0x30}, {Note, 62, 0x30}, {Rest, 62, 0}}},
        {"a release of no note sounding stays where it is",
         {0x00, 0x90, 60, 80, 0x30, 0x90, 62, 80, 0x00, 0x80, 64, 0, 0x00, 0x80, 60, 0, 0x30, 0x80, 62, 0},
         {{Note, 60, 0x30}, {Rest, 60, 0}, {Note, 62, 0}, {Rest, 64, 0x30}, {Rest, 62, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ReadMidiBytes(smfFile(1, 96, {cat({c.events, endOfTrack})})).ok);
        std::vector<NodeSpec> got = test::trackNodes(1);
        ASSERT_FALSE(got.empty());
        // Drops the end-of-track node each case ends with, so the specs list only the events
        // before it.
        got.pop_back();
        EXPECT_EQ(got, c.nodes);
    }
}

// tempoCount is TempoCount, the index of the last tempo slot written: 0 after one tempo, -1 when
// none is kept. Tempos become beats per minute from microseconds per quarter: 0x07A120 = 500000
// gives 60000000 / 500000 = 120; 0x002710 = 10000 would give 6000 and is held at 600; 0xFFFFFF
// would give under 4 and is held at 20.
TEST(MidiFileReader, MetaEvents)
{
    struct Case {
        const char* what;
        Bytes events;
        // keyCode 2 is what a file without a usable key gives; a signature is read by its count of
        // sharps alone, so two sharps minor gives code 4, the same as D major in the import tests,
        // and counts such as 8 and 0x80 are dropped.
        int keyCode, keyFound, keySharps, firstTempo, tempoCount, numerator;
        // Defaults to 0 so only the C major cases name it; a C major signature sets it without
        // setting keyFound or changing keyCode.
        int cMajorFound = 0;
    };
    const Case cases[] = {
        {"tempo 500000", {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, 2, 0, 0, 120, 0, 4},
        {"a tempo of 0 is skipped", {0x00, 0xFF, 0x51, 0x03, 0, 0, 0}, 2, 0, 0, 0, -1, 4},
        {"a very fast tempo stays within 600", {0x00, 0xFF, 0x51, 0x03, 0x00, 0x27, 0x10}, 2, 0, 0, 600, 0, 4},
        {"a very slow tempo stays within 20", {0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF}, 2, 0, 0, 20, 0, 4},
        {"two sharps, minor", {0x00, 0xFF, 0x59, 0x02, 0x02, 0x01}, 4, 1, 2, 0, -1, 4},
        {"two flats", {0x00, 0xFF, 0x59, 0x02, 0xFE, 0x00}, 0, 1, -2, 0, -1, 4},
        // C major is what many sequencers write in front of music in any key.
        {"C major is noted, not taken as the key", {0x00, 0xFF, 0x59, 0x02, 0x00, 0x00}, 2, 0, 0, 0, -1, 4, 1},
        {"G major, then C major: G", {0x00, 0xFF, 0x59, 0x02, 0x01, 0x00, 0x00, 0xFF, 0x59, 0x02, 0x00, 0x00},
         9, 1, 1, 0, -1, 4, 1},
        {"G major, then F major: the last", {0x00, 0xFF, 0x59, 0x02, 0x01, 0x00, 0x00, 0xFF, 0x59, 0x02, 0xFF, 0x00},
         7, 1, -1, 0, -1, 4},
        {"a count of 128 is no key", {0x00, 0xFF, 0x59, 0x02, 0x80, 0x00}, 2, 0, 0, 0, -1, 4},
        {"a count of 8 is no key", {0x00, 0xFF, 0x59, 0x02, 0x08, 0x00}, 2, 0, 0, 0, -1, 4},
        {"6/8 reads as 4/4", {0x00, 0xFF, 0x58, 0x04, 6, 3, 24, 8}, 2, 0, 0, 0, -1, 4},
        {"3/4", {0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8}, 2, 0, 0, 0, -1, 3},
        {"the last metre counts", {0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8, 0x00, 0xFF, 0x58, 0x04, 2, 2, 24, 8},
         2, 0, 0, 0, -1, 2},
        {"no metre: 4/4", {}, 2, 0, 0, 0, -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ReadMidiBytes(smfFile(1, 96, {cat({c.events, endOfTrack})})).ok);
        const MidiImportInfo& info = midiImport().info;
        EXPECT_EQ(info.keyCode, c.keyCode);
        EXPECT_EQ(info.keyFound, c.keyFound);
        EXPECT_EQ(info.keySharps, c.keySharps);
        EXPECT_EQ(info.cMajorFound, c.cMajorFound);
        EXPECT_EQ(info.tempoList[0], c.firstTempo);
        EXPECT_EQ(midiImport().TempoCount, c.tempoCount);
        // A denominator byte of 3 (an eighth) leaves the numerator at its default 4, and the
        // denominator is 4 in every case.
        EXPECT_EQ(info.timeSigNumerator, c.numerator);
        EXPECT_EQ(info.timeSigDenominator, 4);
    }
}

// With 105 identical tempos TempoCount stops at 100 instead of growing, later tempos landing in
// the last slot.
TEST(MidiFileReader, ManyTemposKeepTheLastSlot)
{
    Bytes events;
    for (int i = 0; i < 105; ++i)
        events.insert(events.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    ASSERT_TRUE(ReadMidiBytes(smfFile(1, 96, {cat({events, endOfTrack})})).ok);
    EXPECT_EQ(midiImport().TempoCount, 100);
}

// Track 1 is empty, so drumTrack is checked from index 2: a track of only channel-10 notes is
// marked, one of only channel-10 releases is not.
TEST(MidiFileReader, PercussionTracks)
{
    const Bytes drums = {0x00, 0x99, 36, 100, 0x30, 0x89, 36, 0};
    const Bytes releasesOnly = {0x00, 0x89, 36, 0};
    const Bytes mixed = {0x00, 0x90, 60, 80, 0x00, 0x99, 36, 100, 0x30, 0x89, 36, 0, 0x30, 0x80, 60, 0};
    ASSERT_TRUE(ReadMidiBytes(smfFile(1, 96, {endOfTrack, cat({drums, endOfTrack}), cat({releasesOnly, endOfTrack}),
                                             cat({mixed, endOfTrack})}))
                    .ok);
    const MidiImportInfo& info = midiImport().info;
    EXPECT_EQ(info.drumTrack[2], 1);
    EXPECT_EQ(info.drumTrack[3], 0);
    // Notes on channel 10 beside others: the track stays, its drum notes become other events.
    EXPECT_EQ(info.drumTrack[4], 0);
    auto n = nodes(4);
    ASSERT_GE(n.size(), 4u);
    EXPECT_EQ(n[0]->类别, 1);
    EXPECT_EQ(n[1]->类别, 0);
    EXPECT_EQ(n[2]->类别, 0);
    EXPECT_EQ(n[3]->类别, 8);
    // The drum note-on and release became class-0 events at ticks 0 and 0x30 while note 60 sounds
    // until 0x60; their deltas sum to 0x60, so the track's timing is kept.
    EXPECT_EQ(n[1]->时间 + n[2]->时间, 0x60);
}

TEST(MidiFileReader, ChunksOutOfPlaceAndCutFiles)
{
    Bytes late = test::smfHeader(1, 2, 96);
    // One stray byte between the header and the first track chunk; the reader still finds both
    // tracks, as the asserts below show.
    late.push_back(0);
    test::addTrack(late, cat({{0x00, 0x90, 60, 80}, endOfTrack}));
    test::addTrack(late, endOfTrack);
    ASSERT_TRUE(ReadMidiBytes(late).ok);
    EXPECT_EQ(firstNode(1)->类别, 1);
    EXPECT_EQ(nodes(2).size(), 1u);

    // A second read of the same bytes names no damage: the stray byte is not reported.
    EXPECT_EQ(ReadMidiBytes(late).damage, "");

    // The second chunk is missing: reading stops; the first track stays as
    // read, and the file is called damaged.
    Bytes missing = test::smfHeader(1, 2, 96);
    test::addTrack(missing, cat({{0x00, 0x90, 60, 80}, endOfTrack}));
    // A chunk tag the reader does not take as a track, cut after two of its four length bytes,
    // where the second track should start.
    missing.insert(missing.end(), {'J', 'U', 'N', 'K', 0, 0});
    MidiReadResult read = ReadMidiBytes(missing);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(firstNode(1)->类别, 1);
    EXPECT_TRUE(nodes(2).empty());
    EXPECT_EQ(read.damage, "文件头写明有2个音轨，只找到1个");

    // A track ends at its end-of-track event: what follows in its chunk is not read.
    ASSERT_TRUE(ReadMidiBytes(smfFile(1, 96, {cat({endOfTrack, {0x00, 0x90, 60, 80}})})).ok);
    EXPECT_EQ(nodes(1).size(), 1u);

    // A length past the end of the file: the track up to its end-of-track,
    // the next track where it really starts, and the damage named.
    Bytes pastEnd = smfFile(1, 96, {cat({{0x00, 0x90, 60, 80}, endOfTrack}), cat({{0x00, 0x91, 64, 80}, endOfTrack})});
    // The header fills bytes 0-13 and the first track's tag 14-17, so 18-21 are its big-endian
    // length; setting byte 20 to 0x10 adds 0x1000 = 4096, far past the file's end.
    pastEnd[20] = 0x10;
    read = ReadMidiBytes(pastEnd);
    ASSERT_TRUE(read.ok);
    // The note-on and the end-of-track: reading stops there instead of running to the stated
    // length.
    EXPECT_EQ(nodes(1).size(), 2u);
    EXPECT_EQ(nodes(2).size(), 2u);
    EXPECT_EQ(firstNode(2)->音高, 64);
    EXPECT_EQ(read.damage, "第1音轨的长度超出了文件末尾");

    // A header with no tracks, or with a negative division, makes the read fail outright instead
    // of reporting damage.
    EXPECT_FALSE(ReadMidiBytes(test::smfHeader(1, 0, 96)).ok);
    EXPECT_FALSE(ReadMidiBytes(test::smfHeader(1, 1, -3)).ok);
}

}  // namespace
}  // namespace sonorel
