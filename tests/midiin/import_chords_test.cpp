// What the score cannot write of a chord: a numbered chord of more than five
// notes, chord notes beyond the notation's reach, one pitch struck twice at
// one onset, two notes on one staff place (a note outside the key beside
// the tone above it takes its own letter's row where that is free; a note
// with an octave sign needs the rows up to its sign). The score holds each
// pitch once (with the longer length), each note sounding its own pitch,
// no rest beside the notes of a chord, and the notes after a chord start
// where the file starts them; the import reports every note it leaves out,
// by cause and voice: what the file holds less what the export of the
// score plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "instruments/smf_builder.h"
#include "midi_test_support.h"
#include "midiin/import_writer.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "playback/compile_pass.h"
#include "round_trip_support.h"

namespace sonorel {
namespace {

using test::Bytes;
using test::NumberedKind;
using test::StaffKind;
using test::TimedImportNote;
using test::TrackBuilder;
using Played = std::vector<std::pair<double, int>>;

constexpr int T = 480;

// A column that holds a note holds no rest on another of its rows.
bool restBesideANote(int line)
{
    const ScoreGrid& g = grid();
    for (int c = g.firstNoteColumn(); c < g.lastColumn(); ++c) {
        bool note = false, rest = false;
        for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
            const ScoreCell& cell = g.get(c, r, line);
            if (cell.符号类别 == Sym::JianpuNote && cell.音符头 != 0) {
                (cell.音符头 == RestBit ? rest : note) = true;
            } else if (cell.符号类别 == Sym::StaffNote) {
                (cell.音符头 == 2 ? rest : note) = true;
            }
        }
        if (note && rest)
            return true;
    }
    return false;
}

// One track of raw events (delta, status, key, velocity) after a conductor track in 4/4.
Bytes rawFile(std::initializer_list<std::array<int, 4>> events)
{
    TrackBuilder conductor;
    conductor.ev(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}).end();
    TrackBuilder track;
    for (const auto& e : events)
        track.ev(static_cast<std::uint32_t>(e[0]), {e[1], e[2], e[3]});
    track.end();
    return test::buildSmf(1, T, {conductor, track});
}

// A file in 4/4 with one track of these notes (onset, length, key) for each voice.
Bytes voicesFile(const std::vector<std::vector<TimedImportNote>>& voices)
{
    TrackBuilder conductor;
    conductor.ev(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}).end();
    std::vector<TrackBuilder> tracks = {conductor};
    for (const std::vector<TimedImportNote>& notes : voices) {
        std::vector<std::array<long, 3>> events;  // tick, status, key
        for (const TimedImportNote& n : notes) {
            events.push_back({n.tick, 0x90, n.key});
            events.push_back({n.tick + n.length, 0x80, n.key});
        }
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a[0] < b[0] || (a[0] == b[0] && a[1] < b[1]); });
        TrackBuilder& track = tracks.emplace_back();
        long last = 0;
        for (const auto& [tick, status, key] : events) {
            track.ev(static_cast<std::uint32_t>(tick - last),
                     {static_cast<int>(status), static_cast<int>(key), status == 0x90 ? 80 : 0});
            last = tick;
        }
        track.end();
    }
    return test::buildSmf(1, T, tracks);
}

// A chord of these keys for a beat, then a quarter of `after`, in a treble voice.
Bytes chordThen(std::initializer_list<int> keys, int after = 72)
{
    std::vector<TimedImportNote> notes;
    for (int key : keys)
        notes.push_back({0, T, key});
    notes.push_back({T, T, after});
    return test::timedImportFile(T, {{0, 100}}, notes);
}

// A chord of these low keys for a beat, then two high quarters that keep the voice in a treble clef.
Bytes lowChordInTreble(std::initializer_list<int> keys)
{
    std::vector<TimedImportNote> notes;
    for (int key : keys)
        notes.push_back({0, T, key});
    notes.push_back({T, T, 84});
    notes.push_back({2 * T, T, 96});
    return test::timedImportFile(T, {{0, 100}}, notes);
}

