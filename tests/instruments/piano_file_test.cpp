// Piano files: the example byte for byte, long recordings, files without an
// end row, oversized or broken headers and rows, and a failed open that
// keeps the recording in memory.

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
    EXPECT_EQ(read.recording.lists.messages.high(), 4000);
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
    EXPECT_EQ(keyboardRecords().messages[2].time, 0);
}

}  // namespace
}  // namespace sonorel::test
