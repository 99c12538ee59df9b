// Old staff files ("daz#2.5"): recognising them, the code tables, reading
// and converting into today's cells (here without the refit, so the score
// keeps its 81 columns), the converted file's name and the refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/old_score_versions.h"
#include "model/old_staff_file.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// Reads the whole test data file as raw bytes. Binary mode keeps the "\r\n" line ends that the
// refusal cases search for. A file that cannot be opened yields an empty string.
std::string fixture(const std::string& name)
{
    std::ifstream f(test::dataPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// This is shorthand for the shared grid at column c, row r, line l. It shows whatever the last
// read left there, so each test resets the score before it reads.
const ScoreCell& cell(int c, int r, int l)
{
    return grid().at(c, r, l);
}

// IsOldStaffFile answers with an int, and a missing path or a folder gives 0 rather than an error.
// IsOldStaffBytes accepts bytes beginning with the unquoted daz#2.5 and a comma. It refuses empty
// input and a quoted, different version.
TEST(OldStaffFile, Recognised)
{
    EXPECT_EQ(IsOldStaffFile(test::dataPath("old_staff_codes.mus")), 1);
    EXPECT_EQ(IsOldStaffFile(test::dataPath("score_v60_base.mjp")), 0);
    EXPECT_EQ(IsOldStaffFile(test::dataPath("no such file.mus")), 0) << "refused, never an error";
    EXPECT_EQ(IsOldStaffFile(test::homePath()), 0) << "a folder";
    EXPECT_FALSE(IsOldStaffBytes(""));
    EXPECT_FALSE(IsOldStaffBytes("\"daz#2.6\""));
    EXPECT_TRUE(IsOldStaffBytes("daz#2.5,x"));
}

// Each row gives an old code and the new type, beam mark and stem code derived from it. For
// example, -2 becomes type 5 with beam 3 and stem 0, while 2 becomes type 2 with beam 3 and stem
// 1. Codes 7, 4, -4 and 241 keep their value as the type and get no beam or stem.
TEST(OldStaffFile, CodeTables)
{
    struct Row {
        int code, type, beam, stem;
    } rows[] = {
        {-1, 5, 0, 1}, {-2, 5, 3, 0}, {-3, 5, 2, 0}, {-5, 5, 1, 0}, {-6, 5, 0, 0},
        {1, 1, 1, 1},  {2, 2, 3, 1},  {3, 3, 2, 1},  {20, 5, 0, 0}, {7, 7, 0, 0},
        {4, 4, 0, 0},  {-4, -4, 0, 0}, {241, 241, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(MapOldNoteCode(r.code), r.type);
        EXPECT_EQ(MapOldBeamMark(r.code), r.beam);
        EXPECT_EQ(MapOldStemCode(r.code), r.stem);
    }
}

// SetVoiceKinds(1) leaves numbered voices beforehand. The conversion must turn all sixteen voices
// into staff voices, kind 5, and the score kind into 2.
TEST(OldStaffFile, ConvertedCells)
{
    ResetScoreDefaults();
    SetVoiceKinds(1);  // a numbered score open, as after start-up
    // The path is passed separately from the bytes because its file stem, 老歌, becomes the score
    // title.
    ScoreFileResult r = ReadOldStaffBytes(fixture("old_staff_codes.mus"), "/谱/老歌.mus");
    ASSERT_TRUE(r) << r.reason;
    for (int v = 0; v <= 15; ++v)
        EXPECT_EQ(tables().notationKind(v), 5) << "every voice a staff voice: " << v;
    EXPECT_EQ(ScoreNotationKind(), 2);
    EXPECT_EQ(grid().lastColumn(), 81);
    EXPECT_EQ(scoreHeader().scoreTitle, "老歌") << "the file name, not the title the file holds";
    EXPECT_EQ(scoreHeader().composer, "作曲");
    EXPECT_EQ(tables().lineLyrics[0], "第一行");
    EXPECT_EQ(tables().sections[0].tempo(), 100);
    EXPECT_EQ(tables().sections[0].voiceProgram(1), 1);

    // Its three code fields match code -5 in the table above: type 5, beam mark 1, stem 0.
    const ScoreCell& note = cell(20, 23, 0);
    EXPECT_EQ(note.符号类别, 5);
    EXPECT_EQ(note.共组合标, 1);
    EXPECT_EQ(note.共颠倒标, 0);
    EXPECT_EQ(note.音符头, 1);
    EXPECT_EQ(note.yingl, 55);
    EXPECT_EQ(note.增减时线, 12);
    EXPECT_EQ(note.附点音符, 2) << "a dot beside it, then one a column further";
    // The dot columns 21 and 22 stay empty, because the dots are counted on the note itself.
    EXPECT_EQ(cell(21, 23, 0).符号类别, 0);
    EXPECT_EQ(cell(22, 23, 0).符号类别, 0);
    EXPECT_EQ(cell(30, 23, 0).共颠倒标, 1);
    EXPECT_EQ(cell(40, 19, 0).音符头, 2);
    // Old rows are remapped, not copied: 33 goes to 34, 34 stays, and 35 goes to 45. Columns keep
    // their number up to 80.
    EXPECT_EQ(cell(45, 34, 0).符号类别, 30) << "row 33 moves to 34";
    EXPECT_EQ(cell(46, 34, 0).符号类别, 31) << "row 34 stays";
    EXPECT_EQ(cell(50, 45, 0).符号类别, 4) << "row 35 is the column-mark row";
    EXPECT_EQ(cell(80, 23, 0).符号类别, 5) << "column 80 is kept";
    EXPECT_EQ(cell(81, 23, 0).符号类别, 0) << "column 81 is beyond the line";
    EXPECT_EQ(cell(20, 46, 0).符号类别, 1);
    EXPECT_EQ(cell(21, 46, 0).符号类别, 1);

    // Keys: sharps, flats and clefs in the line head never become cells.
    for (int c = 3; c <= 8; ++c)
        for (int row = 17; row <= 22; ++row)
            EXPECT_EQ(cell(c, row, 0).符号类别, 0) << c << "," << row;
    // The key cell at column 2, row 5 of each line carries the line head's clef in 音符头 (2 bass, 1
    // alto here). It carries a signed key count in 升降记号.
    const ScoreCell& key0 = cell(2, 5, 0);
    EXPECT_EQ(key0.符号类别, 19);
    EXPECT_EQ(key0.音符头, 2) << "bass clef";
    EXPECT_EQ(key0.升降记号, 2);
    const ScoreCell& key1 = cell(2, 5, 1);
    EXPECT_EQ(key1.符号类别, 19) << "the last line's key is finished too";
    EXPECT_EQ(key1.音符头, 1) << "alto clef";
    EXPECT_EQ(key1.升降记号, -1);
    EXPECT_EQ(cell(2, 46, 1).符号类别, 1);

    // A stored value of 300 keeps only its low byte, 300 & 0xFF = 44, in both fields.
    EXPECT_EQ(cell(10, 23, 1).yingl, 300 & 0xFF) << "the low byte";
    EXPECT_EQ(cell(10, 23, 1).增减时线, 300 & 0xFF);
    EXPECT_EQ(cell(10, 23, 1).共组合标, 3);
    EXPECT_EQ(cell(11, 23, 1).共组合标, 2);
}

TEST(OldStaffFile, OneLineFileKeepsItsKey)
{
    ResetScoreDefaults();
    // With one line, that line is also the last, and its key cell must still be finished: bass
    // clef, key count 1.
    ASSERT_TRUE(ReadOldStaffBytes(fixture("old_staff_one_line.mus"), "a.mus"));
    EXPECT_EQ(cell(2, 5, 0).符号类别, 19);
    EXPECT_EQ(cell(2, 5, 0).音符头, 2);
    EXPECT_EQ(cell(2, 5, 0).升降记号, 1);
}

// Only the last path component's extension counts: "Tolvik" goes before it and its case is kept. A
// name without one, including a leading-dot name like ".hidden", gets "Tolvik.mus" appended. Dots
// in folders or earlier in the name, and backslash separators, are left alone.
TEST(OldStaffFile, ConvertedFileName)
{
    struct Case {
        const char* path;
        const char* converted;
    } cases[] = {
        {"/home/u/Song.mus", "/home/u/SongTolvik.mus"},
        {"Song.MUS", "SongTolvik.MUS"},
        {"/a.mus/b/Song.mus", "/a.mus/b/SongTolvik.mus"},
        {"/a.mus/b/Song", "/a.mus/b/SongTolvik.mus"},
        {"my.song.mus", "my.songTolvik.mus"},
        {"C:\\谱\\老歌.mus", "C:\\谱\\老歌Tolvik.mus"},
        {"/d/.hidden", "/d/.hiddenTolvik.mus"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OldStaffConvertedPath(c.path), c.converted) << c.path;
}

// A damaged file converts nothing: the score on screen stays.
TEST(OldStaffFile, RefusalsLeaveTheScore)
{
    const std::string good = fixture("old_staff_codes.mus");
    // This copies the good fixture and changes the first occurrence of one field sequence, so each
    // case damages one place. EXPECT_NE reports a pattern the fixture does not contain.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reasonPart;
    } cases[] = {
        {"damaged fixture", fixture("old_staff_damaged.mus"), "不是数字"},
        {"truncated", good.substr(0, good.find("20,22,55,4,-5,0") + 8), "提前结束"},
        {"cut in the texts", good.substr(0, good.find("\r\n\"\"\r\n3,20,") + 2), "提前结束"},
        {"17 voices", with("1,0,100,0,3,4,1", "17,0,100,0,3,4,1"), "声部"},
        {"huge last line", with("1,0,100,0,3,4,1", "1,0,100,0,3,4,9999999"), "行号"},
        {"cell on a line past the score", with("11,22,50,4,-3,1", "11,22,50,4,-3,2"), "谱行"},
        {"cell on a negative line", with("11,22,50,4,-3,1", "11,22,50,4,-3,-1"), "谱行"},
        {"cell on row 50", with("11,22,50,4,-3,1", "11,50,50,4,-3,1"), "超出乐谱范围"},
        {"cell left of the grid", with("11,22,50,4,-3,1", "-5,22,50,4,-3,1"), "超出乐谱范围"},
        {"code beyond an Integer", with("11,22,50,4,-3,1", "11,22,50,4,40000,1"), "超出范围"},
        {"tempo 2e30", with("1,0,100,0,3,4,1", "1,0,2E+30,0,3,4,1"), "乐谱参数超出范围"},
        {"program -2e30", with("\r\n0\r\n100\r\n110\r\n", "\r\n-2E+30\r\n100\r\n110\r\n"), "音色超出范围"},
        {"not an old staff file", fixture("score_v60_base.mjp"), "daz#2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A known screen state is set up first: numbered voices, a marked cell, a title, a lyric
        // and a settings copy. After the refusal all of it must be unchanged. This includes
        // lastColumn 57, not the 81 a conversion sets.
        ResetScoreDefaults();
        SetVoiceKinds(1);
        grid().at(9, 23, 1).符号类别 = -1;
        scoreHeader().scoreTitle = "在屏幕上";
        tables().lineLyrics[0] = "歌词";
        const SettingsArray settingsBefore = settings();
        ScoreFileResult r = ReadOldStaffBytes(c.bytes, "/x/坏.mus");
        EXPECT_FALSE(r);
        EXPECT_NE(r.reason.find(c.reasonPart), std::string::npos) << r.reason;
        EXPECT_EQ(grid().lastColumn(), 57);
        EXPECT_EQ(grid().at(9, 23, 1).符号类别, -1);
        EXPECT_EQ(grid().at(20, 23, 0).符号类别, 0);
        EXPECT_EQ(scoreHeader().scoreTitle, "在屏幕上");
        EXPECT_EQ(tables().lineLyrics[0], "歌词");
        EXPECT_EQ(tables().notationKind(0), 1) << "the voices stay numbered";
        // ASSERT stops at the first changed setting, so one bad case prints one message.
        for (int i = 0; i < SettingsArray::size; ++i)
            ASSERT_EQ(settings()[i], settingsBefore[i]) << i;
    }
    // The path-based reader refuses a missing file as well.
    EXPECT_FALSE(ReadOldStaffFile(test::dataPath("missing.mus")));
}

// A refused file puts the line texts back as they were: a text it wrote on a
// line past every text of the score is removed, one it never reached stays.
TEST(OldStaffFile, RefusalPutsBackTheLineTexts)
{
    std::string bytes = fixture("old_staff_codes.mus");
    bytes.replace(bytes.find("\r\n\"\"\r\n3,20,"), 6, "\r\n\"two\"\r\n");  // line 1's text
    bytes.replace(bytes.find("11,22,50,4,-3,1"), 15, "11,22,50,4,-3,2");       // then a cell past the score
    // farLine 0 places the prior text on a line the file also writes; 40 places it past every line
    // the file reaches. Both must survive.
    for (int farLine : {0, 40}) {
        SCOPED_TRACE(farLine);
        ResetScoreDefaults();
        tables().lineLyrics[0] = "歌词";
        tables().lineLyrics[farLine] = "后面";
        tables().lines[farLine].label = "长笛";
        EXPECT_FALSE(ReadOldStaffBytes(bytes, "/x/坏.mus"));
        EXPECT_EQ(tables().lineLyrics[1], "");
        EXPECT_EQ(tables().lineLyrics[farLine], "后面");
        EXPECT_EQ(tables().lines[farLine].label, "长笛");
        if (farLine != 0) {
            EXPECT_EQ(tables().lineLyrics[0], "歌词");
        }
    }
    // The same file with the cell in place reads, line 1's text with it.
    bytes.replace(bytes.find("11,22,50,4,-3,2"), 15, "11,22,50,4,-3,1");
    ResetScoreDefaults();
    EXPECT_TRUE(ReadOldStaffBytes(bytes, "/x/好.mus"));
    EXPECT_EQ(tables().lineLyrics[1], "two");
}

// A note code in the bar-line row (found by fuzzing): the converted score
// must read back and write the same bytes.
TEST(OldStaffFile, ANoteInTheBarRowReadsBackAsConverted)
{
    ResetScoreDefaults();
    // Staff voices are set first. The round trip is convert, write, reset, read, write again, and
    // the two written byte strings must be identical.
    SetVoiceKinds(5);
    ASSERT_TRUE(ReadOldStaffBytes(fixture("old_staff_note_on_bar_row.mus"), "/谱/小节线.mus").ok);
    const std::string written = WriteScoreBytes();
    ResetScoreDefaults();
    ScoreFileResult again = ReadScoreBytes(written);
    ASSERT_TRUE(again.ok) << again.reason;
    EXPECT_EQ(WriteScoreBytes(), written);
}

}  // namespace
}  // namespace sonorel
