// Writing imported notes, rests, chords, ties and bar lines into numbered
// and staff lines, and the set-up of the imported score.

#include <gtest/gtest.h>

#include <vector>

#include "marks/curve_token.h"
#include "midi_test_support.h"
#include "midiin/import_setup.h"
#include "midiin/import_writer.h"
#include "midiin/midi_import_state.h"
#include "model/pitch.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

using test::NodeSpec;

constexpr int Note = 1, Rest = 8;

class ImportWriterTest : public ::testing::Test {
protected:
    void start(int kind, int voices = 1)
    {
        test::startImportModel(kind);
        ResetMidiImportScore();
        MidiImportState& st = midiImport();
        st.TicksPerQuarter = 96;
        st.ImportBeatsPerBar = 4;
        settings()[S::voicesPerSystem] = static_cast<float>(voices);
        st.ImportKeyCode = 2;
        BuildPitchDegreeTable();
    }
    // Writes the nodes as voice v (its list becomes TrackLists[v]).
    void write(int v, std::initializer_list<NodeSpec> nodes, std::initializer_list<int> groups = {},
               std::initializer_list<int> barEnds = {})
    {
        test::setTrack(v, nodes);
        EventNode* x = midiImport().TrackLists[static_cast<std::size_t>(v)]->下节点;
        auto g = groups.begin();
        auto b = barEnds.begin();
        for (; x->isEvent(); x = x->下节点) {
            if (g != groups.end())
                x->组合 = static_cast<std::uint8_t>(*g++);
            if (b != barEnds.end())
                x->后小节线 = static_cast<std::uint8_t>(*b++);
        }
    }
    const ScoreCell& cell(int c, int r, int l) { return grid().get(c, r, l); }
};

TEST_F(ImportWriterTest, DurationTables)
{
    start(1);
    struct Case {
        int ticks, value, dots, mark;
    };
    const Case cases[] = {
        {8, 192, 0, Sym::Dur32nd},  {12, 96, 0, Sym::Dur32nd},  {18, 96, 1, Sym::Dur32nd},
        {21, 96, 2, Sym::Dur32nd},  {24, 48, 0, Sym::Dur16th},  {36, 48, 1, Sym::Dur16th},
        {42, 48, 2, Sym::Dur16th},  {48, 24, 0, Sym::Dur8th},   {72, 24, 1, Sym::Dur8th},
        {84, 24, 2, Sym::Dur8th},   {96, 12, 0, 0},             {144, 12, 1, 0},
        {168, 12, 2, 0},            {192, 6, 0, Sym::DurHalf},  {288, 6, 1, Sym::DurDottedHalf},
        {336, 6, 2, Sym::DurHalf},  {384, 3, 0, Sym::DurWhole}, {576, 3, 1, Sym::DurWhole},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DurationToNoteValue(c.ticks), c.value) << c.ticks;
        EXPECT_EQ(DurationDots(c.ticks), c.dots) << c.ticks;
        EXPECT_EQ(DurationMarkType(c.ticks), c.mark) << c.ticks;
    }
    EXPECT_EQ(PitchOctaveMarkType(60), 0);
    EXPECT_EQ(PitchOctaveMarkType(72), Sym::OctaveUp1);
    EXPECT_EQ(PitchOctaveMarkType(48), Sym::OctaveDown1);
    EXPECT_EQ(PitchOctaveMarkType(59), Sym::OctaveDown1);
    EXPECT_EQ(PitchOctaveMarkType(96), Sym::OctaveUp3);
}

