// Re-packing a score into more voices: every old system keeps its lines,
// voices keep their own key cells, added voices get voice 0's key and the
// bar-line marks, and line texts and line records go with their lines.

#include <gtest/gtest.h>

#include <string>

#include "edit/block_edit.h"
#include "edit/convert_voice_count.h"
#include "model/key_cells.h"
#include "model/key_clef.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/toolbar_model.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

constexpr int KeyColumn = 2, KeyRow = 5, NoteColumn = 10, BarColumn = 20;

void put(int c, int r, int l, int type, int head = 0)
{
    ScoreCell& x = grid().at(c, r, l);
    if (x.符号类别 == 0)
        grid().at(c, Row::Counter, l).符号类别 += 1;
    x.符号类别 = static_cast<std::int16_t>(type);
    x.音符头 = static_cast<std::uint8_t>(head);
}

// Lines 0..15: a note (pitch line + 1), a key cell, a bar line and a text on each.
void fillLines(int voices, int clefOfVoice1 = 0)
{
    ResetScoreDefaults();
    settings()[S::voicesPerSystem] = static_cast<float>(voices);
    settings()[S::lastLineIndex] = 15;
    for (int l = 0; l <= 15; ++l) {
        put(NoteColumn, Row::Main, l, Sym::JianpuNote);
        grid().at(NoteColumn, Row::Main, l).yingl = static_cast<std::uint8_t>(l + 1);
        grid().at(NoteColumn, Row::Main, l).crossStaff = 99;
        put(KeyColumn, KeyRow, l, Sym::Key, clefOfVoice1 && l % voices == 1 ? clefOfVoice1 : 3);
        grid().at(KeyColumn, KeyRow, l).升降记号 = static_cast<std::int16_t>(l % voices + 1);
        put(BarColumn, Row::Structure, l, Sym::BarLine);
        tables().lineLyrics[l] = "词" + std::to_string(l);
    }
}

int pitchOn(int line)
{
    return grid().get(NoteColumn, Row::Main, line).yingl;
}

TEST(ConvertVoiceCountTest, OneVoiceToTwo)
{
    fillLines(1);
    EXPECT_TRUE(ConvertVoiceCount(1, 2));
    EXPECT_EQ(settings()[S::voicesPerSystem], 2);
    EXPECT_EQ(settings()[S::lastLineIndex], 31) << "2 x (15 / 1 + 1) - 1: line 15 goes to 30, inside";
    for (int k = 0; k <= 15; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pitchOn(2 * k), k + 1);
        EXPECT_EQ(grid().get(NoteColumn, Row::Main, 2 * k).crossStaff, 99);
        EXPECT_EQ(pitchOn(2 * k + 1), 0);
        EXPECT_EQ(grid().get(KeyColumn, KeyRow, 2 * k + 1).符号类别, Sym::Key) << "the added voice's key";
        EXPECT_EQ(grid().get(KeyColumn, KeyRow, 2 * k + 1).升降记号, 1);
        EXPECT_EQ(grid().get(BarColumn, Row::Structure, 2 * k + 1).符号类别, Sym::BarLine);
        EXPECT_EQ(grid().get(BarColumn, Row::Counter, 2 * k + 1).符号类别, 1);
        EXPECT_EQ(grid().get(KeyColumn, Row::Counter, 2 * k + 1).符号类别, 1);
        EXPECT_EQ(tables().lineLyrics[2 * k], "词" + std::to_string(k));
        EXPECT_EQ(tables().lineLyrics[2 * k + 1], "");
        EXPECT_EQ(tables().lines[2 * k + 1].height, tables().lines[0].height) << "laid out as the others";
    }
    EXPECT_GT(tables().lines[0].height, 0);
    EXPECT_FALSE(UndoEnabled());
}

TEST(ConvertVoiceCountTest, PercussionDefaultOnlyAtSixteen)
{
    for (int n : {8, 16}) {
        SCOPED_TRACE(n);
        fillLines(1);
        EXPECT_TRUE(ConvertVoiceCount(1, n));
        EXPECT_EQ(settings().voicePercussion(9), n == 16 ? 1 : 0);
        if (n == 16) {
            EXPECT_EQ(settings().voiceProgram(9), 35);
        }
        EXPECT_EQ(pitchOn(15 * n), 16) << "the last old line";
        EXPECT_EQ(settings()[S::lastLineIndex], 16 * n - 1);
    }
}

