// Writing score files: byte-exact output against the fixtures, a full round
// trip of every value the file holds, the title question, quotes in texts,
// and failed saves that leave the old file alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/layout_metrics.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/score_value_ranges.h"
#include "model/settings.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// Reads the whole file in binary mode, so CR LF pairs stay as they are; a file that cannot be
// opened yields an empty string rather than an error.
std::string fileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(ScoreFileWrite, ReadingAFixtureAndWritingItGivesTheSameBytes)
{
    for (const char* name : {"score_v60_base.mjp", "score_v60_percussion.mjp", "score_v60_cell_fields.mjp",
                             "score_v60_compact.mjp"}) {
        SCOPED_TRACE(name);
        const std::string bytes = fileBytes(test::dataPath(name));
        // Resetting before each read keeps values left by the previous fixture out of the next
        // write, so every fixture is checked on its own.
        ResetScoreDefaults();
        ASSERT_TRUE(ReadScoreBytes(bytes));
        const std::string written = WriteScoreBytes();
        if (written != bytes) {  // show the first differing line, not two whole files
            // std::mismatch over both full ranges stops at the end of the shorter one, so when one
            // output is a prefix of the other, `at` is the shorter length; for example, 100
            // written bytes that match the first 100 of 120 give at = 100.
            std::size_t at = std::mismatch(written.begin(), written.end(), bytes.begin(), bytes.end()).first -
                             written.begin();
            // Searching from at - 1 rather than at matters when the differing byte is itself a
            // newline: the excerpt then starts at that newline's line and does not skip past the
            // difference.
            std::size_t from = written.rfind('\n', at == 0 ? 0 : at - 1);
            // No earlier newline means the difference is on the first line, so the excerpt starts
            // at byte 0.
            from = from == std::string::npos ? 0 : from + 1;
            // Both excerpts are 80 bytes from the same offset and are decoded lossily, because a
            // cut at byte 80 can split a multi-byte GB18030 character.
            ADD_FAILURE() << "first difference at byte " << at << ":\nwritten:  "
                          << decodeGb18030Lossy(written.substr(from, 80)) << "\nexpected: "
                          << decodeGb18030Lossy(bytes.substr(from, 80));
        }
    }
}

// Files no save of this program writes, found by fuzzing: each must read,
// and then write the same bytes however often it is read back and saved.
TEST(ScoreFileWrite, OddFilesWriteTheSameWayOnEverySave)
{
    // `tempo` is what record 0 must hold after reading, even when the file marks that record as
    // not in use.
    struct Case {
        const char* name;
        int tempo;  // record 0 keeps the file's values
    } cases[] = {
        {"score_section0_not_in_use.mjp", 100},  // record 0 marked "not in use"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScoreDefaults();
        ASSERT_TRUE(ReadScoreBytes(fileBytes(test::dataPath(c.name))));
        // Reading forces record 0 into use whatever the file says.
        EXPECT_EQ(tables().sections[0].inUse(), 1);
        EXPECT_EQ(tables().sections[0].tempo(), c.tempo);
        // The first save may reshape the odd input; the rule is that reading that output and
        // saving again gives identical bytes, so the form is fixed after one save.
        const std::string first = WriteScoreBytes();
        ResetScoreDefaults();
        ASSERT_TRUE(ReadScoreBytes(first));
        EXPECT_EQ(WriteScoreBytes(), first);
    }
}