// The octave marks reach three octaves either side: 24..107 in C. A pitch
// outside has no degree and becomes a rest; the out-of-key pitch just below
// the reach must not borrow the lowest degree, which sounds three octaves up.
TEST_F(ImportWriterTest, PitchesBeyondTheOctaveMarksHaveNoDegree)
{
    start(1);
    struct Case {
        int pitch, degree, octave;
    };
    const Case cases[] = {
        {23, RestBit, 0}, {24, 1, Sym::OctaveDown3}, {25, 2, Sym::OctaveDown3},
        {107, 64, Sym::OctaveUp3}, {108, RestBit, 0}, {127, RestBit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(PitchToDegree(c.pitch), c.degree);
        if (c.degree != RestBit) {
            EXPECT_EQ(PitchOctaveMarkType(c.pitch), c.octave);
        }
    }
}

TEST_F(ImportWriterTest, NumberedNotesAndRests)
{
    start(1);
    write(0, {{Note, 60, 96}, {Note, 72, 96}, {Note, 48, 96}, {Note, 61, 144}, {Note, 62, 168}, {Note, 64, 288},
              {Rest, 0, 96}});
    WriteImportedVoices(0);
    struct Case {
        int column, degree, octave, value, dots, mark, accidental;
    };
    const Case cases[] = {
        {5, 1, 0, 12, 0, 0, 0},
        {9, 1, Sym::OctaveUp1, 12, 0, 0, 0},
        {13, 1, Sym::OctaveDown1, 12, 0, 0, 0},
        {17, 2, 0, 12, 1, 0, Accidental::Flat},  // 61 is written as a flat 2; a dotted quarter takes 6
        // Double dots advance by the plain value; 62 after the flat 2 of
        // its bar takes a natural.
        {23, 2, 0, 12, 2, 0, Accidental::Natural},
        {27, 4, 0, 6, 1, Sym::DurDottedHalf, 0},
        {39, RestBit, 0, 12, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const ScoreCell& n = cell(c.column, 23, 0);
        EXPECT_EQ(n.符号类别, Sym::JianpuNote);
        EXPECT_EQ(n.音符头, c.degree);
        EXPECT_EQ(n.增减时线, c.value);
        EXPECT_EQ(n.附点音符, c.dots);
        EXPECT_EQ(n.升降记号, c.accidental);
        EXPECT_EQ(cell(c.column, 22, 0).符号类别, c.octave);
        EXPECT_EQ(cell(c.column, 24, 0).符号类别, c.mark);
        EXPECT_EQ(cell(c.column, Row::Counter, 0).符号类别, 1);
    }
    EXPECT_EQ(midiImport().VoicePosition[0], 38);
}

TEST_F(ImportWriterTest, BarLinesAndLineWrapping)
{
    start(1);
    std::vector<NodeSpec> nodes;
    for (int i = 0; i < 64; ++i)
        nodes.push_back({Note, 60, 24});
    test::setTrack(0, nodes);
    int k = 0;
    for (EventNode* x = midiImport().TrackLists[0]->下节点; x->isEvent(); x = x->下节点, ++k)
        x->后小节线 = (k % 16 == 15) ? 1 : 0;
    WriteImportedVoices(0);
    EXPECT_EQ(cell(21, Row::Structure, 0).符号类别, Sym::BarLine);
    EXPECT_EQ(cell(22, 23, 0).符号类别, Sym::JianpuNote);
    EXPECT_EQ(cell(38, Row::Structure, 0).符号类别, Sym::BarLine);
    EXPECT_EQ(cell(55, Row::Structure, 0).符号类别, Sym::BarLine);
    // The fourth bar starts the voice's next line.
    EXPECT_EQ(cell(5, 23, 1).符号类别, Sym::JianpuNote);
    EXPECT_EQ(cell(21, Row::Structure, 1).符号类别, Sym::BarLine);
}

// The grid is grown once, before the writing, to the line ImportLastLine
// foresees: it must be the last line the writing reaches, in either
// notation, for values that take their own number of columns (a length
// that is no standard value is written as a whole note), dots, chords,
// bar lines and voices of different lengths.
TEST_F(ImportWriterTest, LastLineForeseen)
{
    struct Case {
        const char* name;
        int kind, voices;
        std::vector<std::vector<NodeSpec>> tracks;
        int barEvery;  // a bar line after every n-th node; 0: none
    };
    const std::vector<NodeSpec> quarters(64, NodeSpec{Note, 60, 96});
    const std::vector<NodeSpec> oddRests(40, NodeSpec{Rest, 0, 100});
    std::vector<NodeSpec> mixed;
    for (int i = 0; i < 30; ++i) {
        mixed.push_back({Note, 64, 0});
        mixed.push_back({Note, 60, 144});
        mixed.push_back({Rest, 0, 12});
        mixed.push_back({Note, 67, 48});
    }
    const Case cases[] = {
        {"quarters, bars of four", 1, 1, {quarters}, 4},
        {"no standard length", 1, 1, {oddRests}, 1},
        {"staff, no standard length", 2, 1, {oddRests}, 0},
        {"dots, chords, short rests", 1, 1, {mixed}, 3},
        {"staff, dots, chords", 2, 1, {mixed}, 2},
        {"voices of different lengths", 1, 3, {quarters, oddRests, mixed}, 4},
        {"staff voices", 2, 2, {oddRests, quarters}, 1},
    };
    for (const Case& c : cases) {
        start(c.kind, c.voices);
        const int last = static_cast<int>(c.tracks.size()) - 1;
        for (int v = 0; v <= last; ++v) {
            test::setTrack(v, c.tracks[static_cast<std::size_t>(v)]);
            int k = 0;
            for (EventNode* x = midiImport().TrackLists[static_cast<std::size_t>(v)]->下节点; x->isEvent();
                 x = x->下节点)
                x->后小节线 = (c.barEvery > 0 && ++k % c.barEvery == 0) ? 1 : 0;
        }
        const int foreseen = ImportLastLine(last, c.voices);
        WriteImportedVoices(last);
        int written = -1;
        for (int l = grid().upperLine(); l >= 0 && written < 0; --l)
            for (int col = grid().lowColumn(); col <= grid().highColumn(); ++col)
                if (cell(col, Row::Counter, l).符号类别 != 0)
                    written = l;
        EXPECT_EQ(foreseen, written) << c.name;
        EXPECT_GT(written, c.voices) << c.name;
    }
}

TEST_F(ImportWriterTest, NumberedChordsTiesAndBeams)
{
    start(1);
    write(0, {{Note, 67, 0}, {Note, 60, 0}, {Note, 64, 96}, {Note, 62, 48, 1}, {Note, 62, 48, 2}, {Note, 65, 48},
              {Note, 67, 48}},
          {0, 0, 0, 0, 0, 1, 2});
    WriteImportedVoices(0);
    // The chord, sorted: highest on the top row.
    EXPECT_EQ(cell(5, 23, 0).音符头, 1);
    EXPECT_EQ(cell(5, 17, 0).音符头, 4);
    EXPECT_EQ(cell(5, 11, 0).音符头, 16);
    for (int r : {23, 17, 11})
        EXPECT_EQ(cell(5, r, 0).增减时线, 12) << r;
    EXPECT_EQ(cell(9, 23, 0).文本串, "延音头");
    EXPECT_EQ(cell(11, 23, 0).文本串, "延音尾");
    EXPECT_EQ(cell(11, 23, 0).音符头, 2);
    EXPECT_EQ(cell(13, 23, 0).共组合标, 1);
    EXPECT_EQ(cell(15, 23, 0).共组合标, 3);
}

TEST_F(ImportWriterTest, NumberedChordOfFiveFillsEveryChordRowAndKeepsItOverATie)
{
    start(1);
    // A chord of five tied on to the next column: the tail copies every row.
    write(0, {{Note, 48, 0, 1}, {Note, 52, 0, 1}, {Note, 55, 0, 1}, {Note, 60, 0, 1}, {Note, 64, 96, 1},
              {Note, 64, 96, 2}});
    WriteImportedVoices(0);
    for (int column : {5, 9})
        for (int r : {23, 17, 11, 5, -1}) {
            EXPECT_EQ(cell(column, r, 0).符号类别, Sym::JianpuNote) << column << " " << r;
            EXPECT_EQ(cell(column, r, 0).增减时线, 12) << column << " " << r;
        }
    EXPECT_EQ(cell(5, -1, 0).音符头, 4);  // 64 (E) in the key of D is degree 2, the highest
    EXPECT_EQ(cell(9, -1, 0).音符头, cell(5, -1, 0).音符头);
}

TEST_F(ImportWriterTest, TwoVoicesTakeAlternateLines)
{
    start(1, 2);
    std::vector<NodeSpec> nodes(13, NodeSpec{Note, 60, 384});
    test::setTrack(0, nodes);
    test::setTrack(1, nodes);
    for (int v = 0; v < 2; ++v) {
        int k = 0;
        for (EventNode* x = midiImport().TrackLists[static_cast<std::size_t>(v)]->下节点; x->isEvent(); x = x->下节点)
            x->后小节线 = 1, ++k;
    }
    WriteImportedVoices(1);
    for (int line : {1, 3, 5, 7})
        EXPECT_EQ(cell(5, 23, line).符号类别, Sym::JianpuNote) << line;
    EXPECT_EQ(cell(5, 23, 2).符号类别, Sym::JianpuNote);
}

TEST_F(ImportWriterTest, StaffNotesRestsAndTies)
{
    start(2);
    tables().voiceClefs[0] = 0;
    midiImport().StaffImportSharps = 0;
    scoreHeader().curveIdCounter = 0;
    write(0, {{Note, 71, 96}, {Note, 73, 96}, {Note, 115, 96}, {Note, 67, 96, 1}, {Note, 67, 96, 2}, {Rest, 0, 192}});
    WriteImportedVoices(0);
    const StaffPosition b = PitchToStaffPosition(0, 0, 71);
    EXPECT_EQ(cell(5, b.row, 0).符号类别, Sym::StaffNote);
    EXPECT_EQ(cell(5, b.row, 0).音符头, 1);
    EXPECT_EQ(cell(5, b.row, 0).增减时线, 12);
    const StaffPosition d = PitchToStaffPosition(0, 0, 74);
    EXPECT_EQ(cell(9, d.row, 0).符号类别, Sym::StaffNote);
    EXPECT_EQ(cell(9, d.row, 0).升降记号, Accidental::Flat);
    const StaffPosition high = PitchToStaffPosition(0, 0, 103);

    EXPECT_EQ(cell(13, high.row, 0).符号类别, Sym::StaffNote);
    EXPECT_EQ(cell(13, high.row - 2, 0).符号类别, Sym::NoteOctaveUp);
    const StaffPosition g = PitchToStaffPosition(0, 0, 67);
    EXPECT_EQ(cell(17, g.row, 0).文本串, "~延音头~0001~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(cell(21, g.row, 0).文本串, "~延音尾~0001~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(scoreHeader().curveIdCounter, 1);
    EXPECT_EQ(cell(25, 23, 0).音符头, 2);
    EXPECT_EQ(cell(25, 23, 0).增减时线, 6);
    EXPECT_EQ(ImportTieToken(true, 7), "~延音头~0007~U~-0.00~0.00~-0.00~0.00");
    // Every id, wrapped or not, gives the token the curve formatter writes.
    for (long id : {0L, 1L, 7L, 42L, 909L, 9999L, 10000L, 10007L, -5L})
        for (bool head : {true, false}) {
            CurveFields f;
            f.id = static_cast<int>(id);
            EXPECT_EQ(ImportTieToken(head, id), FormatCurveToken(head ? CurvePrefix::TieHead : CurvePrefix::TieTail, f))
                << id << " " << head;
        }
}

TEST_F(ImportWriterTest, StaffRowOneIsARealRow)
{
    // The pitch written on row 1 fits the staff; only "below" goes an octave up.
    start(2);
    tables().voiceClefs[0] = 0;
    int pitchOnRowOne = -1;
    for (int p = 60; p < 128 && pitchOnRowOne < 0; ++p) {
        StaffPosition s = PitchToStaffPosition(0, 0, p);
        if (s.onStaff() && s.row == 1 && s.accidental == 0)
            pitchOnRowOne = p;
    }
    ASSERT_GT(pitchOnRowOne, 0);
    write(0, {{Note, pitchOnRowOne, 96}});
    WriteImportedVoices(0);
    EXPECT_EQ(cell(5, 1, 0).符号类别, Sym::StaffNote);
    EXPECT_EQ(cell(5, 1, 0).音符头, 1);
    EXPECT_EQ(cell(5, -1, 0).符号类别, 0);
}

TEST_F(ImportWriterTest, StaffRestClearsRowsElevenToThirtyThreeOfItsColumn)
{
    // A note of no length (a chord's first member) and a rest at the same
    // place: the rest takes the column's rows 11..33, the note outside them stays.
    struct Case {
        int row;
        bool cleared;
    };
    for (const Case c : {Case{10, false}, Case{11, true}, Case{33, true}, Case{34, false}}) {
        SCOPED_TRACE(c.row);
        start(2);
        tables().voiceClefs[0] = 0;
        int pitch = -1;
        for (int p = 30; p < 100 && pitch < 0; ++p) {
            const StaffPosition s = PitchToStaffPosition(0, 0, p);
            if (s.onStaff() && s.row == c.row)
                pitch = p;
        }
        ASSERT_GT(pitch, 0);
        write(0, {{Note, pitch, 0}, {Rest, 0, 96}});
        WriteImportedVoices(0);
        EXPECT_EQ(cell(5, c.row, 0).符号类别, c.cleared ? 0 : Sym::StaffNote);
        EXPECT_EQ(cell(5, 23, 0).符号类别, Sym::StaffNote);
        EXPECT_EQ(cell(5, 23, 0).音符头, 2);
    }
}

TEST_F(ImportWriterTest, SetUp)
{
    start(1);
    MidiImportState& st = midiImport();
    // Keys: white keys give C, an F sharp gives G, a chosen key wins, and a
    // long piece in C with an F sharp or B flat in every sixth note is still
    // in C (every key's misses are counted to the end, however many).
    struct Case {
        std::vector<NodeSpec> melody;
        int keyChosen, chosenKey, key;
    };
    std::vector<NodeSpec> longInC;
    static constexpr int scaleOfC[7] = {60, 62, 64, 65, 67, 69, 71};
    for (int i = 0; i < 400; ++i)
        longInC.push_back({Note, i % 6 == 5 ? (i % 12 == 5 ? 66 : 70) : scaleOfC[i % 7], 96});
    const Case cases[] = {
        {{{Note, 60, 96}, {Note, 62, 96}, {Note, 64, 96}, {Note, 65, 96}, {Note, 67, 96}, {Note, 71, 96}}, 0, 0, 2},
        {{{Note, 67, 96}, {Note, 66, 96}, {Note, 64, 96}, {Note, 62, 96}, {Note, 60, 96}}, 0, 0, 9},
        {{{Note, 60, 96}}, 1, 5, 5},
        {longInC, 0, 0, 2},
    };
    for (const Case& c : cases) {
        start(1);
        test::setTrack(0, c.melody);
        st.ImportLastVoice = 0;
        st.options.keyChosen = static_cast<std::uint8_t>(c.keyChosen);
        st.options.chosenKey = static_cast<std::int16_t>(c.chosenKey);
        SetUpImportedScore();
        EXPECT_EQ(st.ImportKeyCode, c.key);
        EXPECT_EQ(cell(grid().firstColumn(), 5, 0).音符头, c.key);
    }

    // Programs, clefs, tempo.
    start(2);
    test::setTrack(0, {{Note, 72, 96}});
    test::setTrack(1, {{Note, 50, 96}, {Note, 55, 96}});
    test::setTrack(2, {{Rest, 0, 96}});
    st.ImportLastVoice = 2;
    st.info.trackProgram = {};
    st.info.trackProgram[1] = 42;
    st.musicTempo = 90;
    st.options.chosenTempo = 0;
    SetUpImportedScore();
    EXPECT_EQ(settings().whole(S::voicesPerSystem), 3);
    EXPECT_EQ(settings().voiceProgram(1), 42);
    EXPECT_EQ(tables().sections[0].voiceProgram(1), 42);
    EXPECT_EQ(tables().voiceClefs[0], 0);
    EXPECT_EQ(tables().voiceClefs[1], 2);
    EXPECT_EQ(tables().voiceClefs[2], 0);
    EXPECT_EQ(settings().whole(S::tempo), 90);
    st.options.chosenTempo = 130;
    SetUpImportedScore();
    EXPECT_EQ(settings().whole(S::tempo), 130);
    // No tempo before the first note: the standard's 120.
    st.musicTempo = 0;
    st.options.chosenTempo = 0;
    SetUpImportedScore();
    EXPECT_EQ(settings().whole(S::tempo), 120);

    EXPECT_TRUE(ResizeScoreArray(33));
    EXPECT_EQ(settings().whole(S::lastLineIndex), 33);
    EXPECT_EQ(grid().upperLine(), 49);
}

}  // namespace
}  // namespace sonorel