TEST(ConvertVoiceCountTest, TwoToThreeKeepsEachVoicesKeyAndLineRecords)
{
    constexpr int BassClef = 15;
    fillLines(2, BassClef);
    tables().lines[3].hidden = 1;     // system 1, voice 1
    tables().lines[2].label = "笛子";  // system 1, voice 0
    EXPECT_TRUE(ConvertVoiceCount(2, 3));
    EXPECT_EQ(settings()[S::lastLineIndex], 31) << "3 x 8 lines, then whole blocks of 16";
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pitchOn(3 * k), 2 * k + 1);
        EXPECT_EQ(pitchOn(3 * k + 1), 2 * k + 2);
        EXPECT_EQ(grid().get(KeyColumn, KeyRow, 3 * k + 1).音符头, BassClef) << "voice 1 keeps its clef";
        EXPECT_EQ(grid().get(KeyColumn, KeyRow, 3 * k + 1).升降记号, 2);
        EXPECT_EQ(grid().get(KeyColumn, KeyRow, 3 * k + 2).音符头, 3) << "the added voice takes voice 0's";
        EXPECT_EQ(grid().get(KeyColumn, KeyRow, 3 * k + 2).升降记号, 1);
        EXPECT_EQ(grid().get(BarColumn, Row::Structure, 3 * k + 2).符号类别, Sym::BarLine);
        EXPECT_EQ(tables().lineLyrics[3 * k + 1], "词" + std::to_string(2 * k + 1)) << "texts go to their line";
        EXPECT_EQ(tables().lineLyrics[3 * k + 2], "");
    }
    EXPECT_EQ(tables().lines[4].hidden, 1) << "the hidden line record went with its line";
    EXPECT_EQ(tables().lines[3].hidden, 0);
    EXPECT_EQ(tables().lines[3].label, "笛子");
    EXPECT_EQ(tables().lines[2].label, "");
}

// Six staves in E flat to seven: the line-count trim takes the score to the
// end of its block, and every line up to the last holds a clef and key,
// those past the last converted system too.
TEST(ConvertVoiceCountTest, EveryStaffLineOfTheConvertedScoreHoldsAClefAndKey)
{
    constexpr int BassClef = ClefCode::Bass, TrebleClef = ClefCode::Treble;
    ResetScoreDefaults();
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = 6;
    ASSERT_TRUE(grid().resizeLines(77 + 17));
    s[S::lastLineIndex] = 77;
    for (int v = 0; v < 6; ++v) {
        tables().setNotationKind(v, 2);
        tables().voiceClefs[v] = v == 5 ? BassClef : TrebleClef;
    }
    SetKeyCellsForStaffLines(-3);
    put(NoteColumn, Row::Main, 77, Sym::StaffNote);  // the last system's bass voice
    tables().setNotationKind(6, 2);

    ASSERT_TRUE(ConvertVoiceCount(6, 7));
    ASSERT_EQ(s[S::lastLineIndex], 95) << "line 77 went to 89; whole blocks of 16";
    EXPECT_EQ(grid().get(NoteColumn, Row::Main, 89).符号类别, Sym::StaffNote);
    for (int l = 0; l <= 95; ++l) {
        SCOPED_TRACE(l);
        const ScoreCell& key = grid().get(KeyColumn, KeyRow, l);
        EXPECT_EQ(key.符号类别, Sym::Key);
        EXPECT_EQ(key.音符头, l % 7 == 5 ? BassClef : TrebleClef);
        EXPECT_EQ(key.升降记号, -3);
        EXPECT_EQ(grid().get(KeyColumn, Row::Counter, l).符号类别, 1);
    }
}

TEST(ConvertVoiceCountTest, FewerVoicesAndTooLongChangeNothing)
{
    std::string status;
    toolbarHooks().showStatus = [&](const std::string& t) { status = t; };
    fillLines(4);
    EXPECT_FALSE(ConvertVoiceCount(4, 2));
    EXPECT_FALSE(ConvertVoiceCount(4, 4));
    EXPECT_EQ(settings()[S::voicesPerSystem], 4);
    EXPECT_EQ(settings()[S::lastLineIndex], 15);
    EXPECT_EQ(pitchOn(5), 6);

    ResetScoreDefaults();
    settings()[S::voicesPerSystem] = 1;
    ASSERT_TRUE(grid().allocate(grid().firstColumn(), grid().lastColumn(), 1000 + 17));
    settings()[S::lastLineIndex] = 1000;
    put(NoteColumn, Row::Main, 1000, Sym::JianpuNote);
    EXPECT_FALSE(ConvertVoiceCount(1, 2));
    EXPECT_NE(status.find("2000"), std::string::npos) << status;
    EXPECT_EQ(settings()[S::voicesPerSystem], 1);
    EXPECT_EQ(grid().get(NoteColumn, Row::Main, 1000).符号类别, Sym::JianpuNote);
    toolbarHooks().showStatus = nullptr;
}

}  // namespace
}  // namespace sonorel
