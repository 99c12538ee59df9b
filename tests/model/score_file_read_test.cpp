// Reading score files: the fixtures of tests/data, damaged and unknown files,
// and the rule that a failed read leaves the score as it was.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/old_staff_file.h"
#include "model/view_hooks.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "platform/text_codec.h"
#include "support/child_run.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

std::string fixture(const std::string& name)
{
    // Reads the whole fixture as raw bytes in binary mode, so the "\r\n" pairs and multi-byte text
    // stay byte for byte as stored, which the byte searches and cuts in the tests below rely on.
    std::ifstream f(test::dataPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The fixture with one piece of text (given in UTF-8) replaced.
std::string fixtureWith(const std::string& name, const std::string& from, const std::string& to)
{
    // The search text is encoded to GB18030 before searching, so `from` and `to` can be written in
    // UTF-8 here and still match the stored bytes.
    std::string bytes = fixture(name);
    std::string f = encodeGb18030(from);
    std::size_t at = bytes.find(f);
    // EXPECT rather than ASSERT, because ASSERT cannot return from a function that returns a
    // value; on a miss the test is already marked failed and the bytes come back unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    // Searching again from one past the first hit proves the pattern occurs only once, so the
    // replacement cannot silently edit the wrong spot.
    EXPECT_EQ(bytes.find(f, at + 1), std::string::npos) << "not unique: " << from;
    return at == std::string::npos ? bytes : bytes.replace(at, f.size(), encodeGb18030(to));
}

ScoreFileResult readFixture(const std::string& name)
{
    // Resetting first keeps values left by an earlier test from passing for values the read set.
    ResetScoreDefaults();
    return ReadScoreBytes(fixture(name));
}

// Everything a read may change, to see that a failed read changed nothing.
struct ScoreSnapshot {
    // Each member is copied from the live score when the snapshot is constructed, so a snapshot
    // must be declared after the score is set up and before the read under test.
    ScoreGrid grid = sonorel::grid();
    SettingsArray settings = sonorel::settings();
    // The tables are copy-constructed into their own heap object; the snapshot then compares
    // against that copy, not the live tables.
    std::unique_ptr<ScoreTables> tables = std::make_unique<ScoreTables>(sonorel::tables());
    ScoreHeader header = scoreHeader();
};

void expectUnchanged(const ScoreSnapshot& before)
{
    const ScoreGrid& g = grid();
    // The grid bounds are asserted first so the cell loops below walk the same ranges in both
    // grids; a mismatch stops here instead of indexing past the old grid.
    ASSERT_EQ(g.firstColumn(), before.grid.firstColumn());
    ASSERT_EQ(g.lastColumn(), before.grid.lastColumn());
    ASSERT_EQ(g.upperLine(), before.grid.upperLine());
    // Walks every stored cell: all lines up to upperLine, every row from lowRow to highRow and
    // every column from lowColumn to highColumn. The first differing cell ends the check, with its
    // coordinates.
    for (int l = ScoreGrid::lowLine; l <= g.upperLine(); ++l)
        for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
            for (int c = g.lowColumn(); c <= g.highColumn(); ++c)
                ASSERT_EQ(g.at(c, r, l), before.grid.at(c, r, l)) << c << "," << r << "," << l;
    for (int i = 0; i < SettingsArray::size; ++i)
        ASSERT_EQ(settings()[i], before.settings[i]) << "setting " << i;
    EXPECT_TRUE(scoreHeader() == before.header);
    const ScoreTables& t = tables();
    // Section records 0 to 5000 and line records -1 to 2000 are compared in full, since a damaged
    // file can refer to any of them.
    for (int n = 0; n <= 5000; ++n)
        ASSERT_EQ(t.sections[n].v, before.tables->sections[n].v) << "section " << n;
    for (int l = -1; l <= 2000; ++l) {
        ASSERT_EQ(t.lines[l].hasProperties, before.tables->lines[l].hasProperties) << l;
        ASSERT_EQ(t.lines[l].height, before.tables->lines[l].height) << l;
    }
    // Only the slots that openSomeScore changes, or that a read writes, are compared for the
    // remaining tables.
    EXPECT_EQ(t.lineLyrics[0], before.tables->lineLyrics[0]);
    EXPECT_EQ(t.instrumentMarks[0], before.tables->instrumentMarks[0]);
    EXPECT_EQ(t.savedLayoutValues[1194], before.tables->savedLayoutValues[1194]);
    EXPECT_EQ(t.voiceKinds[0], before.tables->voiceKinds[0]);
}

// A score already open, which a failed read must leave alone.
void openSomeScore()
{
    // Gives each part that expectUnchanged checks a value that no default has, so a read that
    // reset the score before failing would show as a change.
    ResetScoreDefaults();
    grid().at(5, 23, 2).符号类别 = -1;
    grid().at(5, 23, 2).文本串 = "留";
    scoreHeader().scoreTitle = "已打开的曲子";
    tables().lineLyrics[0] = "原来的歌词";
    tables().instrumentMarks[0] = "原来";
    tables().lines[3].hasProperties = 1;
    tables().lines[3].height = 99;
    settings()[S::tempo] = 77;
    settings()[S::firstVisibleLine] = 5;
}

TEST(ScoreFileRead, CurrentVersionFixtureReadsEveryPart)
{
    // The result converts to bool; on failure the fixture is read a second time only to print its
    // reason.
    ASSERT_TRUE(readFixture("score_v60_base.mjp")) << ReadScoreBytes(fixture("score_v60_base.mjp")).reason;
    const SettingsArray& s = settings();
    const ScoreHeader& h = scoreHeader();
    const ScoreTables& t = tables();
    const ScoreGrid& g = grid();

    EXPECT_EQ(h.midiWorkName, "小星星");
    EXPECT_EQ(h.midiCopyright, "版权所有 2024");
    EXPECT_EQ(h.midiExtraInfo, "附加信息");
    EXPECT_EQ(h.midiDialogWorkName, "小星星");
    EXPECT_EQ(h.midiDialogCopyright, "版权所有 2024");
    EXPECT_EQ(h.scoreTitle, "小星星变奏曲");
    EXPECT_EQ(h.composer, "莫扎特");
    EXPECT_EQ(h.lyricist, "佚名");
    EXPECT_EQ(h.groupBarLinesJoined, 1);
    EXPECT_EQ(s[S::voicesPerSystem], 2);
    EXPECT_EQ(s[S::tempo], 96);
    EXPECT_EQ(s[S::beatsPerBar], 3);
    EXPECT_EQ(s[S::lastLineIndex], 3);
    EXPECT_EQ(s[S::firstVisibleLine], 0);

    EXPECT_EQ(g.firstColumn(), 2);
    EXPECT_EQ(g.lastColumn(), 57);
    EXPECT_EQ(g.firstNoteColumn(), 3);
    // upperLine is expected as the stored last line index, 3, plus 17.
    EXPECT_EQ(g.upperLine(), 3 + 17);
    EXPECT_EQ(h.pageWidth, 11906);
    EXPECT_EQ(h.pageHeight, 16838);
    EXPECT_EQ(h.pageOrientation, "纵向");
    EXPECT_EQ(h.pageLeftMargin, 1200);
    EXPECT_EQ(h.columnStepBase, 180);

    EXPECT_EQ(s[S::scoreStyleValues + 14], 1.5f);
    EXPECT_EQ(s[S::scoreStyleValues + 15], -0.375f);
    EXPECT_EQ(t.savedLayoutValues[S::scoreStyleValues + 24], 8);
    EXPECT_EQ(t.instrumentMarks[1], "二胡");
    EXPECT_EQ(h.backgroundPicture, "");
    EXPECT_EQ(h.font(3), (FontSlot{"黑体", 15, 1}));
    EXPECT_EQ(h.font(8), (FontSlot{"宋体", 15, 0}));

    EXPECT_EQ(s[S::voiceProgram + 1], 40);
    EXPECT_EQ(s[S::voiceGrouping + 1], 1);
    EXPECT_EQ(t.notationKind(2), 1);
    EXPECT_EQ(s[S::voicePan + 1], 32);

    EXPECT_EQ(tables().sections[0].tempo(), 96);
    EXPECT_EQ(tables().sections[0].voiceProgram(1), 40);
    EXPECT_EQ(t.lineLyrics[0], "一闪一闪亮晶晶\r\n满天都是小星星");
    EXPECT_EQ(t.lineLyrics[2], "la la");
    // The base fixture stores a zero count of line records, so every line must keep hasProperties
    // at 0.
    for (int l = 0; l <= 2000; ++l)
        ASSERT_EQ(t.lines[l].hasProperties, 0) << "an empty count reads no line record";

    const ScoreCell& note = g.at(5, 23, 0);
    EXPECT_EQ(note.符号类别, -1);
    EXPECT_EQ(note.yingl, 67);
    EXPECT_EQ(note.音符头, 16);
    EXPECT_EQ(note.共组合标, 3);
    EXPECT_EQ(note.高低音点, 1);
    EXPECT_EQ(g.at(6, 20, 0).文本串, "渐快~宋体~False~False~10~");
    // Column 57 is also lastColumn, so cells in the last column are read too.
    EXPECT_EQ(g.at(57, 23, 0).符号类别, -1) << "a note in column LastColumn";
    EXPECT_EQ(g.at(10, 45, 1).符号类别, 4);
    // Fill counters: one per stored cell of the column.
    EXPECT_EQ(g.at(6, 46, 0).符号类别, 2);
    EXPECT_EQ(g.at(3, 46, 1).符号类别, 1);
    EXPECT_EQ(g.at(4, 46, 1).符号类别, 0);
}

TEST(ScoreFileRead, PercussionRecordsFlaggedLinesAndFourByteCharacters)
{
    ScoreFileResult r = readFixture("score_v60_percussion.mjp");
    ASSERT_TRUE(r) << r.reason;
    const ScoreTables& t = tables();
    // Copies of two section records: record 0 holds drum keys rising with the row, record 5 the
    // same keys falling.
    SectionRecord rec0 = t.sections[0], rec5 = t.sections[5];
    EXPECT_EQ(rec5.inUse(), 1);
    EXPECT_EQ(rec5.tempo(), 101);
    for (int row = -3; row <= 44; ++row) {
        // For record 0, row -3 gives 35 + 0 = 35 and row 9 gives 35 + 12 % 12 = 35 again; for
        // record 5 the order reverses, so row 44 gives 35 and row 43 gives 36.
        EXPECT_EQ(rec0.drumKey(row, 0), 35 + (row + 3) % 12) << row;
        EXPECT_EQ(rec5.drumKey(row, 0), 35 + (44 - row) % 12) << row;
    }
    // Voice 20 of record 5 holds keys of its own, so rows 37 and 44 differ from voice 0.
    EXPECT_EQ(rec5.drumKey(37, 20), 38);
    EXPECT_EQ(rec5.drumKey(44, 20), 36);
    EXPECT_EQ(rec5.voicePercussion(20), 1);
    EXPECT_EQ(rec0.voiceProgram(1), 40) << "the item after the drum keys, on their line";

    const LineRecord& l1 = t.lines[1];
    EXPECT_EQ(l1.hasProperties, 1);
    EXPECT_EQ(l1.staffCount, 2);
    EXPECT_EQ(l1.lineGrouping, 3);
    EXPECT_EQ(l1.height, 1800);
    EXPECT_EQ(l1.spare20, 1.0f) << "its 32 bits as a Long";
    EXPECT_EQ(l1.extraHeight, 360);
    EXPECT_EQ(t.lines[2].spare20, -1.0f);
    EXPECT_EQ(t.lines[2].hidden, 1);
    EXPECT_EQ(t.lines[0].hasProperties, 0);
    EXPECT_EQ(t.notationKind(0), 5);
    // 𠀀 lies outside the Basic Multilingual Plane and takes four bytes in GB18030, so the lyric
    // checks that four-byte sequences decode.
    EXPECT_EQ(t.lineLyrics[1], "咚 哒 𠀀");
}

TEST(ScoreFileRead, Row45KeepsStructureMarksAndMovesOtherTypesToRow44)
{
    ASSERT_TRUE(readFixture("score_v60_row45.mjp"));
    const ScoreGrid& g = grid();
    // Types 4 and 241 stay on row 45. Type 100 moves up to row 44, while the rest of its cell,
    // such as yingl 9, stays behind on row 45.
    EXPECT_EQ(g.at(10, 45, 0).符号类别, 4);
    EXPECT_EQ(g.at(11, 45, 0).符号类别, 241);
    EXPECT_EQ(g.at(12, 44, 0).符号类别, 100);
    EXPECT_EQ(g.at(12, 45, 0).符号类别, 0);
    EXPECT_EQ(g.at(12, 45, 0).yingl, 9) << "the other fields stay on row 45";
    EXPECT_EQ(g.at(12, 44, 0).yingl, 0);
    EXPECT_EQ(g.at(13, 44, 0).符号类别, 252);
    // Row 46 of column 12 holds that column's fill counter.
    EXPECT_EQ(g.at(12, 46, 0).符号类别, 1);
}

TEST(ScoreFileRead, EveryCellItemIsStoredAndCurveIdsRaiseTheCounter)
{
    std::vector<std::tuple<int, int, int>> asked;
    // The hook records each cell it is asked about and hands back 7 only for column 2, so the
    // final counter shows whether the returned ids raise it.
    scoreFileServices().readCurveTokens = [&](int c, int r, int l) {
        asked.emplace_back(c, r, l);
        return c == 2 ? 7 : 0;
    };
    ASSERT_TRUE(readFixture("score_v60_cell_fields.mjp"));
    const ScoreCell& a = grid().at(2, -3, 0);
    // Cell (2, -3) holds the extreme values of each field, for example 255 as the largest byte and
    // -3 for the dots.
    EXPECT_EQ(a.符号类别, 1533);
    EXPECT_EQ(a.yingl, 255);
    EXPECT_EQ(a.音符头, 128);
    EXPECT_EQ(a.升降记号, -2);
    EXPECT_EQ(a.附点音符, 2);
    EXPECT_EQ(a.增减时线, 96);
    EXPECT_EQ(a.共组合标, 3);
    EXPECT_EQ(a.共旋律号, 5);
    EXPECT_EQ(a.高低音点, -3);
    EXPECT_EQ(a.共颠倒标, 1);
    EXPECT_EQ(a.beamLevel, -120);
    EXPECT_EQ(a.crossStaff, 99);
    EXPECT_EQ(a.curveFlags, 255);
    const ScoreCell& b = grid().at(3, 44, 0);
    // 32767 and -32768 below are the ends of a 16-bit Integer, so both limits are read without
    // wrapping.
    EXPECT_EQ(b.beamLevel, 32767);
    EXPECT_EQ(b.crossStaff, 101);
    EXPECT_EQ(b.curveFlags, 1);
    EXPECT_EQ(grid().at(56, 0, 1).符号类别, -32768);
    EXPECT_EQ(grid().at(57, 45, 1).符号类别, 253);
    // Only cells with a text are asked for curve ids.
    EXPECT_EQ(asked, (std::vector<std::tuple<int, int, int>>{{2, -3, 0}}));
    EXPECT_EQ(scoreHeader().curveIdCounter, 7);
}

TEST(ScoreFileRead, EarlierStaffVersionsReadWithoutPageValuesOrNotationKinds)
{
    for (const char* name : {"score_v51_base.mjp", "score_v50_base.mjp"}) {
        SCOPED_TRACE(name);
        ResetScoreDefaults();
        // 4321 is a marker no fixture holds; seeing it after the read proves these versions leave
        // the page values alone.
        scoreHeader().pageWidth = 4321;
        // Notation kind 0 is set to 1 so that finding 5 afterwards shows the read itself sets the
        // kinds, checked at slots 0 and 15.
        tables().setNotationKind(0, 1);
        ScoreFileResult r = ReadScoreBytes(fixture(name));
        ASSERT_TRUE(r) << r.reason;
        EXPECT_EQ(scoreHeader().pageWidth, 4321) << "page values are not in these versions";
        EXPECT_EQ(grid().lastColumn(), ScoreGrid::defaultLastColumn);
        EXPECT_EQ(tables().notationKind(0), 5);
        EXPECT_EQ(tables().notationKind(15), 5);
        EXPECT_EQ(scoreHeader().scoreTitle, "小星星变奏曲");
        EXPECT_EQ(grid().at(5, 23, 0).共组合标, 3);
        EXPECT_EQ(tables().lineLyrics[2], "la la");
    }
}

// The layout style comes with the file: a compact score opens compact after
// an ordinary one, and a score of the ordinary style, older files among them,
// opens ordinary after a compact one.
TEST(ScoreFileRead, AScoreOpensInItsOwnLayoutStyle)
{
    const struct {
        const char* name;
        bool compact;
    } cases[] = {
        {"score_v30_texts.mjp", false},
        {"score_v40_layout.mjp", false},
        {"score_v60_base.mjp", false},
        {"score_v60_compact.mjp", true},
    };
    LayoutValues& values = layoutValues();
    LayoutMetrics& m = layoutMetrics();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What the other style leaves in force when a score is opened.
        values.fontScale = c.compact ? 1.0f : 0.8f;
        values.compactPreset = c.compact ? 0 : 1;
        // RowStepBase and RowStep are both set, so a reader that only recomputes RowStep from its
        // base still starts from the other style.
        m.RowStepBase = m.RowStep = c.compact ? 60.0f : 45.0f;
        ScoreFileResult r = readFixture(c.name);
        ASSERT_TRUE(r) << r.reason;
        EXPECT_EQ(values.fontScale, c.compact ? 0.8f : 1.0f);
        EXPECT_EQ(values.compactPreset, c.compact ? 1 : 0);
        EXPECT_EQ(m.RowStep, c.compact ? 45.0f : 60.0f);
    }
}

TEST(ScoreFileRead, QuoteInATitleOfAnOlderWriterCutsTheTitleButNotTheFile)
{
    ScoreFileResult r = readFixture("score_quote_in_title.mjp");
    ASSERT_TRUE(r) << r.reason;
    // The title stops at the quote, leaving "A ". The header field after it and the note in column
    // 57 still read, so the rest of the file stays in step.
    EXPECT_EQ(scoreHeader().scoreTitle, "A ");
    EXPECT_EQ(scoreHeader().groupBarLinesJoined, 1);
    EXPECT_EQ(grid().at(57, 23, 0).符号类别, -1);
}

// Reading `bytes` over an open score fails with a reason holding
// `reasonPart`, and the score stays as it was.
void expectRefusedLeavingTheScore(const std::string& bytes, const char* reasonPart)
{
    // The score is opened before the snapshot, so the snapshot holds the non-default values a
    // failed read must keep.
    openSomeScore();
    ScoreSnapshot before;
    ScoreFileResult r = ReadScoreBytes(bytes);
    EXPECT_FALSE(r);
    EXPECT_NE(r.reason.find(reasonPart), std::string::npos) << r.reason;
    expectUnchanged(before);
}

// Files that must not open: each fails with a reason and changes nothing.
TEST(ScoreFileRead, UnreadableFilesFailAndLeaveTheScoreAsItWas)
{
    const std::string base = "score_v60_base.mjp";
    // The header line's prefix up to the composer; each header case swaps a single number in it.
    const std::string header = "2,0,96,0,3,4,3,\"莫扎特\"";
    // The start of the cell line for column 10, row 45; each cell case swaps a single field in it.
    const std::string cellLine = "\r\n10,45,0,0,4,0,";
    struct Case {
        const char* what;
        std::string bytes;
        const char* reasonPart;
    } cases[] = {
        {"empty file", "", "空"},
        {"blank lines only", "\r\n \r\n", "空"},
        {"unknown version", "\"jianpuDaz#6.1\"\r\n", "jianpuDaz#6.1"},
        {"unknown version fixture", fixture("score_version_6_1.mjp"), "jianpuDaz#6.1"},
        {"not a score", "hello,world\r\n", "hello"},
        {"version 4.0 cut after its header", fixture("score_v40_start.mjp"), "提前结束"},
        {"version 2.0 with nothing after it", "\"jianpu#2.0\"\r\n", "提前结束"},
        {"cut in a cell line", fixture("score_truncated_cell_line.mjp"), "提前结束"},
        {"voices 17", fixtureWith(base, header, "17,0,96,0,3,4,3,\"莫扎特\""), "声部"},
        {"voices 0", fixtureWith(base, header, "0,0,96,0,3,4,3,\"莫扎特\""), "声部"},
        {"huge voices", fixtureWith(base, header, "1E+30,0,96,0,3,4,3,\"莫扎特\""), "声部"},
        {"last line huge", fixtureWith(base, header, "2,0,96,0,3,4,99999,\"莫扎特\""), "行号"},
        {"last line negative", fixtureWith(base, header, "2,0,96,0,3,4,-1,\"莫扎特\""), "行号"},
        {"first column 1", fixtureWith(base, "\r\n57,3,180,180,0,2,", "\r\n57,3,180,180,0,1,"), "列号"},
        {"last column 401", fixtureWith(base, "\r\n57,3,180,180,0,2,", "\r\n401,3,180,180,0,2,"), "列号"},
        {"last column = first", fixtureWith(base, "\r\n57,3,180,180,0,2,", "\r\n2,2,180,180,0,2,"), "列号"},
        {"section count 5002", fixtureWith(base, "\r\n1\r\n0\r\n1,3,4,96,0", "\r\n5002\r\n0\r\n1,3,4,96,0"), "段落"},
        {"section record 5001", fixtureWith(base, "\r\n1\r\n0\r\n1,3,4,96,0", "\r\n1\r\n5001\r\n1,3,4,96,0"), "段落"},
        {"line count huge", fixtureWith("score_v60_percussion.mjp", ",36,2\r\n", ",36,3000000000\r\n"), "行设置"},
        {"line record 2001", fixtureWith("score_v60_percussion.mjp", ",36,2\r\n1\r\n", ",36,2\r\n2001\r\n"), "行号"},
        {"cell line beyond the grid", fixtureWith(base, cellLine, "\r\n10,45,0,0,4,21,"), "超出乐谱范围"},
        {"cell column beyond the grid", fixtureWith(base, cellLine, "\r\n60,45,0,0,4,0,"), "超出乐谱范围"},
        {"cell row 58", fixtureWith(base, cellLine, "\r\n10,58,0,0,4,0,"), "超出乐谱范围"},
        {"byte above 255", fixtureWith(base, cellLine, "\r\n10,45,256,0,4,0,"), "超出范围"},
        {"type beyond an Integer", fixtureWith(base, cellLine, "\r\n10,45,0,0,40000,0,"), "超出范围"},
        {"letters for a number", fixtureWith(base, cellLine, "\r\n10,45,0,0,x,0,"), "不是数字"},
        {"Single beyond range", fixtureWith(base, "\r\n1.5\r\n", "\r\n1e39\r\n"), "超出范围"},
        {"grouping beyond a Long",
         fixtureWith(base, "\r\n40\r\n110\r\n116\r\n0\r\n0\r\n1\r\n", "\r\n40\r\n110\r\n116\r\n0\r\n0\r\n3e9\r\n"),
         "分组"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedLeavingTheScore(c.bytes, c.reasonPart);
    }
}

// The base fixture with its text line `line` (from 0) replaced. Each layout
// value, font size, per-voice value and pan stands on a line of its own.
std::string baseWithLine(std::size_t line, const std::string& text)
{
    std::string bytes = fixture("score_v60_base.mjp");
    std::size_t start = 0;
    for (std::size_t n = 0; n < line; ++n)
        start = bytes.find("\r\n", start) + 2;
    // Only the text up to the next "\r\n" is replaced, so the line break stays and later lines
    // keep their numbers.
    return bytes.replace(start, bytes.find("\r\n", start) - start, text);
}

// Lines of the base fixture.
constexpr std::size_t layoutValueLine(int index)
{
    return 4 + 2 * static_cast<std::size_t>(index - S::scoreStyleValues);
}
constexpr std::size_t fontSizeLine(int slot) { return 87 + 3 * static_cast<std::size_t>(slot - 1); }
constexpr std::size_t firstVoiceProgramLine = 110, firstVoiceVolumeLine = 111, secondPanLine = 262;

// A stored number the program takes as a whole number or a length has to
// lie within the range the program works in: the line distance, offsets and
// gaps, page values, column steps and font sizes within what a page holds,
// the score's settings within a Long. A file holding one outside is refused
// as damaged and changes nothing; the line distances the layout window sets,
// and one beyond it that an older version may have written, open, and the
// lines stand at those distances.
TEST(ScoreFileRead, StoredValuesOutsideTheirRangesAreRefused)
{
    const std::string base = "score_v60_base.mjp";
    auto layout = [](int index, const char* text) { return baseWithLine(layoutValueLine(index), text); };
    // Only the header up to the composer's opening quote is replaced, so each case gives its own
    // numbers and keeps the composer.
    auto header = [&](const char* items) { return fixtureWith(base, "2,0,96,0,3,4,3,\"", items); };
    auto page = [&](const char* items) {
        return fixtureWith(base, "\r\n57,3,180,180,0,2,10000,0,10000,1000,16838,11906,", items);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reasonPart;
    } cases[] = {
        {"line distance 2e30", layout(S::lineSpacingAdjust, "2E+30"), "版面值超出范围（-100000～100000）：2E+30"},
        {"line distance -2e30", layout(S::lineSpacingAdjust, "-2E+30"), "版面值超出范围"},
        {"line distance past any page", layout(S::lineSpacingAdjust, "100001"), "版面值超出范围"},
        {"line distance NaN", layout(S::lineSpacingAdjust, "NaN"), "不是数字"},
        {"line distance inf", layout(S::lineSpacingAdjust, "inf"), "不是数字"},
        {"lyric gap 2e30", layout(S::lyricGap, "2E+30"), "版面值超出范围（-100000～100000）"},
        {"lyric offset a huge whole number", layout(S::lyricOffsetY, "99999999999"), "版面值超出范围"},
        {"title offset -2e30", layout(S::titleOffsetX, "-2E+30"), "版面值超出范围"},
        {"page offset 2e30", layout(S::pageOffsetY, "2E+30"), "版面值超出范围"},
        {"note spacing -2e30", layout(S::noteSpacingAdjust, "-2E+30"), "版面值超出范围"},
        {"paper class 2e30", layout(S::paperClass, "2E+30"), "版面值超出范围"},
        {"tempo 2e30", header("2,0,2E+30,0,3,4,3,\""), "乐谱参数超出范围"},
        {"octave -2e30", header("2,0,96,-2E+30,3,4,3,\""), "乐谱参数超出范围"},
        {"beat unit a huge whole number", header("2,0,96,0,3,99999999999,3,\""), "乐谱参数超出范围"},
        {"tempo 1e-30", header("2,0,1E-30,0,3,4,3,\""), "乐谱参数超出范围（速度小于1）"},
        {"beat unit 0.5", header("2,0,96,0,3,0.5,3,\""), "乐谱参数超出范围（拍子的单位小于1）"},
        {"program 2e30", baseWithLine(firstVoiceProgramLine, "2E+30"), "音色超出范围"},
        {"volume a huge whole number", baseWithLine(firstVoiceVolumeLine, "3000000000"), "音量超出范围"},
        {"pan -2e30", baseWithLine(secondPanLine, "-2E+30"), "声像超出范围"},
        {"note font 2e30", baseWithLine(fontSizeLine(3), "2E+30"), "字号超出范围（0～1000）"},
        {"title font -1", baseWithLine(fontSizeLine(1), "-1"), "字号超出范围"},
        {"slot 4 font a huge whole number", baseWithLine(fontSizeLine(4), "2000000000"), "字号超出范围"},
        {"column step 2e30", page("\r\n57,3,2E+30,180,0,2,10000,0,10000,1000,16838,11906,"), "列宽超出范围"},
        {"column step base 0", page("\r\n57,3,180,0,0,2,10000,0,10000,1000,16838,11906,"), "列宽超出范围"},
        {"page width 2e9", page("\r\n57,3,180,180,0,2,10000,0,10000,1000,16838,2000000000,"), "页宽超出范围"},
        {"line width -2e9", page("\r\n57,3,180,180,0,2,-2000000000,0,10000,1000,16838,11906,"), "行宽超出范围"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedLeavingTheScore(c.bytes, c.reasonPart);
    }

    const struct {
        const char* adjust;
        long spacing;
    } ends[] = {{"-810", 1440 - 810}, {"1590", 1440 + 1590}, {"1600", 1440 + 1600}};  // 1600: beyond the window
    for (const auto& e : ends) {
        SCOPED_TRACE(e.adjust);
        ResetScoreDefaults();
        ScoreFileResult r = ReadScoreBytes(baseWithLine(layoutValueLine(S::lineSpacingAdjust), e.adjust));
        ASSERT_TRUE(r) << r.reason;
        EXPECT_EQ(layoutMetrics().LineSpacing, e.spacing);
    }
}

// Every cut of a file before its last line text is incomplete.
TEST(ScoreFileRead, EveryTruncationBeforeTheCellsFails)
{
    const std::string bytes = fixture("score_v60_base.mjp");
    const std::size_t lastText = bytes.find("\r\n\"\"\r\n2,5,");  // the text of line 3, then the cells
    ASSERT_NE(lastText, std::string::npos);
    openSomeScore();
    ScoreSnapshot before;
    // Every third prefix is tried, from the empty file up to lastText + 2, which ends just before
    // the empty text's opening quote.
    for (std::size_t cut = 0; cut < lastText + 3; cut += 3) {
        // A string_view prefix passes each cut without copying the bytes.
        ScoreFileResult r = ReadScoreBytes(std::string_view(bytes).substr(0, cut));
        ASSERT_FALSE(r) << "cut at " << cut;
    }
    // The snapshot is checked once after all the cuts, so no failed read along the way may have
    // changed the score.
    expectUnchanged(before);
}

// A refusal quotes what the user can read in the file: values as written
// there, and of a file that is no score only its printable characters.
TEST(ScoreFileRead, RefusalsQuoteTheFileAsWritten)
{
    const std::string base = "score_v60_base.mjp";
    const std::string header = "2,0,96,0,3,4,3,\"莫扎特\"";
    // The length 20 is given so that the embedded zero bytes are kept; the reason must quote only
    // the printable letters among them.
    const std::string program = std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20) + "\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"program file", program, "不是乐谱文件（文件开头为“ELF”）。"},
        {"control bytes only", std::string("\0\x01\x02\r\n", 5), "不是乐谱文件。"},
        {"newer version", "\"jianpuDaz#7.0\"\r\n", "是更新版本的乐谱文件（文件开头为“jianpuDaz#7.0”），本程序无法打开。"},
        {"last line two million", fixtureWith(base, header, "2,0,96,0,3,4,2000000,\"莫扎特\""),
         "最后一行的行号超出范围（0～2015）：2000000"},
        {"voices with an exponent", fixtureWith(base, header, "1.5E+3,0,96,0,3,4,3,\"莫扎特\""),
         "每行谱的声部数超出范围（1～16）：1.5E+3"},
        {"cell byte", fixtureWith(base, "\r\n10,45,0,0,4,0,", "\r\n10,45,2560000,0,4,0,"), "超出范围（0～255）：2560000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreFileResult r = ReadScoreBytes(c.bytes);
        EXPECT_FALSE(r);
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
        // EF BF BD is U+FFFD in UTF-8; its absence shows that bytes the reason cannot show are
        // dropped, not replaced.
        EXPECT_EQ(r.reason.find("\xEF\xBF\xBD"), std::string::npos) << r.reason;
    }
}

TEST(ScoreFileRead, LoadScoreFileRefusesMissingAndNonRegularFiles)
{
    openSomeScore();
    ScoreSnapshot before;
    // A missing file, a directory, and an empty path; each reason must name the path it was given.
    for (const std::string& path : {test::homePath() + "/none.mjp", test::homePath(), std::string()}) {
        ScoreFileResult r = LoadScoreFile(path);
        EXPECT_FALSE(r) << path;
        EXPECT_NE(r.reason.find(path), std::string::npos) << r.reason;
    }
    std::string fifo = test::homePath() + "/pipe.mjp";
    // A named pipe is a non-regular file that exists, so only the file kind can refuse it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(LoadScoreFile(fifo)) << "a pipe is never opened (it could block forever)";
    expectUnchanged(before);
}

// A file of `size` bytes that takes no room on disk (it reads as zeros).
std::string sparseFile(const std::string& name, std::uintmax_t size)
{
    const std::string path = test::homePath() + "/" + name;
    // A single byte is written, then the file is extended; the added bytes read as zeros.
    std::ofstream(path, std::ios::binary).put('x');
    std::filesystem::resize_file(path, size);
    return path;
}

// Opening a file takes memory for the file, not for the largest file the
// reader takes (a buffer made for the cap failed wherever address space is
// short: under a ulimit, or with strict overcommit).
TEST(ScoreFileRead, OpeningTakesMemoryForTheFileNotForTheCap)
{
    // One byte over the cap, so the size alone decides the refusal.
    const std::string overCap = sparseFile("huge.mjp", maxScoreFileBytes + 1);
    struct Case {
        const char* what;
        std::function<ScoreFileResult()> open;
        // With nullptr the open must succeed; otherwise it must fail with this text in its reason.
        const char* reasonPart;  // nullptr: the file opens
    };
    const Case cases[] = {
        {"a score", [] { return LoadScoreFile(test::dataPath("score_v60_base.mjp")); }, nullptr},
        {"an old staff file", [] { return ReadOldStaffFile(test::dataPath("old_staff_codes.mus")); }, nullptr},
        {"a file over the cap, refused unread", [&] { return LoadScoreFile(overCap); }, "文件太大"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScoreDefaults();
        const test::ChildEnd end = test::runInChildWithinMemory(
            [&] {
                const ScoreFileResult r = c.open();
                // The child passes only when the outcome matches the case.
                return c.reasonPart ? !r && r.reason.find(c.reasonPart) != std::string::npos : bool(r);
            },
            128u << 20, std::chrono::seconds(60));
        EXPECT_EQ(end, test::ChildEnd::passed);
    }
}

// A file that no memory is left for is refused with a message, and the
// score stays as it was: the failed allocation never leaves the reader.
TEST(ScoreFileRead, AFileNoMemoryIsLeftForIsRefused)
{
    if (test::builtWithAddressSanitizer())
        GTEST_SKIP() << "a failed allocation ends a program built with AddressSanitizer";
    // A 64 MiB file opened in a child limited to 16 MiB cannot fit in memory.
    const std::string path = sparseFile("big.mjp", 64u << 20);
    for (auto open : {+[](const std::string& p) { return LoadScoreFile(p); },
                      +[](const std::string& p) { return ReadOldStaffFile(p); }}) {
        // The score is opened again before each opener, so each child starts with the title it
        // must keep.
        openSomeScore();
        const test::ChildEnd end = test::runInChildWithinMemory(
            [&] {
                const ScoreFileResult r = open(path);
                // Besides a reason that says memory ran short, the child checks that the open
                // score's title survived.
                return !r && r.reason.find("内存不足") != std::string::npos &&
                       scoreHeader().scoreTitle == "已打开的曲子";
            },
            16u << 20, std::chrono::seconds(60));
        EXPECT_EQ(end, test::ChildEnd::passed);
    }
}

TEST(ScoreFileRead, WindowsAreToldOnlyAfterASuccessfulRead)
{
    std::vector<std::string> calls;
    // Makes a hook that appends its own name to `calls`, so the list shows the order in which the
    // windows were told.
    auto log = [&](const char* name) { return [&calls, name] { calls.push_back(name); }; };
    ScoreFileServices& sv = scoreFileServices();
    sv.restoreLayoutWindow = log("restoreLayoutWindow");
    sv.validateFonts = log("validateFonts");
    sv.hideLayoutWindow = log("hideLayoutWindow");
    sv.applyWindowSettings = log("applyWindowSettings");
    sv.showBackgroundPicture = [&](const std::string& p) { calls.push_back("picture:" + p); };
    StartupServices& st = startupServices();
    st.buildGlyphCache = [&](int n) { calls.push_back("buildGlyphCache:" + std::to_string(n)); };
    viewHooks().setVerticalScroll = [&](int v, int m) {
        calls.push_back("scroll:" + std::to_string(v) + "/" + std::to_string(m));
    };
    st.placeLineControls = log("placeLineControls");

    ResetScoreDefaults();
    calls.clear();
    EXPECT_FALSE(LoadScoreFile(test::dataPath("score_truncated_cell_line.mjp")));
    // The truncated file fails, and not one hook may have run.
    EXPECT_TRUE(calls.empty());

    ASSERT_TRUE(LoadScoreFile(test::dataPath("score_v60_base.mjp")));
    // The order after a good read; the base fixture's background path is empty, so the picture
    // hook gets "".
    EXPECT_EQ(calls, (std::vector<std::string>{"restoreLayoutWindow", "validateFonts", "buildGlyphCache:0",
                                               "scroll:0/4", "hideLayoutWindow", "applyWindowSettings",
                                               "placeLineControls", "picture:"}));
}

TEST(ScoreFileRead, BackgroundPictureIsShownOnlyWhenItIsAReadablePicture)
{
    std::vector<std::string> shown;
    scoreFileServices().showBackgroundPicture = [&](const std::string& p) { shown.push_back(p); };
    // The picture's name holds non-ASCII characters, so paths are checked beyond ASCII.
    const std::string png = test::homePath() + "/背景.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(QString::fromStdString(png)));
    const std::string notPicture = test::dataPath("score_v60_base.mjp");

    struct Case {
        std::string path;
        bool shown;
    } cases[] = {
        {png, true},
        {test::homePath() + "/missing.png", false},
        {notPicture, false},
        {test::homePath(), false},
        {"C:\\Windows\\壁纸.bmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        shown.clear();
        const std::string file = test::homePath() + "/bg.mjp";
        std::ofstream(file, std::ios::binary)
            << fixtureWith("score_v60_base.mjp", "\r\n0\r\n\r\n\"宋体\"", "\r\n0\r\n\"" + c.path + "\"\r\n\"宋体\"");
        ResetScoreDefaults();
        ASSERT_TRUE(LoadScoreFile(file));
        EXPECT_EQ(scoreHeader().backgroundPicture, c.path) << "the path itself is kept for saving";
        EXPECT_EQ(shown, c.shown ? std::vector<std::string>{c.path} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace sonorel