TEST(ScoreFileWrite, NoFlaggedLineWritesAnEmptyCountAndNoStoredRowsBeyondTheFileRange)
{
    ResetScoreDefaults();
    ScoreGrid& g = grid();
    g.at(10, 23, 0).符号类别 = -1;
    g.at(10, 46, 0).符号类别 = 5;    // fill counter: not stored
    g.at(10, -4, 0).符号类别 = 7;    // above the stored rows
    g.at(g.lastColumn() + 1, 23, 0).符号类别 = -1;  // right of the stored columns
    g.at(10, 23, 16).符号类别 = -1;  // below the last line in use (15)
    // Decoding lets the searches below match on text and not on raw GB18030 bytes.
    const std::string bytes = decodeGb18030Lossy(WriteScoreBytes());
    // The line-table count follows the section table directly as an empty line, then the pans.
    EXPECT_NE(bytes.find("\r\n0\r\n\r\n64\r\n64\r\n"), std::string::npos);
    std::size_t cells = bytes.find("\r\n10,23,");
    ASSERT_NE(cells, std::string::npos);
    // Taking everything after the CR LF requires this record to be the last text in the file, so
    // none of the other cells adds a record. The record is 17 comma-separated fields, with its
    // text quoted.
    EXPECT_EQ(bytes.substr(cells + 2), "10,23,0,0,-1,0,\"\",0,0,0,0,0,0,0,0,0,0\r\n");
}

// A score using every value the file keeps, with odd values wherever they fit.
struct RichScore {
    static constexpr int voices = 4, lastLine = 40, firstColumn = 3, lastColumn = 70;

