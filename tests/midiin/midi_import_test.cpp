// The whole import: refused files change nothing; real files (made with an
// independent MIDI library) come out as the notes, values, ties, bar lines,
// beams, key, clefs and programs they hold.

#include <gtest/gtest.h>

#include "instruments/smf_builder.h"
#include "midi_test_support.h"
#include "midiin/midi_import.h"
#include "midiin/midi_import_hooks.h"
#include "midiin/midi_import_state.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "edit/beam_grouping.h"
#include "edit/measure_check.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

using test::Bytes;
using test::cat;
using test::TrackBuilder;

class MidiImportTest : public ::testing::Test {
protected:
    void SetUp() override { test::startImportModel(1); }
    const ScoreCell& cell(int c, int r, int l) { return grid().get(c, r, l); }
};

const Bytes endOfTrack = {0x00, 0xFF, 0x2F, 0x00};

Bytes goodFile()
{
    return test::smfFile(1, 96, {test::melodyTrack({{60, 96}, {62, 96}, {64, 96}, {65, 96}})});
}

TEST_F(MidiImportTest, RefusedFilesChangeNothing)
{
    Bytes tooManyTracks = goodFile();
    tooManyTracks[11] = 101;
    Bytes noTracks = goodFile();
    noTracks[11] = 0;
    Bytes smpte = goodFile();
    smpte[12] = 0xE7;
    smpte[13] = 0x28;
    Bytes badTag = goodFile();
    badTag[1] = 'X';
    Bytes badLength = goodFile();
    badLength[7] = 8;
    Bytes format0TwoTracks = test::smfFile(0, 96, {test::melodyTrack({{60, 96}}), test::melodyTrack({{60, 96}})});
    Bytes drumsOnly = test::smfFile(1, 96, {test::melodyTrack({{36, 96}, {38, 96}}, 9)});
    Bytes noNotes = test::smfFile(1, 96, {endOfTrack});
    Bytes tooBig(9u * 1024 * 1024, 0);
    const Bytes good = goodFile();
    std::copy(good.begin(), good.end(), tooBig.begin());
    // A whole note of 2^27 ticks: a piece far longer than the score can hold.
    Bytes tooLong = test::smfFile(1, 96, {cat({{0x00, 0x90, 60, 80}, test::varLen(1u << 27), {0x80, 60, 0}, endOfTrack})});

    struct Case {
        const char* what;
        Bytes bytes;
        const char* reasonPart;
        bool optionsShown;
    };
    const Case cases[] = {
        {"not a MIDI file", badTag, "MThd", false},
        {"header length", badLength, "长度", false},
        {"no tracks", noTracks, "音轨数目", false},
        {"101 tracks", tooManyTracks, "音轨数目", false},
        {"format 0 with two tracks", format0TwoTracks, "格式0", false},
        {"SMPTE time", smpte, "SMPTE", false},
        {"only drums", drumsOnly, "打击乐", false},
        {"no notes", noNotes, "音符", false},
        {"over the size cap", tooBig, "太大", false},
        {"too long for the grid", tooLong, "太长", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::startImportModel(1);
        settings()[S::documentModified] = 1;
        settings()[S::tempo] = 77;
        const std::string before = WriteScoreBytes();
        bool shown = false;
        midiImportHooks().chooseOptions = [&](const MidiImportInfo&, int, ImportOptions&) { shown = true; };
        MidiImportResult r = ImportMidiBytes(c.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.reason.find(c.reasonPart), std::string::npos) << r.reason;
        EXPECT_EQ(shown, c.optionsShown);
        EXPECT_EQ(WriteScoreBytes(), before);
        EXPECT_EQ(settings()[S::documentModified], 1);
    }
}

// A file whose first track's length runs past its end: imported as its intact
// twin is, with a warning; refused when no notes can be read at all.
TEST_F(MidiImportTest, ATrackLengthPastTheFileEndImportsWhatTheFileHolds)
{
    const Bytes damaged = test::readData("midi_track_length_past_end.mid");
    ASSERT_EQ(damaged.size(), 64u);
    Bytes intact = damaged;
    intact[20] = 0;
    intact[21] = 17;  // the first track's real length
    ASSERT_TRUE(ImportMidiBytes(intact).ok);
    EXPECT_EQ(settings().whole(S::voicesPerSystem), 2);
    const std::string intactScore = WriteScoreBytes();

    test::startImportModel(1);
    const MidiImportResult r = ImportMidiBytes(damaged);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(WriteScoreBytes(), intactScore);
    EXPECT_EQ(r.warning, "MIDI文件已损坏（第1音轨的长度超出了文件末尾），只转换了读得出的部分，请核对乐谱。");

    // Nothing but a cut track of no notes.
    test::startImportModel(1);
    const std::string before = WriteScoreBytes();
    Bytes noNotes = test::smfHeader(1, 1, 96);
    noNotes.insert(noNotes.end(), {'M', 'T', 'r', 'k', 0, 0, 0x10, 0, 0x00, 0xFF, 0x03, 0x01, 'm', 0x00});
    const MidiImportResult refused = ImportMidiBytes(noNotes);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, "MIDI文件已损坏（第1音轨的长度超出了文件末尾），读不出可以转换的音符。");
    EXPECT_EQ(WriteScoreBytes(), before);
}

