// Re-packing a score into more voices: every old system keeps its lines,
// voices keep their own key cells, added voices get the key as their kind
// holds it and the bar-line marks, and line texts and line records go with
// their lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "edit/block_edit.h"
#include "edit/convert_voice_count.h"
#include "edit/place_symbol.h"
#include "model/key_cells.h"
#include "model/key_clef.h"
#include "model/key_signature_tool.h"
#include "model/new_score.h"
#include "model/option_defaults.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"
#include "model/undo_rings.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "playback/compile_pass.h"
#include "render/redraw_support.h"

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

// Where the numbered voices of a mixed score change key.
struct KeyChange {
    int system, column, row;
};

// A mixed score of the voice kinds `kinds` (N numbered, S staff, D drum
// staff; the old voices first, then the added ones) converted from
// `oldVoices` voices, whose numbered voices change key at `change`.
struct Case {
    const char* what;
    const char* kinds;
    int oldVoices;
    KeyChange change;
};

// Mixed scores: an added line of the other kind than voice 0 holds the key
// as its own kind holds it, and a note typed or played there sounds in the
// key the page shows. The old score has four systems in D, in B flat from
// system 2 on (key code 0, the code of the treble clef too); the added
// voice is the last.
class MixedConversionTest : public ::testing::Test {
protected:
    static constexpr int Systems = 4, Numbered = 1, Staff = 2, KeyD = 4, KeyBFlat = 0;
    static constexpr int countOf[Systems] = {2, 2, -2, -2};

    void SetUp() override
    {
        ResetScoreDefaults();
        SetOptionDefaults();
        SettingsArray& s = settings();
        s[S::tempo] = 100;
        for (int v = 0; v <= 16; ++v)
            s.voiceVolume(v) = 120;
        out = &useRecordingMidiOut();
    }

    // `kinds`: 'S' staff, 'D' drum staff, 'N' numbered, one letter a voice,
    // the added ones last. Staff lines hold the treble clef (the added voice
    // has the bass clef) and the count of their system, drum staves the
    // percussion clef and no key. Numbered voices hold 1=D on the first
    // system and change to 1=bB at `change`, where their first note stands
    // at NoteColumn.
    void score(const std::string& kinds, int oldVoices, const KeyChange& change)
    {
        o = oldVoices;
        n = static_cast<int>(kinds.size());
        settings()[S::voicesPerSystem] = static_cast<float>(o);
        settings()[S::lastLineIndex] = static_cast<float>(Systems * o - 1);
        for (int v = 0; v < n; ++v) {
            const char kind = kinds[static_cast<std::size_t>(v)];
            tables().setNotationKind(v, kind == 'N' ? Numbered : Staff);
            tables().voiceClefs[v] = kind == 'D'   ? ClefCode::Percussion
                                     : v == n - 1 ? ClefCode::Bass
                                                  : ClefCode::Treble;
        }
        for (int k = 0; k < Systems; ++k)
            for (int v = 0; v < o; ++v) {
                const int line = o * k + v;
                if (const char kind = kinds[static_cast<std::size_t>(v)]; kind != 'N') {
                    put(KeyColumn, KeyRow, line, Sym::Key, kind == 'D' ? ClefCode::Percussion : ClefCode::Treble);
                    grid().at(KeyColumn, KeyRow, line).升降记号 = static_cast<std::int16_t>(kind == 'D' ? 0 : countOf[k]);
                } else if (k == 0) {
                    put(KeyColumn, KeyRow, line, Sym::Key, KeyD);
                } else if (k == change.system) {
                    put(change.column, change.row, line, Sym::Key, KeyBFlat);
                    put(NoteColumn, Row::Main, line, Sym::JianpuNote, degreeBit(1));
                    grid().at(NoteColumn, Row::Main, line).增减时线 = 12;
                }
            }
    }

    int added(int system) const { return n * system + n - 1; }
    // The key cell of system k's added line.
    const ScoreCell& addedKey(int system) const { return grid().get(KeyColumn, KeyRow, added(system)); }

    // Lays out case `c`'s score afresh and converts it; false when the
    // conversion refuses.
    bool converted(const Case& c)
    {
        SetUp();
        score(c.kinds, c.oldVoices, c.change);
        return ConvertVoiceCount(c.oldVoices, n);
    }

    // The key sounded when degree 1 is typed on row 23 of `line`.
    int typedOne(int line)
    {
        out->clear();
        toolState().CurrentSymbol = 1;
        toolState().CurrentDegree = 1;
        toolState().CurrentDuration = 12;
        PlaceSymbolAtCell(NoteColumn, Row::Main, line, 0);
        for (std::uint32_t m : out->packed())
            if ((m & 0xF0) == 0x90 && (m >> 16 & 0x7F) != 0)
                return static_cast<int>(m >> 8 & 0x7F);
        return -1;
    }

    static int played(int row, int line)
    {
        WriteStartSection();
        const CompiledScore compiled = CompileScore({});
        const CompiledNote* note = compiled.noteAt(NoteColumn, row, line);
        return note ? note->key : -1;
    }

    int o = 1, n = 1;
    RecordingMidiOut* out = nullptr;
};