    static void make()
    {
        ResetScoreDefaults();
        // A fixed seed makes the score identical on every run, so a failing cell reproduces at the
        // same coordinates.
        std::mt19937 rng(2024);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // Three of the nine entries are empty, which weights a third of the picks toward empty
        // text; the rest carry commas, CR LF, tilde-separated fields, non-ASCII characters and
        // leading and trailing blanks.
        const std::vector<std::string> texts = {"", "", "", "歌,词", "a\r\nb", "~圆滑头~0012~U~+5.95~0.38~+0.33~0.38",
                                                "𠀀€·", "  blanks  ", "渐快~宋体~False~False~10~"};
        auto text = [&] { return texts[static_cast<std::size_t>(pick(0, static_cast<int>(texts.size()) - 1))]; };

        SettingsArray& s = settings();
        s[S::voicesPerSystem] = voices;
        s[S::lastLineIndex] = lastLine;
        s[S::layoutCentreValue] = 2.5f;
        s[S::tempo] = 132.75f;
        s[S::octaveShift] = -1;
        s[S::beatsPerBar] = 6;
        s[S::beatUnit] = 8;
        for (int k = 0; k < 40; ++k) {
            // Within the layout window's ranges, where a value has one.
            const float v = static_cast<float>(pick(-5000, 5000)) / 7.0f;
            const std::optional<ValueRange> r = LayoutValueRange(S::scoreStyleValues + k);
            // Values with no layout range are stored unclamped.
            s[S::scoreStyleValues + k] =
                r ? std::clamp(v, static_cast<float>(r->low), static_cast<float>(r->high)) : v;
        }
        // The six per-voice arrays each get a whole number from 0 to 127 for voices 0..4.
        for (int v = 0; v <= voices; ++v)
            for (int base : {S::voiceProgram, S::voiceVolume, S::scoreBeatVelocity, S::voiceStyle,
                             S::voicePercussion, S::voiceGrouping})
                s[base + v] = static_cast<float>(pick(0, 127));
        // The added 0.25 leaves a fraction in each of the 16 pans.
        for (int v = 0; v < 16; ++v)
            s.voicePan(v) = static_cast<float>(pick(0, 127)) + 0.25f;

        ScoreHeader& h = scoreHeader();
        // The MIDI and dialog copies of each text get the same value, so both must read back
        // equal.
        h.midiWorkName = h.midiDialogWorkName = "作品,名";
        h.midiCopyright = h.midiDialogCopyright = "©2024 𠀀";
        h.midiExtraInfo = h.midiDialogExtraInfo = "多行\r\n信息";
        h.scoreTitle = "茉莉花";
        h.composer = "民歌";
        h.lyricist = "";
        h.reservedCreditText = "保留";
        h.groupBarLinesJoined = 1;
        h.fromMidiImport = 1;
        h.columnStep = 171.5f;
        h.columnStepBase = 180;
        h.lineWidth = 10200;
        h.lineWidthBase = 10100;
        h.pageWidth = 16838;
        h.pageHeight = 11906;
        h.pageTopMargin = 700;
        // A negative margin checks that signed header values are kept.
        h.pageLeftMargin = -30;
        h.pageLeftMargin2 = 900;
        h.pageOrientation = "横向";
        h.firstLineIndent = 10;
        // The background path names nothing on disk, yet the header must still read back equal.
        h.backgroundPicture = "/no/such/背景.png";
        // Slots 1..8 alternate font name and bold by parity; slot 4 gets size 22 and the others
        // 9.5 + slot, so slot 3 is 12.5 and bold 1. Slots 9 and 10 are left alone and excluded
        // from the check.
        for (int slot = 1; slot <= 8; ++slot)
            h.font(slot) = {slot % 2 ? "宋体" : "WenQuanYi Micro Hei", slot == 4 ? 22.0f : 9.5f + slot, slot % 2};
        h.reservedLayoutText = "r";
        h.reservedLayoutA = 1;
        h.reservedLayoutB = -2;
        h.reservedLayoutC = 3;
        // The largest int32 checks that the widest integer value is written without loss.
        h.reservedLayoutD = 2147483647;

        ScoreTables& t = tables();
        for (int k = 0; k < 40; ++k)
            t.instrumentMarks[k] = "乐器" + std::to_string(k);
        for (int l = 0; l <= lastLine; ++l)
            t.lineLyrics[l] = l % 3 ? text() : "第一段\r\n第二段,逗号";
        for (int v = 0; v <= voices; ++v)
            t.setNotationKind(v, v % 2 ? 5 : 1);
        // Record 9 is set up fully but marked not in use, so its tempo must read back as 0;
        // records 0, 17 and 5000 must come back field by field.
        for (int n : {0, 9, 17, 5000}) {
            SectionRecord& r = t.sections[n];
            r.inUse() = n == 9 ? 0 : 1;  // a record not in use is not kept
            r.beatsPerBar() = pick(1, 12);
            r.beatUnit() = 4;
            r.tempo() = pick(30, 300);
            r.octaveShift() = pick(-2, 2);
            for (int l = 0; l < SectionRecord::voiceSlots; ++l) {
                r.beatVelocity(l) = pick(0, 127);
                r.voiceProgram(l) = pick(0, 127);
                r.voiceStyle(l) = pick(0, 3);
                // Percussion is 1 only for slots where l % 4 == 1, and only those slots' drum keys
                // are compared after reading.
                r.voicePercussion(l) = l % 4 == 1 ? 1 : 0;
                r.voiceVolume(l) = pick(0, 127);
                r.voiceGrouping(l) = pick(0, 3);
                for (int row = -3; row <= 44; ++row)
                    r.drumKey(row, l) = static_cast<std::uint8_t>(pick(0, 255));
            }
        }
        for (int l : {0, 7, 40}) {
            LineRecord& r = t.lines[l];
            r = {pick(0, 1), pick(0, 900), pick(0, 3000), pick(0, 4), pick(0, 4), 0.1f * static_cast<float>(l),
                 pick(0, 3), pick(0, 1), 1, "标签", 2, 1};
        }
        t.lines[12].height = 5;  // not flagged: not kept

        ScoreGrid& g = grid();
        g.allocate(firstColumn, lastColumn, lastLine + 17);
        g.setFirstNoteColumn(firstColumn + 1);
        const int marks[] = {4, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 253};
        // Writing up to lastLine + 1 and across the grid's whole column range puts content outside
        // the kept range that the writer has to drop.
        for (int l = 0; l <= lastLine + 1; ++l)
            for (int c = g.lowColumn(); c <= g.highColumn(); ++c)
                for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r) {
                    // Skipping five picks in six fills about one cell in six.
                    if (pick(0, 5) != 0)
                        continue;
                    ScoreCell& cell = g.at(c, r, l);
                    // Row 45 gets only one of the 13 listed marks; every other row gets any int16.
                    cell.符号类别 = static_cast<std::int16_t>(r == 45 ? marks[pick(0, 12)] : pick(-32768, 32767));
                    // Forcing a nonzero value makes every filled cell count toward the row-46 fill
                    // counter that the check rebuilds.
                    if (cell.符号类别 == 0)
                        cell.符号类别 = 1;
                    cell.文本串 = text();
                    cell.yingl = static_cast<std::uint8_t>(pick(0, 255));
                    cell.音符头 = static_cast<std::uint8_t>(pick(0, 255));
                    cell.升降记号 = static_cast<std::int16_t>(pick(-32768, 32767));
                    cell.附点音符 = static_cast<std::uint8_t>(pick(0, 255));
                    cell.增减时线 = static_cast<std::uint8_t>(pick(0, 255));
                    cell.共组合标 = static_cast<std::uint8_t>(pick(0, 255));
                    cell.共旋律号 = static_cast<std::uint8_t>(pick(0, 255));
                    cell.高低音点 = static_cast<std::int16_t>(pick(-32768, 32767));
                    cell.共颠倒标 = static_cast<std::uint8_t>(pick(0, 255));
                    cell.beamLevel = static_cast<std::int16_t>(pick(-32768, 32767));
                    cell.crossStaff = static_cast<std::uint8_t>(pick(0, 255));
                    cell.curveFlags = static_cast<std::uint8_t>(pick(0, 255));
                    // These fields are set only so the check can see them come back 0.
                    cell.midiKey = 60;  // compile-pass fields are not kept
                    cell.noteMs = 500;
                }
    }

    static bool kept(int c, int r, int l)
    {
        return c >= firstColumn && c <= lastColumn && r >= -3 && r <= 45 && l >= 0 && l <= lastLine;
    }
};