TEST(ImportChords, WhatTheScoreCannotWriteIsReportedAndEachPitchIsWrittenOnce)
{
    std::vector<TimedImportNote> strum;
    for (int beat = 0; beat < 2; ++beat) {
        const int strings[] = {40, 47, 52, 56, 59, 64};
        for (int s = 0; s < 6; ++s)
            strum.push_back({beat * T + 8L * s, T - 8L * s, strings[s]});
    }
    strum.push_back({2 * T, 2 * T, 72});
    struct Case {
        const char* what;
        Bytes file;
        Played numbered, staff;
        const char* numberedCause;  // a part of the report (nullptr: none)
        const char* staffCause;
        int halfNoteColumn = -1;    // where the first note must be written as a half note
        bool staffOnly = false;     // the pitches are for a staff: not imported as numbered
        Played staffSecondVoice{};  // of a file of two voices
    };
    constexpr const char* placeTaken = "和弦里与别的音同在五线谱一个位置的1个（第1声部1个）";
    const Case cases[] = {
        {"two strummed six-string chords: a numbered chord holds five, the doubled B leaves",
         test::timedImportFile(T, {{0, 100}}, strum),
         {{0, 40}, {0, 52}, {0, 56}, {0, 59}, {0, 64}, {1, 40}, {1, 52}, {1, 56}, {1, 59}, {1, 64}, {2, 72}},
         {{0, 40}, {0, 47}, {0, 52}, {0, 56}, {0, 59}, {0, 64}, {1, 40}, {1, 47}, {1, 52}, {1, 56}, {1, 59}, {1, 64},
          {2, 72}},
         "和弦超过五个音、放不下的2个（第1声部2个）", nullptr},
        {"notes beyond reach: left out of a chord, a rest where the chord has none in reach",
         test::timedImportFile(T, {{0, 100}},
                               {{0, T, 127}, {0, T, 72}, {0, T, 76}, {0, T, 79}, {T, T, 126}, {T, T, 127},
                                {2 * T, T, 127}, {3 * T, T, 84}}),
         {{0, 72}, {0, 76}, {0, 79}, {3, 84}}, {{0, 72}, {0, 76}, {0, 79}, {3, 84}},
         "超出了记谱范围的4个（第1声部4个）", "超出了记谱范围的4个（第1声部4个）"},
        {"a note struck again at one tick (note-on, note-off, note-on)",
         rawFile({{0, 0x90, 60, 80}, {T, 0x80, 60, 0}, {0, 0x90, 62, 80}, {0, 0x80, 62, 0}, {0, 0x90, 62, 80},
                  {T, 0x80, 62, 0}, {0, 0x90, 64, 80}, {2 * T, 0x80, 64, 0}}),
         {{0, 60}, {1, 62}, {2, 64}}, {{0, 60}, {1, 62}, {2, 64}}, "和弦里重复的同一个音1个（第1声部1个）",
         "和弦里重复的同一个音1个（第1声部1个）"},
        {"one pitch twice at one onset, a quarter and a half: a half",
         test::timedImportFile(T, {{0, 100}}, {{0, T, 60}, {0, 2 * T, 60}, {2 * T, 2 * T, 64}}),
         {{0, 60}, {2, 64}}, {{0, 60}, {2, 64}}, "和弦里重复的同一个音1个", "和弦里重复的同一个音1个", 0},
        {"one pitch twice at one onset as another note ends",
         test::timedImportFile(T, {{0, 100}}, {{0, 3 * T / 2, 67}, {T, T, 72}, {T, T, 72}, {2 * T, 2 * T, 74}}),
         {{0, 67}, {1, 72}, {2, 74}}, {{0, 67}, {1, 72}, {2, 74}}, "和弦里重复的同一个音1个", "和弦里重复的同一个音1个"},
        {"F sharp and G: the F sharp on the F row, with a sharp",
         test::timedImportFile(T, {{0, 100}}, {{0, 4 * T, 66}, {0, 4 * T, 67}, {0, 4 * T, 72}}),
         {{0, 66}, {0, 67}, {0, 72}}, {{0, 66}, {0, 67}, {0, 72}}, nullptr, nullptr},
        {"F, F sharp and G: no row is left for the F sharp",
         test::timedImportFile(T, {{0, 100}}, {{0, 4 * T, 65}, {0, 4 * T, 66}, {0, 4 * T, 67}}),
         {{0, 65}, {0, 66}, {0, 67}}, {{0, 65}, {0, 67}}, nullptr, "和弦里与别的音同在五线谱一个位置的1个（第1声部1个）"},
        // Seconds beyond the staff's rows, both notes an octave nearer with
        // an octave sign: playback gives a sign to the next note below it,
        // so neither note can stand on the row next to the other's.
        {"F sharp 8 and G 8", chordThen({114, 115}), {}, {{0, 115}, {1, 72}}, nullptr, placeTaken, -1, true},
        {"C sharp 9 and D 9", chordThen({121, 122}), {}, {{0, 122}, {1, 72}}, nullptr, placeTaken, -1, true},
        {"G sharp 8 and A 8", chordThen({116, 117}), {}, {{0, 117}, {1, 72}}, nullptr, placeTaken, -1, true},
        {"A sharp 8 and B 8", chordThen({118, 119}), {}, {{0, 119}, {1, 72}}, nullptr, placeTaken, -1, true},
        {"D sharp 9 and E 9", chordThen({123, 124}), {}, {{0, 124}, {1, 72}}, nullptr, placeTaken, -1, true},
        {"F 8 and G 8", chordThen({113, 115}), {}, {{0, 115}, {1, 72}}, nullptr, placeTaken, -1, true},
        {"treble: F sharp 1 and G 1", lowChordInTreble({30, 31}), {}, {{0, 31}, {1, 84}, {2, 96}}, nullptr,
         placeTaken, -1, true},
        {"treble: F 1 and G 1", lowChordInTreble({29, 31}), {}, {{0, 31}, {1, 84}, {2, 96}}, nullptr, placeTaken,
         -1, true},
        // A note without a sign on the row just above a note with one would take its sign.
        {"treble: F sharp 1 and G 2", lowChordInTreble({30, 43}), {}, {{0, 43}, {1, 84}, {2, 96}}, nullptr,
         placeTaken, -1, true},
        {"G 7 and F sharp 8", chordThen({103, 114}), {}, {{0, 114}, {1, 72}}, nullptr, placeTaken, -1, true},
        // Notes further apart stand on neighbouring rows when one of them is an octave nearer.
        {"A flat 7 and F sharp 8", chordThen({104, 114}), {}, {{0, 114}, {1, 72}}, nullptr, placeTaken, -1, true},
        {"E 8 and C sharp 9", chordThen({112, 121}), {}, {{0, 121}, {1, 72}}, nullptr, placeTaken, -1, true},
        // The chord's top note has no sign, its last one has: both hold the chord's length.
        {"E 8 and F 8", chordThen({112, 113}), {}, {{0, 112}, {0, 113}, {1, 72}}, nullptr, nullptr, -1, true},
        // Each note of a chord tied over the bar line goes on with its own sign.
        {"F 8 and B 8 tied over the bar line",
         test::timedImportFile(T, {{0, 100}}, {{0, 6 * T, 113}, {0, 6 * T, 119}, {6 * T, T, 72}}), {},
         {{0, 113}, {0, 119}, {6, 72}}, nullptr, nullptr, -1, true},
        {"two voices: F 8 and G 8; C 7 and D 7 in a bass clef",
         voicesFile({{{0, T, 113}, {0, T, 115}, {T, T, 72}},
                     {{0, T, 96}, {0, T, 98}, {T, T, 24}, {2 * T, T, 24}, {3 * T, T, 24}, {4 * T, T, 24}}}),
         {}, {{0, 115}, {1, 72}}, nullptr, "和弦里与别的音同在五线谱一个位置的2个（第1声部1个、第2声部1个）", -1, true,
         {{0, 98}, {1, 24}, {2, 24}, {3, 24}, {4, 24}}},
    };
    for (const Case& c : cases)
        for (int kind : {NumberedKind, StaffKind}) {
            if (c.staffOnly && kind == NumberedKind)
                continue;
            SCOPED_TRACE(std::string(c.what) + (kind == NumberedKind ? " as numbered" : " as staff"));
            const test::VoiceNotes original = test::ImportVoicesOfFile(c.file);
            const test::RoundTripResult r = test::RunRoundTrip(c.file, original, kind);
            ASSERT_TRUE(r.imported && r.why.empty()) << r.why;
            ASSERT_EQ(r.exported.size(), original.size());
            long unplayed = 0;
            for (std::size_t v = 0; v < original.size(); ++v) {
                Played played;
                for (const test::BeatNote& n : r.exported[v])
                    played.emplace_back(n.beat, n.key);
                EXPECT_EQ(played, v == 1 ? c.staffSecondVoice : kind == NumberedKind ? c.numbered : c.staff)
                    << "voice " << v + 1;
                unplayed += static_cast<long>(original[v].size() - played.size());
                EXPECT_FALSE(restBesideANote(static_cast<int>(v))) << "a rest among a chord's notes";
            }
            // A tied-on note sounds its head's key where playback starts at it.
            const std::vector<CompiledNote> compiled = CompileScoreForPlayback().notes;
            for (const CompiledNote& n : compiled)
                if (n.tieNext >= 0)
                    EXPECT_EQ(compiled.at(static_cast<std::size_t>(n.tieNext)).key, n.key)
                        << "the tie at column " << n.column << ", row " << n.row;
            const char* cause = kind == NumberedKind ? c.numberedCause : c.staffCause;
            if (cause)
                EXPECT_NE(r.unwritten.find(cause), std::string::npos) << r.unwritten;
            else
                EXPECT_EQ(r.unwritten, "");
            EXPECT_EQ(r.unwrittenCount, unplayed) << "the report counts what the score does not play";
            if (c.halfNoteColumn >= 0) {
                const int row = kind == NumberedKind ? Row::Main : ImportStaffPlaceOf(c.numbered[0].second, 0)->row;
                EXPECT_EQ(grid().get(ImportColumnOf(c.halfNoteColumn), row, 0).增减时线, DurationToNoteValue(2 * T));
            }
        }
}

}  // namespace
}  // namespace sonorel