TEST_F(MidiImportTest, TypeZeroWithRunningStatusAndDrums)
{
    ASSERT_TRUE(ImportMidiBytes(test::readData("midi_type0_running.mid")).ok);
    // One voice (the drums of the same track are left out), key G, tempo 90, flute.
    EXPECT_EQ(settings().whole(S::voicesPerSystem), 1);
    EXPECT_EQ(settings().whole(S::tempo), 90);
    EXPECT_EQ(settings().voiceProgram(0), 73);
    EXPECT_EQ(cell(grid().firstColumn(), 5, 0).符号类别, Sym::Key);
    EXPECT_EQ(cell(grid().firstColumn(), 5, 0).音符头, 9);
    // G A B C' | D' C' B A | G #F G D': quarters in 1=G.
    const int degrees[] = {1, 2, 4, 8, 16, 8, 4, 2, 1, 64, 1, 16};
    for (int i = 0; i < 12; ++i) {
        const int bar = i / 4, column = 5 + bar * 17 + (i % 4) * 4;
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(column, 23, 0).符号类别, Sym::JianpuNote);
        EXPECT_EQ(cell(column, 23, 0).音符头, degrees[i]);
        EXPECT_EQ(cell(column, 23, 0).增减时线, 12);
    }
    EXPECT_EQ(cell(5 + 2 * 17 + 4, 22, 0).符号类别, Sym::OctaveDown1);  // #F below the tonic G
    for (int column : {21, 38, 55})
        EXPECT_EQ(cell(column, Row::Structure, 0).符号类别, Sym::BarLine) << column;
}

TEST_F(MidiImportTest, TypeOneWithConductorTrack)
{
    test::startImportModel(2);
    ASSERT_TRUE(ImportMidiBytes(test::readData("midi_type1_conductor.mid")).ok);
    // The conductor and the drums give no voice: violin and cello.
    EXPECT_EQ(settings().whole(S::voicesPerSystem), 2);
    EXPECT_EQ(settings().voiceProgram(0), 40);
    EXPECT_EQ(settings().voiceProgram(1), 42);
    EXPECT_EQ(settings().whole(S::tempo), 96);  // the first tempo
    EXPECT_EQ(tables().voiceClefs[0], 0);
    EXPECT_EQ(tables().voiceClefs[1], 2);
    EXPECT_EQ(tables().notationKind(1), 2);
    // F major: one flat in the key cells of both lines.
    EXPECT_EQ(cell(grid().firstColumn(), 5, 0).升降记号, -1);
    EXPECT_EQ(cell(grid().firstColumn(), 5, 1).音符头, 2);
    // The half note C'' over the first bar line is tied: head before, tail after.
    bool head = false, tail = false;
    for (int c = 5; c <= 55; ++c)
        for (int r = -3; r <= 44; ++r) {
            const std::string& t = cell(c, r, 0).文本串;
            head = head || t.find("~延音头~") != std::string::npos;
            tail = tail || t.find("~延音尾~") != std::string::npos;
        }
    EXPECT_TRUE(head);
    EXPECT_TRUE(tail);
    EXPECT_EQ(cell(21, Row::Structure, 0).符号类别, Sym::BarLine);
    EXPECT_EQ(cell(21, Row::Structure, 1).符号类别, Sym::BarLine);
}

