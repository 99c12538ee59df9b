// The bounded reading core: variable-length numbers, the header, finding
// chunks and the events of a track with running status.

#include <gtest/gtest.h>

#include "midi_test_support.h"
#include "midiin/smf_core.h"

namespace sonorel {
namespace {

using test::Bytes;

TEST(SmfCore, VariableLengthNumbersTakeAtMostFourBytes)
{
    struct Case {
        Bytes bytes;
        std::optional<std::uint32_t> value;
        std::size_t used;
    };
    const Case cases[] = {
        {{0x00}, 0u, 1},
        {{0x7F}, 0x7Fu, 1},
        {{0x81, 0x00}, 0x80u, 2},
        {{0xFF, 0x7F}, 0x3FFFu, 2},
        {{0xFF, 0xFF, 0x7F}, 0x1FFFFFu, 3},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFFu, 4},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, std::nullopt, 4},  // a fifth byte is no number
        {{0x81}, std::nullopt, 1},                          // cut off by the end
        {{}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        ByteCursor cur(c.bytes);
        EXPECT_EQ(ReadVarLen(cur), c.value) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(cur.position(), c.used);
    }
}

TEST(SmfCore, HeaderFaults)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    auto h = [](int format, int tracks, int division) { return test::smfHeader(format, tracks, division); };
    Bytes badLength = h(1, 1, 96);
    badLength[7] = 7;
    Bytes badTag = h(1, 1, 96);
    badTag[0] = 'X';
    const Case cases[] = {
        {"a good header", h(1, 3, 96), true},
        {"format 0, one track", h(0, 1, 480), true},
        {"format 2", h(2, 2, 96), true},
        {"not MThd", badTag, false},
        {"header length 7", badLength, false},
        {"format 3", h(3, 1, 96), false},
        {"format 0 with two tracks", h(0, 2, 96), false},
        {"no tracks", h(1, 0, 96), false},
        {"101 tracks", h(1, 101, 96), false},
        {"100 tracks", h(1, 100, 96), true},
        {"division 0", h(1, 1, 0), false},
        {"SMPTE division", h(1, 1, 0xE728), false},
        {"cut short", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0}, false},
    };
    for (const Case& c : cases) {
        SmfHeaderResult r = ReadSmfHeader(c.bytes);
        EXPECT_EQ(r.header.has_value(), c.ok) << c.what;
        EXPECT_EQ(r.fault.empty(), c.ok) << c.what;
    }
}

TEST(SmfCore, TrackChunksAreFoundWithinTwoBytesAndCutAtTheFileEnd)
{
    Bytes file = test::smfHeader(1, 1, 96);
    file.push_back(0);  // one stray byte: the chunk sits one byte late
    test::addTrack(file, {0x00, 0xFF, 0x2F, 0x00});
    auto chunk = FindTrackChunk(file, 14);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->data.size(), 4u);
    EXPECT_EQ(chunk->next, file.size());

    Bytes far = test::smfHeader(1, 1, 96);
    far.insert(far.end(), {0, 0, 0});
    test::addTrack(far, {0x00});
    EXPECT_FALSE(FindTrackChunk(far, 14));

    EXPECT_FALSE(chunk->lengthPastFileEnd);

    // A chunk of another kind where the track is expected is passed over by
    // its length; one whose length runs past the end of the file is not.
    Bytes other = test::smfHeader(1, 1, 96);
    other.insert(other.end(), {'X', 'F', 'I', 'H', 0, 0, 0, 3, 'M', 'T', 'r'});
    test::addTrack(other, {0x00, 0xFF, 0x2F, 0x00});
    auto behind = FindTrackChunk(other, 14);
    ASSERT_TRUE(behind);
    EXPECT_EQ(behind->next, other.size());
    other[17] = 0xFF;
    EXPECT_FALSE(FindTrackChunk(other, 14));

    // A declared length past the end of the file, and no end-of-track: the
    // data stops at the end.
    Bytes cut = test::smfHeader(1, 1, 96);
    cut.insert(cut.end(), {'M', 'T', 'r', 'k', 0, 0, 0x10, 0, 0x00, 0x90});
    auto c = FindTrackChunk(cut, 14);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->data.size(), 2u);
    EXPECT_EQ(c->next, 14u + 8 + 0x1000);
    EXPECT_TRUE(c->lengthPastFileEnd);
}