// Compares only the fields a file stores; compile-pass fields such as midiKey and noteMs are left
// out.
bool sameStoredFields(const ScoreCell& a, const ScoreCell& b)
{
    return a.符号类别 == b.符号类别 && a.文本串 == b.文本串 && a.yingl == b.yingl && a.音符头 == b.音符头 &&
           a.升降记号 == b.升降记号 && a.附点音符 == b.附点音符 && a.增减时线 == b.增减时线 &&
           a.共组合标 == b.共组合标 && a.共旋律号 == b.共旋律号 && a.高低音点 == b.高低音点 &&
           a.共颠倒标 == b.共颠倒标 && a.beamLevel == b.beamLevel && a.crossStaff == b.crossStaff &&
           a.curveFlags == b.curveFlags;
}

TEST(ScoreFileWrite, ARichScoreReadsBackEqualInEverythingTheFileKeeps)
{
    RichScore::make();
    // Snapshots are taken before writing; the tables copy goes on the heap through make_unique.
    const ScoreGrid g0 = grid();
    const SettingsArray s0 = settings();
    const auto t0 = std::make_unique<ScoreTables>(tables());
    const ScoreHeader h0 = scoreHeader();
    const std::string bytes = WriteScoreBytes();

    ResetScoreDefaults();
    // Resetting first ensures that nothing checked below can be left over from make().
    ScoreFileResult r = ReadScoreBytes(bytes);
    ASSERT_TRUE(r) << r.reason;

    // Cells: rows -3..45 of the kept columns and lines, and the fill counters.
    const ScoreGrid& g = grid();
    EXPECT_EQ(g.firstColumn(), RichScore::firstColumn);
    EXPECT_EQ(g.lastColumn(), RichScore::lastColumn);
    EXPECT_EQ(g.firstNoteColumn(), RichScore::firstColumn + 1);
    EXPECT_EQ(g.upperLine(), RichScore::lastLine + 17);
    // Walks every line from lowLine, not just the kept ones, so content dropped outside the range
    // is checked too.
    for (int l = ScoreGrid::lowLine; l <= g.upperLine(); ++l)
        for (int c = g.lowColumn(); c <= g.highColumn(); ++c) {
            // `stored` counts the nonzero cells of this column and line in kept rows; three such
            // cells mean row 46 must read back 3.
            int stored = 0;
            for (int row = ScoreGrid::lowRow; row <= 45; ++row) {
                const ScoreCell& now = g.at(c, row, l);
                if (RichScore::kept(c, row, l)) {
                    ASSERT_TRUE(sameStoredFields(now, g0.at(c, row, l))) << c << "," << row << "," << l;
                    stored += g0.at(c, row, l).符号类别 != 0;
                } else {
                    ASSERT_EQ(now, ScoreCell{}) << c << "," << row << "," << l;
                }
                // Compile-pass fields always come back 0, since the file does not hold them.
                ASSERT_EQ(now.midiKey, 0);
            }
            ASSERT_EQ(g.at(c, 46, l).符号类别, stored) << c << "," << l;
        }

    // Settings.
    const SettingsArray& s = settings();
    // Settings expected to read straight back into the settings array.
    std::vector<int> kept = {S::voicesPerSystem, S::layoutCentreValue, S::tempo, S::octaveShift,
                             S::beatsPerBar, S::beatUnit, S::lastLineIndex};
    for (int v = 0; v <= RichScore::voices; ++v)
        for (int base : {S::voiceProgram, S::voiceVolume, S::scoreBeatVelocity, S::voiceStyle, S::voicePercussion,
                         S::voiceGrouping})
            kept.push_back(base + v);
    for (int v = 0; v < 16; ++v)
        kept.push_back(S::voicePan + v);
    // All 40 style values must reach savedLayoutValues. The three excluded here reach the settings
    // only through the layout window, as the next test notes.
    for (int k = 0; k < 40; ++k) {
        int i = S::scoreStyleValues + k;
        EXPECT_EQ(tables().savedLayoutValues[i], s0[i]) << i;
        if (i != S::pageOffsetY && i != S::pageOffsetX && i != S::noteSpacingAdjust)
            kept.push_back(i);
    }
    for (int i : kept)
        EXPECT_EQ(s[i], s0[i]) << "setting " << i;

    // Header: everything but the font slots a file does not keep.
    ScoreHeader expected = h0;
    // Fonts 9 and 10 are copied from what was read, so the header comparison ignores them.
    expected.font(9) = scoreHeader().font(9);
    expected.font(10) = scoreHeader().font(10);
    EXPECT_TRUE(scoreHeader() == expected);
    EXPECT_EQ(scoreHeader().midiCopyright, "©2024 𠀀");
    EXPECT_EQ(scoreHeader().font(4).size, 22);

    // Tables.
    const ScoreTables& t = tables();
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(t.instrumentMarks[k], t0->instrumentMarks[k]);
    for (int l = 0; l <= RichScore::lastLine; ++l)
        EXPECT_EQ(t.lineLyrics[l], t0->lineLyrics[l]) << l;
    for (int v = 0; v <= RichScore::voices; ++v)
        EXPECT_EQ(t.notationKind(v), t0->notationKind(v));
    for (int n : {0, 17, 5000}) {
        SectionRecord a = t.sections[n], b = t0->sections[n];
        EXPECT_EQ(a.inUse(), 1);
        // Compares values 2..5 of each record as one block; a mismatch shows both vectors.
        EXPECT_EQ(std::vector(a.v.begin() + 2, a.v.begin() + 6), std::vector(b.v.begin() + 2, b.v.begin() + 6));
        for (int l = 0; l < SectionRecord::voiceSlots; ++l) {
            EXPECT_EQ(a.beatVelocity(l), b.beatVelocity(l));
            EXPECT_EQ(a.voiceProgram(l), b.voiceProgram(l));
            EXPECT_EQ(a.voiceStyle(l), b.voiceStyle(l));
            EXPECT_EQ(a.voicePercussion(l), b.voicePercussion(l));
            EXPECT_EQ(a.voiceVolume(l), b.voiceVolume(l));
            EXPECT_EQ(a.voiceGrouping(l), b.voiceGrouping(l));
            // Drum keys are compared only for percussion slots.
            if (b.voicePercussion(l) == 1) {
                for (int row = -3; row <= 44; ++row)
                    ASSERT_EQ(a.drumKey(row, l), b.drumKey(row, l)) << n << "/" << l << "/" << row;
            }
        }
    }
    EXPECT_EQ(tables().sections[9].tempo(), 0);
    for (int l = 0; l <= 2000; ++l) {
        const LineRecord& a = t.lines[l];
        const LineRecord& b = t0->lines[l];
        ASSERT_EQ(a.hasProperties, b.hasProperties) << l;
        if (b.hasProperties != 1)
            continue;
        // Comparing bit patterns requires the exact float, not just a value that compares equal.
        EXPECT_EQ(std::bit_cast<std::int32_t>(a.spare20), std::bit_cast<std::int32_t>(b.spare20));
        EXPECT_EQ((std::array{a.hidden, a.extraHeight, a.height, a.staffCount, a.staffIndex, a.lineGrouping,
                              a.ownGrouping}),
                  (std::array{b.hidden, b.extraHeight, b.height, b.staffCount, b.staffIndex, b.lineGrouping,
                              b.ownGrouping}));
    }
    EXPECT_EQ(t.lines[12].height, 0);
}