TEST_F(MixedConversionTest, AnAddedNumberedLineHoldsTheKeyTheStaffShows)
{
    const KeyChange atKeyCell{2, KeyColumn, KeyRow};
    for (const Case& c : {Case{"from the numbered voice of the system", "SNN", 2, atKeyCell},
                          Case{"from the staff's key signature", "SSN", 2, atKeyCell},
                          Case{"from the staff's key signature, two numbered voices", "SSNN", 2, atKeyCell},
                          Case{"from the first staff that is no drum staff", "DSN", 2, atKeyCell}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(converted(c));
        // Numbered lines hold 1=X on the first system and where it changes.
        const std::optional<int> keyCodes[Systems] = {KeyD, std::nullopt, KeyBFlat, std::nullopt};
        for (int k = 0; k < Systems; ++k) {
            SCOPED_TRACE(k);
            const ScoreCell& key = addedKey(k);
            EXPECT_EQ(key.符号类别, keyCodes[k] ? Sym::Key : Sym::Empty);
            if (keyCodes[k]) {
                EXPECT_EQ(key.音符头, *keyCodes[k]);
            }
            EXPECT_EQ(grid().get(KeyColumn, Row::Counter, added(k)).符号类别, keyCodes[k] ? 1 : 0);
        }
        // The page shows 1=D once, at the top, and 1=bB over each numbered
        // line of the system where it changes.
        const auto numbered = static_cast<int>(std::ranges::count(std::string(c.kinds), 'N'));
        EXPECT_EQ(test::KeyTextsDrawn(KeyD), 1);
        EXPECT_EQ(test::KeyTextsDrawn(KeyBFlat), numbered);
        for (int k = 0; k < Systems; ++k) {
            SCOPED_TRACE(k);
            const int tonic = countOf[k] > 0 ? 62 : 58;
            EXPECT_EQ(typedOne(added(k)), tonic);
            EXPECT_EQ(played(Row::Main, added(k)), tonic);
        }
    }
}

// Two staves in D, in B flat from system 2 and back in D from system 3 (the
// key tool on each staff, for all later lines): the added numbered lines
// hold and sound the key of each system, and the page shows the return to D.
TEST_F(MixedConversionTest, AnAddedNumberedLineShowsTheReturnToTheOpeningKey)
{
    score("SSNN", 2, {});
    keyDialogValues() = {ClefCode::Treble + 10, 2, 0};  // treble clef, two sharps, all later lines
    for (int line : {6, 7}) {
        int column = grid().firstColumn(), row = Row::Main;
        PlaceKeySignature(column, row, line);
    }
    ASSERT_TRUE(ConvertVoiceCount(2, n));
    const int keyCodes[Systems] = {KeyD, KeyD, KeyBFlat, KeyD};
    for (int k : {0, 2, 3}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(addedKey(k).符号类别, Sym::Key);
        EXPECT_EQ(addedKey(k).音符头, keyCodes[k]);
    }
    EXPECT_EQ(test::KeyTextsDrawn(KeyD), 3) << "at the top, and over both numbered lines of system 3";
    EXPECT_EQ(test::KeyTextsDrawn(KeyBFlat), 2);
    for (int k = 0; k < Systems; ++k) {
        SCOPED_TRACE(k);
        const int tonic = keyCodes[k] == KeyD ? 62 : 58;
        EXPECT_EQ(typedOne(added(k)), tonic);
        EXPECT_EQ(played(Row::Main, added(k)), tonic);
    }
}

TEST_F(MixedConversionTest, EveryAddedStaffLineHoldsItsClefAndTheKeyInForce)
{
    // Voice 0 changes to 1=bB in the middle of system 1, after its first
    // note, or at the start of system 2, before its first note (FirstColumn
    // + 2 is past FirstNoteColumn): the staff shows it from system 2 on.
    const KeyChange midLine{1, BarColumn + 10, 10}, lineStart{2, KeyColumn + 2, Row::Main};
    for (const Case& c : {Case{"from the numbered key in force", "NNS", 2, midLine},
                          Case{"from the staff voice of the system", "NSS", 2, midLine},
                          Case{"from a key change at a line's start", "NNNS", 2, lineStart}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(converted(c));
        for (int k = 0; k < Systems; ++k) {
            SCOPED_TRACE(k);
            const ScoreCell& key = addedKey(k);
            EXPECT_EQ(key.符号类别, Sym::Key);
            EXPECT_EQ(key.音符头, ClefCode::Bass) << "the voice's own clef";
            EXPECT_EQ(key.升降记号, countOf[k]);
            EXPECT_EQ(grid().get(KeyColumn, Row::Counter, added(k)).符号类别, 1);
        }
        // F on the bass staff's second space from the top: F sharp in D,
        // F in B flat.
        constexpr int RowF = 21;
        for (int k = 0; k < Systems; ++k) {
            put(NoteColumn, RowF, added(k), Sym::StaffNote);
            grid().at(NoteColumn, RowF, added(k)).增减时线 = 12;
        }
        for (int k = 0; k < Systems; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(played(RowF, added(k)), countOf[k] > 0 ? 54 : 53);
        }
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