// The key of an imported score. A key signature other than C major decides
// (the last read); C major, which many sequencers write in front of music
// in any key, does not. Without one the key is the major scale that holds
// the most notes of all voices (drum tracks left out); of keys that hold as
// many, the one of the fewest sharps or flats. A key chosen in the options
// wins; a staff import takes the file's signature or C.
TEST_F(MidiImportTest, TheKeyOfAnImportedScore)
{
    constexpr int Numbered = 1, Staff = 2;
    constexpr int C = 2, G = 9, F = 7, Bb = 0, D = 4;
    auto signature = [](int sharps) {
        TrackBuilder t;
        t.ev(0, {0xFF, 0x59, 0x02, sharps & 0xFF, 0x00}).end();
        return t;
    };
    // Quarters of these keys, after a key signature of `sharps` when it is not 99.
    auto tune = [](std::initializer_list<int> keys, int channel = 0, int sharps = 99) {
        TrackBuilder t;
        if (sharps != 99)
            t.ev(0, {0xFF, 0x59, 0x02, sharps & 0xFF, 0x00});
        for (int k : keys)
            t.ev(0, {0x90 | channel, k, 80}).ev(96, {0x80 | channel, k, 0});
        return t.end();
    };
    const TrackBuilder gMajor = tune({67, 69, 71, 72, 74, 76, 78, 79});
    const TrackBuilder bFlatMajor = tune({70, 72, 74, 75, 77, 79, 81, 82, 77, 70});
    const TrackBuilder fMajor = tune({65, 67, 69, 70, 72, 74, 76, 77});
    const TrackBuilder cMajor = tune({60, 62, 64, 65, 67, 69, 71, 72, 65, 77});
    const TrackBuilder guitarOnGBD = tune({55, 59, 62, 67, 62, 59, 55, 59, 62, 67, 71, 74});
    const TrackBuilder chromatic = tune({60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80});
    const TrackBuilder noFourthNoSeventh = tune({60, 62, 64, 67, 69, 72, 69, 67});
    struct Case {
        const char* what;
        std::vector<TrackBuilder> tracks;
        int kind, key, chosenKey = -1;  // key: a key code (numbered) or sharps (staff)
    };
    const Case cases[] = {
        {"C major written in front of music in G", {signature(0), gMajor}, Numbered, G},
        {"C major written in front of music in B flat", {signature(0), bFlatMajor}, Numbered, Bb},
        {"F first, then a drum track that says C", {signature(-1), fMajor, tune({36, 38, 36, 38}, 9, 0)}, Numbered, F},
        {"G written before music in C: the signature decides", {signature(1), cMajor}, Numbered, G},
        {"no signature, a first voice on G, B and D only", {guitarOnGBD, cMajor, cMajor}, Numbered, C},
        {"no signature, a chromatic first voice", {chromatic, cMajor, cMajor}, Numbered, C},
        {"a tune with no F and no B that says C major", {signature(0), noFourthNoSeventh}, Numbered, C},
        {"the same tune saying nothing", {noFourthNoSeventh}, Numbered, C},
        {"the key chosen in the options wins", {signature(-1), fMajor}, Numbered, D, D},
        {"staff: C major written in front of music in G", {signature(0), gMajor}, Staff, 0},
        {"staff: no signature", {gMajor}, Staff, 0},
        {"staff: F first, then C", {signature(-1), fMajor, signature(0)}, Staff, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::startImportModel(c.kind);
        int shownFound = -1;
        midiImportHooks().chooseOptions = [&](const MidiImportInfo& info, int, ImportOptions& o) {
            shownFound = info.keyFound;
            if (c.chosenKey >= 0) {
                o.keyChosen = 1;
                o.chosenKey = static_cast<std::int16_t>(c.chosenKey);
            }
        };
        ASSERT_TRUE(ImportMidiBytes(test::buildSmf(1, 96, c.tracks)).ok);
        midiImportHooks().chooseOptions = nullptr;
        if (c.kind == Numbered)
            EXPECT_EQ(cell(grid().firstColumn(), Row::KeyCell, 0).音符头, c.key);
        else
            EXPECT_EQ(cell(grid().firstColumn(), Row::KeyCell, 0).升降记号, c.key);
        if (std::string(c.what).find("C major written") != std::string::npos)
            EXPECT_EQ(shownFound, 0) << "the options show no key of the file (没定)";
    }
    // Music in B flat that says C major: no note needs a flat.
    test::startImportModel(Numbered);
    ASSERT_TRUE(ImportMidiBytes(test::buildSmf(1, 96, {signature(0), bFlatMajor})).ok);
    for (int col = grid().firstNoteColumn(); col < grid().lastColumn(); ++col)
        EXPECT_NE(cell(col, Row::Main, 0).升降记号, Accidental::Flat) << col;
}

// Notes out of the notation's reach are written as rests, and the import
// says how many in which voices, in numbered and in staff notation.
TEST_F(MidiImportTest, NotesOutOfReachAreCountedByVoice)
{
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind == 1 ? "numbered" : "staff");
        test::startImportModel(kind);
        const MidiImportResult r = ImportMidiBytes(test::readData("midi_notes_out_of_reach.mid"));
        ASSERT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(r.unwritten, "有4个音符没有写进乐谱：\r超出了记谱范围的4个（第1声部1个、第2声部3个），"
                               "不在和弦里的写成了休止符。");
        EXPECT_EQ(r.unwrittenCount, 4);
        EXPECT_TRUE(r.warning.empty());
        test::startImportModel(kind);
        EXPECT_EQ(ImportMidiBytes(goodFile()).unwritten, "") << "every note written";
    }
}