// A length past the end of the file with an end-of-track event in what the
// file holds: the track ends there and the next chunk follows it.
TEST(SmfCore, ATrackLengthPastTheFileEndStopsAtTheEndOfTrack)
{
    const Bytes first = {0x00, 0x90, 60, 80, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    const Bytes second = {0x00, 0x91, 64, 80, 0x60, 0x81, 64, 0, 0x00, 0xFF, 0x2F, 0x00};
    Bytes file = test::smfFile(1, 96, {first, second});
    file[20] = 0x10;  // the first track's length 0x100C
    auto one = FindTrackChunk(file, 14);
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->lengthPastFileEnd);
    EXPECT_EQ(Bytes(one->data.begin(), one->data.end()), first);
    EXPECT_EQ(one->next, 14u + 8 + first.size());
    auto two = FindTrackChunk(file, one->next);
    ASSERT_TRUE(two);
    EXPECT_FALSE(two->lengthPastFileEnd);
    EXPECT_EQ(Bytes(two->data.begin(), two->data.end()), second);
}

std::vector<SmfEvent> readAll(const Bytes& data)
{
    std::vector<SmfEvent> out;
    SmfTrackReader r(data);
    SmfEvent e;
    while (r.next(e))
        out.push_back(e);
    return out;
}

TEST(SmfCore, RunningStatus)
{
    struct Case {
        const char* what;
        Bytes data;
        std::vector<std::uint8_t> statuses;  // of the events read
        std::vector<int> firstData;
    };
    const Case cases[] = {
        {"after a two-byte status", {0x00, 0x90, 60, 80, 0x10, 62, 80, 0x10, 60, 0}, {0x90, 0x90, 0x90}, {60, 62, 60}},
        {"after a one-byte status", {0x00, 0xC3, 40, 0x00, 41, 0x00, 0x93, 50, 1}, {0xC3, 0xC3, 0x93}, {40, 41, 50}},
        // A data byte before any status has none: it is read again as the next delta.
        {"before any status", {0x00, 0x3C, 0x40, 0x00}, {0x00, 0x00, 0x00}, {0, 0, 0}},
        // Meta and system-exclusive events cancel running status.
        {"after a meta event", {0x00, 0x90, 60, 80, 0x00, 0xFF, 0x01, 0x01, 'a', 0x00, 0x3C, 0x00},
         {0x90, 0xFF, 0x00, 0x00}, {60, 0, 0, 0}},
        {"after system exclusive", {0x00, 0x90, 60, 80, 0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0x3C, 0x00},
         {0x90, 0xF0, 0x00, 0x00}, {60, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto events = readAll(c.data);
        ASSERT_EQ(events.size(), c.statuses.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].status, c.statuses[i]) << i;
            EXPECT_EQ(events[i].data[0], c.firstData[i]) << i;
        }
    }
}

TEST(SmfCore, MetaAndExclusiveDataStayInsideTheChunk)
{
    // A meta event declaring 200 bytes in a chunk of 8: the payload is cut, reading ends.
    auto events = readAll({0x00, 0xFF, 0x01, 0x81, 0x48, 'a', 'b', 'c'});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload.size(), 3u);
    // A channel message cut off in its data: not an event.
    EXPECT_TRUE(readAll({0x00, 0x90, 60}).empty());
    // A delta of five bytes: nothing more is read.
    EXPECT_TRUE(readAll({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1}).empty());
}

}  // namespace
}  // namespace sonorel
