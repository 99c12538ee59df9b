// The timing of imported scores, exported again and read back: a very short
// chord before a rest keeps its notes and its voice's time, a note a tick
// late at a bar line grows no chord note in the next bar, notes a few ticks
// early keep their place, notes after shortened notes and rests stand where
// the file has them, a note that starts as the notes it follows end is a new
// note, and the score takes the tempo in force at the first note.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "midi_test_support.h"
#include "midiin/midi_import.h"
#include "midiin/midi_import_hooks.h"
#include "midiin/midi_import_state.h"
#include "model/score_file.h"
#include "model/settings.h"
#include "round_trip_support.h"

namespace sonorel {
namespace {

using test::BeatNote;
using test::Bytes;
using test::NumberedKind;
using test::StaffKind;
using test::TrackBuilder;


using test::PlayedByExport;
using test::TimedImportNote;
using test::timedImportFile;

TEST(ImportTiming, AVeryShortChordBeforeARestKeepsItsNotesAndItsTime)
{
    constexpr int T = 480;
    struct Case {
        const char* what;
        std::vector<TimedImportNote> notes;
        std::vector<std::pair<double, int>> played;
    };
    const Case cases[] = {
        // C4 to beat 3.5, C5 + F5 at 3.75 for 0.15 beat, G4 at beat 5.
        {"two notes before a rest over the bar line",
         {{0, 7 * T / 2, 60}, {15 * T / 4, 72, 72}, {15 * T / 4, 72, 77}, {5 * T, T, 67}},
         {{0, 60}, {3.75, 72}, {3.75, 77}, {5, 67}}},
        // Three notes at beat 3.5 before a rest whose first part, up to the
        // bar line, is an eighth: each such chord cost the voice 7/16 beat.
        {"three notes before an eighth rest",
         {{0, 2 * T, 60}, {2 * T, 3 * T / 2, 62}, {7 * T / 2, 30, 64}, {7 * T / 2, 30, 67}, {7 * T / 2, 30, 72},
          {6 * T, T, 65}},
         {{0, 60}, {2, 62}, {3.5, 64}, {3.5, 67}, {3.5, 72}, {6, 65}}},
    };
    for (const Case& c : cases)
        for (int kind : {NumberedKind, StaffKind}) {
            SCOPED_TRACE(std::string(c.what) + (kind == NumberedKind ? " as numbered" : " as staff"));
            EXPECT_EQ(PlayedByExport(timedImportFile(T, {{0, 100}}, c.notes), kind), c.played);
        }
}

TEST(ImportTiming, ANoteATickLateAtABarLineGrowsNoChordNote)
{
    // Quarters that start a tick late (and end a tick late): each bar's last
    // note runs a tick into the next bar.
    constexpr int T = 96;
    const int keys[] = {72, 71, 69, 68, 67, 65, 64, 60, 62, 64, 65, 67};
    std::vector<TimedImportNote> notes;
    std::vector<std::pair<double, int>> played;
    for (int i = 0; i < 12; ++i) {
        notes.push_back({i * T + 1, T, keys[i]});
        played.emplace_back(i, keys[i]);
    }
    // A whole note from a bar line that runs two ticks into the next bar.
    notes.push_back({12 * T + 1, 4 * T + 1, 72});
    notes.push_back({16 * T + 2, T, 74});
    played.emplace_back(12, 72);
    played.emplace_back(16, 74);
    for (int kind : {NumberedKind, StaffKind}) {
        SCOPED_TRACE(kind == NumberedKind ? "numbered" : "staff");
        EXPECT_EQ(PlayedByExport(timedImportFile(T, {{0, 100}}, notes), kind), played);
    }
}

TEST(ImportTiming, NotesAFewTicksEarlyKeepTheirPlace)
{
    // Each note up to the next one's onset; every onset but the first and the
    // sixteenth's two ticks early, a chord at a bar line among them.
    constexpr int T = 96;
    struct Played {
        double beat;
        std::vector<int> keys;
        int early;
    };
    const std::vector<Played> melody = {
        {0, {72}, 0},     {1, {71}, 2},       {2, {69}, 2},     {3, {68}, 1},  {3.5, {67}, 2}, {3.75, {65}, 0},
        {4, {60, 64, 67}, 2}, {6, {62}, 3},  {7.5, {64}, 2},   {8, {65}, 2},  {11, {67}, 1},  {12, {60}, 0},
    };
    std::vector<TimedImportNote> notes;
    std::vector<std::pair<double, int>> played;
    for (std::size_t i = 0; i + 1 < melody.size(); ++i) {
        const long on = std::lround(melody[i].beat * T) - melody[i].early;
        const long off = std::lround(melody[i + 1].beat * T) - melody[i + 1].early;
        for (int key : melody[i].keys) {
            notes.push_back({on, off - on, key});
            played.emplace_back(melody[i].beat, key);
        }
    }
    for (int kind : {NumberedKind, StaffKind}) {
        SCOPED_TRACE(kind == NumberedKind ? "numbered" : "staff");
        EXPECT_EQ(PlayedByExport(timedImportFile(T, {{0, 100}}, notes), kind), played);
    }
}

// Every note stands at the sixteenth nearest to its onset in the file,
// whatever the lengths before it in the bar: notes played shorter than
// their values, rests between them, onsets a few ticks off.
TEST(ImportTiming, NotesAfterShortenedNotesAndRestsKeepTheirPlace)
{
    constexpr int T = 480;
    struct Case {
        const char* what;
        std::vector<TimedImportNote> notes;
        std::vector<std::pair<double, int>> played;
    };
    std::vector<TimedImportNote> bass, chords, late;
    std::vector<std::pair<double, int>> bassPlayed, chordsPlayed, latePlayed;
    // A bass line on beats 1 and 3, each a quarter played at 94% a few
    // ticks off the beat.
    const int offBeat[] = {0, 2, -1, 3, -2, 1, -3, 2};
    for (int i = 0; i < 8; ++i) {
        const int key = i % 2 ? 43 : 36;
        bass.push_back({2L * i * T + offBeat[i], 94 * T / 100, key});
        bassPlayed.emplace_back(2 * i, key);
    }
    // Chords on every beat at 90%, each note a tick or three off the beat.
    for (int i = 0; i < 8; ++i) {
        const int off = i == 0 ? 0 : (i % 3) - 1;
        for (int k = 0; k < 3; ++k) {
            chords.push_back({i * T + off * (k + 1), 9 * T / 10, 60 + 4 * k});
            chordsPlayed.emplace_back(i, 60 + 4 * k);
        }
    }
    // A dotted quarter at 92%, an eighth at 92%, a quarter rest: the next
    // bar's first note three ticks late.
    for (int bar = 0; bar < 2; ++bar) {
        late.push_back({4L * bar * T, 3 * T / 2 * 92 / 100, 48});
        late.push_back({4L * bar * T + 3 * T / 2, T / 2 * 92 / 100, 55});
        late.push_back({4L * bar * T + 2 * T + 3, T * 92 / 100, 52});
        latePlayed.insert(latePlayed.end(), {{4 * bar, 48}, {4 * bar + 1.5, 55}, {4 * bar + 2, 52}});
    }
    const Case cases[] = {
        {"a bass line of shortened quarters", bass, bassPlayed},
        {"chords a few ticks off the beat", chords, chordsPlayed},
        {"a note a few ticks late after a rest", late, latePlayed},
    };
    for (const Case& c : cases)
        for (int kind : {NumberedKind, StaffKind}) {
            SCOPED_TRACE(std::string(c.what) + (kind == NumberedKind ? " as numbered" : " as staff"));
            EXPECT_EQ(PlayedByExport(timedImportFile(T, {{0, 100}}, c.notes), kind), c.played);
        }
}

// A picked accompaniment whose notes ring on until the half bar ends, the
// file sending the next note's note-on before the note-offs of the notes
// it follows: each note stands at its own onset.
TEST(ImportTiming, ANoteStartingAsTheOthersEndIsANewNote)
{
    constexpr int T = 96;
    std::vector<TimedImportNote> notes;
    std::vector<std::pair<double, int>> played;
    const int arpeggio[] = {48, 55, 60, 64};
    for (int half = 0; half < 4; ++half)
        for (int k = 0; k < 4; ++k) {
            const long on = 2L * half * T + k * T / 2;
            notes.push_back({on, 2L * (half + 1) * T - on, arpeggio[k]});
            played.emplace_back(2 * half + 0.5 * k, arpeggio[k]);
        }
    for (int kind : {NumberedKind, StaffKind}) {
        SCOPED_TRACE(kind == NumberedKind ? "numbered" : "staff");
        EXPECT_EQ(PlayedByExport(timedImportFile(T, {{0, 100}}, notes, true), kind), played);
    }
}

TEST(ImportTiming, TheTempoIsTheOneInForceAtTheFirstNote)
{
    constexpr int T = 96;
    struct Case {
        const char* what;
        std::vector<std::pair<long, int>> tempos;
        long firstNote;
        int tempo;
    };
    const Case cases[] = {
        {"one tempo", {{0, 90}}, 0, 90},
        {"120, then the piece's at the same tick", {{0, 120}, {0, 250}}, 0, 250},
        {"120, then the piece's just before the first note", {{0, 120}, {4 * T - 2, 132}}, 4 * T, 132},
        {"a tempo at the first note's tick", {{0, 120}, {4 * T, 130}}, 4 * T, 130},
        {"a change after the first note is not the piece's", {{0, 80}, {2 * T, 160}}, 0, 80},
        {"none before the first note: the standard's 120", {{T, 70}}, 0, 120},
        {"no tempo at all", {}, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = timedImportFile(T, c.tempos, {{c.firstNote, T, 60}, {c.firstNote + T, T, 62}});
        int shown = 0;
        midiImportHooks().chooseOptions = [&](const MidiImportInfo&, int tempo, ImportOptions&) { shown = tempo; };
        test::startImportModel(NumberedKind);
        ASSERT_TRUE(ImportMidiBytes(MidiBytes(file.data(), file.size())).ok);
        midiImportHooks().chooseOptions = nullptr;
        EXPECT_EQ(shown, c.tempo) << "the tempo the options show";
        EXPECT_EQ(settings().whole(S::tempo), c.tempo) << "the score's";
    }
}

// Any resolution imports as the same music at 96 ticks a quarter does: a
// melody of sixteenths, eighths, dotted values, quarters, halves and rests,
// each event at the tick nearest to its place (at 1 to 3 ticks a quarter,
// where a sixteenth has no tick of its own, quarters and halves).
TEST(ImportTiming, AnyResolutionImportsAsTheSameMusicAt96)
{
    struct Note {
        double beat, beats;
        int key;
    };
    const std::vector<Note> fine = {
        {0, 0.25, 60}, {0.25, 0.25, 62}, {0.5, 0.5, 64}, {1, 0.75, 65}, {1.75, 0.25, 67}, {2, 1, 69}, {3, 0.5, 71},
        {4, 2, 72},    {6, 1.5, 71},     {7.5, 0.5, 69}, {8, 0.5, 67}, {8.5, 0.5, 65},  {9, 1, 64},  {10, 2, 62},
        {12, 4, 60}};
    const std::vector<Note> coarse = {{0, 1, 60}, {1, 1, 62}, {2, 2, 64}, {4, 1, 65}, {6, 2, 67}, {8, 4, 60}};
    auto file = [](int division, const std::vector<Note>& melody) {
        std::vector<TimedImportNote> notes;
        for (const Note& n : melody) {
            const long on = std::lround(n.beat * division), off = std::lround((n.beat + n.beats) * division);
            notes.push_back({on, off - on, n.key});
        }
        return timedImportFile(division, {{0, 100}}, notes);
    };
    for (int kind : {NumberedKind, StaffKind})
        for (int division : {1, 2, 3, 4, 5, 7, 24, 25, 30, 32, 48, 90, 100, 250, 1000, 1001, 32767}) {
            SCOPED_TRACE(std::to_string(division) + (kind == NumberedKind ? " as numbered" : " as staff"));
            const std::vector<Note>& melody = division < 4 ? coarse : fine;
            test::startImportModel(kind);
            ASSERT_TRUE(ImportMidiBytes(file(96, melody)).ok);
            const std::string at96 = WriteScoreBytes();
            test::startImportModel(kind);
            const MidiImportResult r = ImportMidiBytes(file(division, melody));
            ASSERT_TRUE(r.ok) << r.reason;
            EXPECT_EQ(WriteScoreBytes(), at96);
        }
}

}  // namespace
}  // namespace sonorel