TEST_F(MidiImportTest, PickupWithAStartBeat)
{
    midiImportHooks().chooseOptions = [](const MidiImportInfo& info, int tempo, ImportOptions& o) {
        EXPECT_EQ(info.timeSigNumerator, 3);
        EXPECT_EQ(tempo, 120);
        o.startBeat = 2;
        o.keyChosen = 1;
        o.chosenKey = 2;
    };
    ASSERT_TRUE(ImportMidiBytes(test::readData("midi_pickup.mid")).ok);
    EXPECT_EQ(settings().whole(S::beatsPerBar), 3);
    // Two beats of rest, the upbeat G, the bar line, then C'.
    EXPECT_EQ(cell(4, 23, 0).音符头, RestBit);
    EXPECT_EQ(cell(8, 23, 0).音符头, RestBit);
    EXPECT_EQ(cell(12, 23, 0).音符头, 16);
    EXPECT_EQ(cell(12, 22, 0).符号类别, 0);
    EXPECT_EQ(cell(17, 22, 0).符号类别, Sym::OctaveUp1);
    EXPECT_EQ(cell(16, Row::Structure, 0).符号类别, Sym::BarLine);
    EXPECT_EQ(cell(17, 23, 0).音符头, 1);
    EXPECT_EQ(cell(17, 23, 0).增减时线, 6);
}

TEST_F(MidiImportTest, AcceptedScoreSavesAndReadsBack)
{
    ASSERT_TRUE(ImportMidiBytes(test::readData("midi_type1_conductor.mid")).ok);
    const std::string saved = WriteScoreBytes();
    ASSERT_TRUE(ReadScoreBytes(saved).ok);
    EXPECT_EQ(WriteScoreBytes(), saved);
}