TEST(ScoreFileWrite, SaveAndLoadGoThroughTheFile)
{
    RichScore::make();
    // These three come back through the layout window, not straight into the settings;
    // line heights are recomputed after loading, with the score's line distance.
    for (int i : {S::pageOffsetY, S::pageOffsetX, S::noteSpacingAdjust})
        settings()[i] = 0;
    ApplyLineSpacingZoom();
    // Line heights are rebuilt as extraHeight + LineSpacing, so a write before saving matches a
    // write after loading.
    for (LineRecord& line : tables().lines)
        line.height = line.extraHeight + static_cast<std::int32_t>(layoutMetrics().LineSpacing);
    const std::string path = test::homePath() + "/茉莉花.mjp";
    ASSERT_TRUE(SaveScoreFile(path));
    const std::string bytes = WriteScoreBytes();
    EXPECT_EQ(fileBytes(path), bytes);
    ResetScoreDefaults();
    ASSERT_TRUE(LoadScoreFile(path));
    // EXPECT_TRUE on == keeps a failure from printing both whole files.
    EXPECT_TRUE(WriteScoreBytes() == bytes);
    EXPECT_EQ(scoreHeader().scoreTitle, "茉莉花");
}

TEST(ScoreFileWrite, AQuoteInATextIsSavedAsAFullWidthQuoteAndTheRestOfTheFileReads)
{
    ResetScoreDefaults();
    scoreHeader().scoreTitle = "他说\"好\"";
    scoreHeader().composer = "\"";
    tables().lineLyrics[3] = "\"引号\",逗号";
    grid().at(5, 23, 0).符号类别 = 90;
    grid().at(5, 23, 0).文本串 = "a\"b";
    grid().at(6, 23, 0).符号类别 = -1;
    const std::string path = test::homePath() + "/quote.mjp";
    ASSERT_TRUE(SaveScoreFile(path));
    // A quote at the start or end of a quoted text would sit next to a delimiting quote; for
    // example, a raw composer `"` would give three quote characters in a row.
    EXPECT_EQ(fileBytes(path).find("\"\"\""), std::string::npos);

    ResetScoreDefaults();
    ASSERT_TRUE(LoadScoreFile(path));
    EXPECT_EQ(scoreHeader().scoreTitle, "他说＂好＂");
    EXPECT_EQ(scoreHeader().composer, "＂");
    EXPECT_EQ(tables().lineLyrics[3], "＂引号＂,逗号");
    EXPECT_EQ(grid().at(5, 23, 0).文本串, "a＂b");
    // The cell after the quoted text still reads its type, so the quote did not shift any fields.
    EXPECT_EQ(grid().at(6, 23, 0).符号类别, -1);
}

