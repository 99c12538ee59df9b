// Piano files: the example byte for byte, long recordings, files without an
// end row, oversized or broken headers and rows, a failed open that keeps
// the recording in memory, and recording on after an open.

#include <fstream>

#include "keyboard_fixture.h"

#include "instruments/piano_file.h"
#include "model/keyboard_records.h"
#include "model/settings.h"
#include "platform/file_places.h"
#include "support/test_env.h"

namespace sonorel::test {
namespace {

constexpr const char* Example = "0,0,0,0,0,0,0,0,0,0,0,0\r\n60,0,500000\r\n0,0,0\r\n500000,8338577\r\n";

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string inHome(const std::string& name)
{
    return homePath() + "/" + name;
}

struct PianoFiles : ::testing::Test {
    void SetUp() override { startKeyboardModel(); }
};

TEST_F(PianoFiles, TheExampleReadsAndWritesByteForByte)
{
    ASSERT_TRUE(writeFileAtomically(inHome("one.pan"), Example));
    std::string error;
    ASSERT_TRUE(loadpiano(inHome("one.pan"), &error)) << error;
    EXPECT_EQ(settings()[S::recordCountA], 1);
    EXPECT_EQ(settings()[S::recordCountB], 1);
    EXPECT_EQ(keyboardRecords().presses[1].note, 60);
    EXPECT_EQ(keyboardRecords().messages[1].message, 8338577);
    ASSERT_TRUE(SAVEPIANO(inHome("again.pan"), &error)) << error;
    EXPECT_EQ(readAll(inHome("again.pan")), Example);
}

TEST_F(PianoFiles, ANewRecordingSavesOnlyHeaderAndEndRow)
{
    NewRecording();
    EXPECT_EQ(PianoFileBytes(), "0,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n");
}

TEST_F(PianoFiles, MoreThanThreeThousandMessagesRoundTrip)
{
    std::string bytes = "0,1,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n";
    for (int i = 1; i <= 3500; ++i)
        bytes += std::to_string(100000 + i) + ",8338577\r\n";
    PianoReadResult read = ReadPianoFile(bytes);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.recording.countB, 3500);
    EXPECT_EQ(read.recording.lists.messages[3500].time, 103500);
    // The same bytes with a header too small for them are refused.
    std::string tooSmall = bytes;
    tooSmall[2] = '0';
    PianoReadResult refused = ReadPianoFile(tooSmall);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());
}

TEST_F(PianoFiles, PressRowsWithoutAnEndRowAreAllRead)
{
    PianoReadResult read = ReadPianoFile("0,0,0,0,0,0,0,0,0,0,0,0\r\n60,0,500000\r\n62,65,500100\r\n");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.recording.countA, 1);  // one less than the rows read
    EXPECT_EQ(read.recording.lists.presses[2].note, 62);
    EXPECT_EQ(read.recording.countB, 0);
}

TEST_F(PianoFiles, BadFilesAreRefused)
{
    const char* cases[] = {
        "",                                                       // no header
        "101,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n",                 // oversized header
        "-1,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n",
        "0,0,0,0,0,0,0,0,0,0,0,0\r\n200,0,5\r\n0,0,0\r\n",        // note 200
        "0,0,0,0,0,0,0,0,0,0,0,0\r\n60,300,5\r\n0,0,0\r\n",       // key code 300
        "0,0,0,0,0,0,0,0,0,0,0,0\r\n60,0,-5\r\n0,0,0\r\n",        // negative time
        "0,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n5,x\r\n",            // not a number
        "0,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n5\r\n",              // half a row
        "0,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n5,99999999999\r\n",  // message beyond 32 bits
    };
    for (const char* c : cases)
        EXPECT_FALSE(ReadPianoFile(c).ok) << c;
}

TEST_F(PianoFiles, AFailedOpenKeepsTheRecordingInMemory)
{
    ASSERT_TRUE(writeFileAtomically(inHome("one.pan"), Example));
    ASSERT_TRUE(loadpiano(inHome("one.pan"), nullptr));
    ASSERT_TRUE(writeFileAtomically(inHome("bad.pan"), "0,0,0,0,0,0,0,0,0,0,0,0\r\n60,0,1\r\n0,0,0\r\n1,2\r\nx\r\n"));
    std::string error;
    EXPECT_FALSE(loadpiano(inHome("bad.pan"), &error));
    EXPECT_NE(error.find("bad.pan"), std::string::npos);
    EXPECT_FALSE(loadpiano(inHome("missing.pan"), &error));
    EXPECT_EQ(settings()[S::recordCountB], 1);
    EXPECT_EQ(keyboardRecords().messages[1].message, 8338577);
    EXPECT_EQ(PianoFileBytes(), Example);
}

using PianoFileThenRecording = KeyboardFixture;

// A loaded file's lists end at its last row, yet recording on must reach the
// capacity its header gives before the block count goes up, and save and
// read back whole.
TEST_F(PianoFileThenRecording, RecordingOnReachesTheLoadedCapacity)
{
    struct Case {
        const char* what;
        int blocksA, blocksB, pressRows, messageRows;
        int presses;             // mouse presses recorded after the load
        int endBlocksA, endBlocksB;
    };
    const Case cases[] = {
        {"empty file", 0, 0, 0, 0, 3000, 0, 0},
        {"empty file, one past", 0, 0, 0, 0, 3001, 1, 1},
        {"messages to the brim", 0, 1, 0, 3500, 500, 0, 1},
        {"messages one past", 0, 1, 0, 3500, 501, 0, 2},
        {"large header, few rows", 5, 5, 2, 2, 7998, 5, 5},
        {"presses to the brim", 2, 0, 4990, 0, 10, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = std::to_string(c.blocksA) + "," + std::to_string(c.blocksB) + ",0,0,0,0,0,0,0,0,0,0\r\n";
        for (int i = 1; i <= c.pressRows; ++i)
            file += "60,0," + std::to_string(100000 + i) + "\r\n";
        file += "0,0,0\r\n";
        for (int i = 1; i <= c.messageRows; ++i)
            file += std::to_string(100000 + i) + ",8338577\r\n";
        ASSERT_TRUE(writeFileAtomically(inHome("loaded.pan"), file));
        std::string error;
        ASSERT_TRUE(loadpiano(inHome("loaded.pan"), &error)) << error;

        settings()[S::keyboardSoundMode] = 1;  // a press records one press and one message
        for (int i = 0; i < c.presses; ++i) {
            clock->advance(1);
            player->mousePress(10);
        }
        const int countA = c.pressRows + c.presses, countB = c.messageRows + c.presses;
        EXPECT_EQ(settings().whole(S::recordCountA), countA);
        EXPECT_EQ(settings().whole(S::recordCountB), countB);
        EXPECT_EQ(settings().whole(S::recordCapacityA), c.endBlocksA);
        EXPECT_EQ(settings().whole(S::recordCapacityB), c.endBlocksB);
        EXPECT_EQ(keyboardRecords().presses[countA].note, 60);
        EXPECT_EQ(keyboardRecords().messages[countB].message, static_cast<std::int32_t>(noteOn(60, 127)));

        PianoReadResult saved = ReadPianoFile(PianoFileBytes());
        ASSERT_TRUE(saved.ok) << saved.error;
        EXPECT_EQ(saved.recording.countA, countA);
        EXPECT_EQ(saved.recording.countB, countB);
    }
}

}  // namespace
}  // namespace sonorel::test