// Found by the import fuzz target: in a staff score a chord note that
// cannot stand on the staff fell back to the main row with head 2, and the
// grouping by hand of the beat it ended in stopped there with a message box
// in the middle of the import. Such a note is now left out of its chord
// (and reported): the beat is grouped, the import finishes and the score
// saves and reads back.
TEST_F(MidiImportTest, StaffImportGoesOnPastABeatItCannotGroup)
{
    test::startImportModel(2);
    midiImportHooks().chooseOptions = [](const MidiImportInfo&, int, ImportOptions& o) {
        o.chosenBeats = 2;
        o.chosenBeatUnit = 4;
    };
    MessageBoxAnswerer& boxes = answerMessageBoxes();
    const MidiImportResult r = ImportMidiBytes(test::readData("midi_staff_unplaced_note_in_beat.mid"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_NE(r.unwritten.find("超出了记谱范围"), std::string::npos) << r.unwritten;
    const std::string saved = WriteScoreBytes();
    ASSERT_TRUE(ReadScoreBytes(saved).ok);
    EXPECT_EQ(WriteScoreBytes(), saved);
}

TEST_F(MidiImportTest, APieceTheCleanUpMakesTooLongIsRefusedNeverCut)
{
    // At 4 ticks a quarter odd lengths were written as whole notes, so this
    // file's notes needed about 145 lines where its ticks suggest under
    // 100; above the cap it used to be written only as far as the grid went
    // and reported as imported, and then it was refused after the score was
    // emptied (the import command puts the score back from its own copy).
    // Read at 96 ticks a quarter, it takes the lines its ticks suggest: it
    // imports whole under a cap of 120, and a cap it does not fit in refuses
    // it before the score is touched.
    const Bytes bytes = test::readData("midi_longer_than_its_ticks.mid");
    ASSERT_FALSE(bytes.empty());
    const std::uint8_t choice = bytes.back();
    midiImportHooks().chooseOptions = [choice](const MidiImportInfo&, int, ImportOptions& o) {
        o.startBeat = static_cast<std::uint8_t>((choice >> 1) & 3);
        o.chosenBeats = static_cast<std::uint8_t>((choice >> 3) & 3) == 0 ? 0 : ((choice >> 3) & 3) + 1;
        o.chosenBeatUnit = o.chosenBeats ? 4 : 0;
    };
    struct Case {
        int cap;
        bool ok;
    } cases[] = {{400, true}, {120, true}, {40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        test::startImportModel(2);
        midiImportHooks().maxLastLine = c.cap;
        const MidiImportResult r = ImportMidiBytes(bytes);
        EXPECT_EQ(r.ok, c.ok) << r.reason;
        EXPECT_FALSE(r.scoreEmptied);
        if (!c.ok) {
            EXPECT_NE(r.reason.find("太长"), std::string::npos) << r.reason;
            continue;
        }
        int lastWritten = -1;
        for (int l = 0; l <= grid().upperLine(); ++l)
            if (grid().lineTouched(l))
                for (int col = grid().firstNoteColumn(); col <= grid().lastColumn(); ++col)
                    if (grid().get(col, Row::Main, l).符号类别 != 0)
                        lastWritten = l;
        EXPECT_LE(lastWritten + 16, 120);
    }
}

// The import regroups each staff bar as it writes the bar line, starting
// from the voice's bar line before it. Run afterwards on every bar, the
// check after note entry (which searches the bar's bounds itself) finds
// nothing left to change.
TEST_F(MidiImportTest, StaffBarsAreGroupedAsTheCheckAfterEntryGroupsThem)
{
    // Eighths and sixteenths in beats, a note over a bar line, long notes.
    const Bytes beats = test::smfFile(
        1, 96,
        {test::melodyTrack({{60, 48}, {62, 48}, {64, 24}, {65, 24}, {67, 48}, {69, 144}, {71, 48}, {72, 48},
                            {74, 48}, {72, 24}, {71, 24}, {69, 48}, {67, 384}, {65, 48}, {64, 48}, {62, 96},
                            {60, 48}, {62, 48}, {64, 48}, {65, 48}, {67, 24}, {69, 24}, {71, 48}, {72, 192}}),
         test::melodyTrack({{48, 96}, {43, 48}, {45, 48}, {47, 192}, {48, 48}, {50, 48}, {52, 24}, {53, 24},
                            {55, 48}, {53, 288}, {52, 48}, {50, 48}, {48, 384}},
                           1)});
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"two voices in beats", beats},
        {"with a conductor track", test::readData("midi_type1_conductor.mid")},
        {"running status", test::readData("midi_type0_running.mid")},
        {"a pickup", test::readData("midi_pickup.mid")},
    };
    for (const Case& c : cases) {
        for (int metre : {2, 3, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", beats a bar: " + std::to_string(metre));
            test::startImportModel(2);
            midiImportHooks().chooseOptions = [metre](const MidiImportInfo&, int, ImportOptions& o) {
                o.chosenBeats = static_cast<std::uint8_t>(metre);
                o.chosenBeatUnit = 4;
            };
            answerMessageBoxes();
            ASSERT_TRUE(ImportMidiBytes(c.file).ok);
            const std::string imported = WriteScoreBytes();
            MeasureCheckServices& checks = measureCheckServices();
            checks.showStatus = nullptr;
            checks.beep = [] {};
            const ScoreGrid& g = grid();
            int bars = 0;
            for (int l = 0; l <= settings().whole(S::lastLineIndex); ++l)
                for (int col = g.firstNoteColumn() + 1; col <= g.lastColumn(); ++col)
                    if (g.get(col, Row::Structure, l).符号类别 == Sym::BarLine) {
                        CheckMeasureDurationAlt(col - 1, Row::Main, l);
                        ++bars;
                    }
            EXPECT_GE(bars, 2);
            EXPECT_EQ(WriteScoreBytes(), imported);
        }
    }
}

}  // namespace
}  // namespace sonorel
