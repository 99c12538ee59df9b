// What an import tells beside the score: the percussion notes it does not
// convert, the notes too short for the score's grid of sixteenths that it
// writes in the chord of a neighbour (and the ones it gives a free sixteenth
// of their own instead), a tempo the score cannot take; and a file with a
// chunk of another kind than a track imports as the file without it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "instruments/smf_builder.h"
#include "midi_test_support.h"
#include "round_trip_support.h"

namespace sonorel {
namespace {

using test::Bytes;
using test::NumberedKind;
using test::StaffKind;
using test::TimedImportNote;
using test::TrackBuilder;
using Played = std::vector<std::pair<double, int>>;

// The white keys C4..B5.
int whiteKey(int k)
{
    static constexpr int keys[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83};
    return keys[k % 14];
}

// A track in 4/4 of the notes on `channel` and the drum notes on channel
// 10; at one tick the note-offs first.
TrackBuilder notesTrack(const std::vector<TimedImportNote>& notes, int channel,
                        const std::vector<TimedImportNote>& drums = {})
{
    struct Event {
        long tick;
        int order, status, key;
    };
    std::vector<Event> events;
    for (const auto& [list, ch] : {std::pair{&notes, channel}, std::pair{&drums, 9}})
        for (const TimedImportNote& n : *list) {
            events.push_back({n.tick, 1, 0x90 | ch, n.key});
            events.push_back({n.tick + n.length, 0, 0x80 | ch, n.key});
        }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
    TrackBuilder track;
    track.ev(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});
    long last = 0;
    for (const Event& e : events) {
        track.ev(static_cast<std::uint32_t>(e.tick - last), {e.status, e.key, (e.status & 0xF0) == 0x90 ? 80 : 0});
        last = e.tick;
    }
    track.end();
    return track;
}

// The file with a chunk of type "XFIH" inserted at `at`.
Bytes withOtherChunk(Bytes file, std::size_t at)
{
    const Bytes chunk = {'X', 'F', 'I', 'H', 0, 0, 0, 6, 'M', 'T', 'r', 'k', 0, 1};
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
    return file;
}

TEST(ImportReport, WhatTheImportLeavesOutOrChangesIsToldAndOtherChunksArePassedOver)
{
    constexpr int T = 96;
    const std::vector<TimedImportNote> melody = {{0, T, 60}, {T, T, 62}, {2 * T, T, 64}, {3 * T, T, 65}};
    const Played melodyPlayed = {{0, 60}, {1, 62}, {2, 64}, {3, 65}};
    std::vector<TimedImportNote> hiHat, kicks;
    for (int i = 0; i < 16; ++i)
        hiHat.push_back({i * T / 4L, T / 4, 42});
    for (int i = 0; i < 8; ++i)
        kicks.push_back({i * T / 2L, T / 2, i % 2 ? 38 : 36});

    // A dotted eighth and two 32nds on each beat, then a quarter: each
    // second 32nd has no sixteenth of its own before the next beat's note.
    std::vector<TimedImportNote> dotted;
    Played dottedPlayed;
    for (int beat = 0; beat < 4; ++beat) {
        dotted.push_back({beat * T, 3 * T / 4, 60});
        dotted.push_back({beat * T + 3 * T / 4, T / 8, 62});
        dotted.push_back({beat * T + 7 * T / 8, T / 8, 64});
        dottedPlayed.insert(dottedPlayed.end(), {{beat, 60}, {beat + 0.75, 62}, {beat + 1, 64}});
    }
    dotted.push_back({4 * T, T, 67});
    dottedPlayed.emplace_back(4, 67);

    // 32 32nds and a quarter: each second 32nd is written with the next one.
    std::vector<TimedImportNote> run;
    Played runPlayed;
    for (int k = 0; k < 32; ++k) {
        run.push_back({k * T / 8L, T / 8, whiteKey(k)});
        runPlayed.emplace_back(k % 2 ? (k + 1) / 8.0 : k / 8.0, whiteKey(k));
    }
    run.push_back({4 * T, T, 48});
    runPlayed.emplace_back(4, 48);

    // Sixteen 64ths and a dotted half: four columns and the next note's.
    std::vector<TimedImportNote> sixtyFourths;
    Played sixtyFourthsPlayed;
    for (int k = 0; k < 16; ++k) {
        sixtyFourths.push_back({k * T / 16L, T / 16, whiteKey(k)});
        sixtyFourthsPlayed.emplace_back(k < 2 ? 0 : k < 6 ? 0.25 : k < 10 ? 0.5 : k < 14 ? 0.75 : 1, whiteKey(k));
    }
    sixtyFourths.push_back({T, 3 * T, 48});
    sixtyFourthsPlayed.emplace_back(1, 48);

    // 25 ticks a quarter, rounded on the way: the B of "6 7 | 1" comes
    // 3.75 ticks early, nearer the A's sixteenth than its own.
    const std::vector<TimedImportNote> drifting = {{0, 25, 60}, {25, 25, 62}, {50, 25, 64}, {75, 12, 65},
                                                   {87, 3, 69},  {90, 10, 71}, {100, 100, 72}};
    const Played driftingPlayed = {{0, 60}, {1, 62}, {2, 64}, {3, 65}, {3.5, 69}, {3.75, 71}, {4, 72}};

    const Bytes plain = test::timedImportFile(T, {{0, 100}}, melody);
    const std::size_t firstTrack = 14, secondTrack = firstTrack + 8 + (std::size_t{plain[20]} << 8 | plain[21]);
    struct Case {
        const char* what;
        Bytes file;
        Played played;
        const char* report;
    };
    const Case cases[] = {
        {"a drum track beside the melody",
         test::buildSmf(1, T, {notesTrack(melody, 0), notesTrack({}, 0, hiHat)}), melodyPlayed,
         "打击乐（第10通道）的16个音符不转换。"},
        {"drum notes among the melody's in a format-0 file", test::buildSmf(0, T, {notesTrack(melody, 0, kicks)}),
         melodyPlayed, "打击乐（第10通道）的8个音符不转换。"},
        {"a dotted eighth and two 32nds, four times", test::timedImportFile(T, {{0, 100}}, dotted), dottedPlayed,
         "有4个音符和前后相邻的音符离得太近，乐谱的十六分音符格子放不下，和它们写成了和弦（第1声部4个）。"},
        {"a run of 32 32nds", test::timedImportFile(T, {{0, 100}}, run), runPlayed,
         "有16个音符和前后相邻的音符离得太近，乐谱的十六分音符格子放不下，和它们写成了和弦（第1声部16个）。"},
        {"a run of 64ths", test::timedImportFile(T, {{0, 100}}, sixtyFourths), sixtyFourthsPlayed,
         "有12个音符和前后相邻的音符离得太近，乐谱的十六分音符格子放不下，和它们写成了和弦（第1声部12个）。"},
        {"a note early by more than half a sixteenth before a bar line",
         test::timedImportFile(25, {{0, 100}}, drifting), driftingPlayed, ""},
        {"a tempo of 10 beats a minute", test::timedImportFile(T, {{0, 10}}, melody), melodyPlayed,
         "文件的速度是每分钟10拍，乐谱的速度最慢是每分钟20拍，已按20拍记。"},
        {"a tempo of 700 beats a minute", test::timedImportFile(T, {{0, 700}}, melody), melodyPlayed,
         "文件的速度是每分钟700拍，乐谱的速度最快是每分钟600拍，已按600拍记。"},
        {"a chunk of another kind before the first track", withOtherChunk(plain, firstTrack), melodyPlayed, ""},
        {"a chunk of another kind between two tracks", withOtherChunk(plain, secondTrack), melodyPlayed, ""},
    };
    for (const Case& c : cases)
        for (int kind : {NumberedKind, StaffKind}) {
            SCOPED_TRACE(std::string(c.what) + (kind == NumberedKind ? " as numbered" : " as staff"));
            const test::RoundTripResult r = test::RunRoundTrip(c.file, test::ImportVoicesOfFile(c.file), kind);
            ASSERT_TRUE(r.imported && r.why.empty()) << r.why;
            EXPECT_EQ(r.warning, "");
            Played played;
            for (const test::BeatNote& n : r.exported.at(0))
                played.emplace_back(n.beat, n.key);
            Played expected = c.played;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(played, expected);
            EXPECT_EQ(r.unwritten, c.report);
            EXPECT_EQ(r.unwrittenCount, 0);
        }
}

// Melodies played by hand, off the grid: the notes that start within a
// 32nd of the note before them go into its chord (the alignment of chord
// onsets), and the report counts those that the file plays after it (the
// note before ends, or overlaps them less than it started before them), by
// voice; the notes of a chord struck a little unevenly are no such notes.
TEST(ImportReport, NotesTheChordAlignmentJoinsAreCountedByVoice)
{
    constexpr int T = 96;
    // Each beat of two bars: sixteenths played late, early, late, early by
    // a third and a fifth of a sixteenth; the second and the fourth start
    // 11 ticks after the note before them, which still sounds 2 ticks.
    std::vector<TimedImportNote> legato;
    Played legatoPlayed;
    for (int beat = 0; beat < 8; ++beat) {
        const long at = beat * T;
        const int k = 4 * beat;
        legato.insert(legato.end(), {{at + 8, 13, whiteKey(k)},
                                     {at + 19, 25, whiteKey(k + 1)},
                                     {at + 53, 13, whiteKey(k + 2)},
                                     {at + 64, 26, whiteKey(k + 3)}});
        for (int i = 0; i < 4; ++i)
            legatoPlayed.emplace_back(beat + (i < 2 ? 0 : 0.5), whiteKey(k + i));
    }
    legato.push_back({8 * T, T, 72});
    legatoPlayed.emplace_back(8, 72);
    // Chords of three notes rolled within 8 ticks and held; on the odd
    // beats of `withPairs`, an eighth started 8 ticks after the note before
    // it, which still sounds 2 ticks.
    auto rolled = [](bool withPairs) {
        std::vector<TimedImportNote> notes;
        for (int beat = 0; beat < 8; ++beat) {
            const long at = beat * T;
            if (withPairs && beat % 2 == 1)
                notes.insert(notes.end(), {{at + 10, 10, 62}, {at + 18, 52, 65}});
            else
                notes.insert(notes.end(), {{at + 2, 78, 60}, {at + 6, 74, 64}, {at + 10, 70, 67}});
        }
        notes.push_back({8 * T, T, 60});
        return notes;
    };
    struct Case {
        const char* what;
        Bytes file;
        const char* report;
    };
    const Case cases[] = {
        {"a legato melody and a voice of rolled chords and eighths",
         test::buildSmf(1, T, {notesTrack(legato, 0), notesTrack(rolled(true), 1)}),
         "有20个音符和前后相邻的音符离得太近，乐谱的十六分音符格子放不下，和它们写成了和弦（第1声部16个、第2声部4个）。"},
        {"a legato melody and a voice of rolled chords", test::buildSmf(1, T, {notesTrack(legato, 0), notesTrack(rolled(false), 1)}),
         "有16个音符和前后相邻的音符离得太近，乐谱的十六分音符格子放不下，和它们写成了和弦（第1声部16个）。"},
    };
    for (const Case& c : cases)
        for (int kind : {NumberedKind, StaffKind}) {
            SCOPED_TRACE(std::string(c.what) + (kind == NumberedKind ? " as numbered" : " as staff"));
            const test::RoundTripResult r = test::RunRoundTrip(c.file, test::ImportVoicesOfFile(c.file), kind);
            ASSERT_TRUE(r.imported && r.why.empty()) << r.why;
            // The alignment stands: the pairs sound as chords.
            Played played;
            for (const test::BeatNote& n : r.exported.at(0))
                played.emplace_back(n.beat, n.key);
            Played expected = legatoPlayed;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(played, expected);
            EXPECT_EQ(r.unwritten, c.report);
            EXPECT_EQ(r.unwrittenCount, 0);
        }
}

}  // namespace
}  // namespace sonorel