TEST(ScoreFileWrite, AnEmptyTitleOffersTheFileNameExceptForTheAutosaveCopy)
{
    struct Case {
        const char* file;
        const char* title;
        // A nonzero answer is queued and exactly one question is expected.
        int answer;  // 0: no question expected
        const char* titleAfter;
    } cases[] = {
        {"my.song.mjp", "", BoxAnswer::yes, "my"},
        {"my.song.mjp", "", BoxAnswer::no, ""},
        {"my.song.mjp", "", BoxAnswer::cancel, ""},
        {"temp.mus", "", 0, ""},
        {"other.mjp", "有名", 0, "有名"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.title);
        ResetScoreDefaults();
        scoreHeader().scoreTitle = c.title;
        // Queues no answers; clearing `asked` drops questions left over from the previous case.
        MessageBoxAnswerer& boxes = answerMessageBoxes({});
        boxes.asked.clear();
        if (c.answer)
            boxes.answers.push_back(c.answer);
        const std::string path = test::homePath() + "/" + c.file;
        // Saving succeeds for yes, no and cancel alike; only the title differs.
        ASSERT_TRUE(SaveScoreFile(path)) << "saved whatever the answer";
        EXPECT_EQ(scoreHeader().scoreTitle, c.titleAfter);
        ASSERT_EQ(boxes.asked.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(boxes.asked[0].text, "是否需要将文件名设置为曲名？");
            EXPECT_EQ(boxes.asked[0].title, "取名同步");
        }
        ResetScoreDefaults();
        // Reloading shows that the title in the header was the one written to the file.
        ASSERT_TRUE(LoadScoreFile(path));
        EXPECT_EQ(scoreHeader().scoreTitle, c.titleAfter);
    }
}

// Makes the file impossible to replace: a folder without write permission
// (or, for root, which ignores permissions, an immutable file). False when
// this system allows neither.
class Unreplaceable {
public:
    // For a non-root user, removing write permission from the parent folder stops any file from
    // being created or renamed into it. For root, it sets the immutable flag on the file itself.
    explicit Unreplaceable(std::string path) : path_(std::move(path))
    {
        if (geteuid() != 0) {
            // The folder is the path up to its last slash.
            dir_ = path_.substr(0, path_.rfind('/'));
            ok_ = chmod(dir_.c_str(), 0555) == 0;
            return;
        }
        fd_ = open(path_.c_str(), O_RDONLY);
        int flags = 0;
        // The comma operator adds the immutable bit to the flags just read and then writes them
        // back; any failed step leaves ok_ false.
        ok_ = fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 &&
              (flags |= FS_IMMUTABLE_FL, ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0);
    }
    // Undoes what the constructor did, so the folder and file can be cleaned up after the test.
    ~Unreplaceable()
    {
        if (!dir_.empty())
            chmod(dir_.c_str(), 0755);
        if (fd_ >= 0) {
            int flags = 0;
            if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            close(fd_);
        }
    }
    bool ok() const { return ok_; }

private:
    // dir_ is set only for a non-root user and fd_ only for root, so the destructor undoes just
    // the one change that was made.
    std::string path_, dir_;
    int fd_ = -1;
    bool ok_ = false;
};

TEST(ScoreFileWrite, AFailedSaveReportsWhyAndLeavesTheOldFileIntact)
{
    ResetScoreDefaults();
    scoreHeader().scoreTitle = "新";
    // No such folder; a folder in the way.
    for (const std::string& path : {test::homePath() + "/no/such/dir/a.mjp", test::homePath()}) {
        ScoreFileResult r = SaveScoreFile(path);
        EXPECT_FALSE(r) << path;
        // Each failure reason must name the path it failed on.
        EXPECT_NE(r.reason.find(path), std::string::npos) << r.reason;
    }
    struct stat st{};
    // The home folder is still a directory after the attempt to save over it.
    EXPECT_EQ(stat(test::homePath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    const std::string dir = test::homePath() + "/locked";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string path = dir + "/old.mjp";
    std::ofstream(path, std::ios::binary) << "old score";
    {
        Unreplaceable lock(path);
        if (!lock.ok())
            GTEST_SKIP() << "this system cannot make a file unreplaceable";
        ScoreFileResult r = SaveScoreFile(path);
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.reason.empty());
    }
    // The failed save must leave the original bytes untouched.
    EXPECT_EQ(fileBytes(path), "old score");
    // Exactly one entry in the folder means the old file is alone, with no temporary file beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left behind";
}

}  // namespace
}  // namespace sonorel
