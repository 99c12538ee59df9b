// What the score cannot write of a chord: a numbered chord of more than five
// notes, chord notes beyond the notation's reach, one pitch struck twice at
// one onset, two notes on one staff place (a note outside the key beside
// the tone above it takes its own letter's row where that is free). The
// score holds each pitch once
// (with the longer length), no rest beside the notes of a chord, and the
// import reports every note it leaves out, by cause and voice: what the
// file holds less what the export of the score plays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instruments/smf_builder.h"
#include "midi_test_support.h"
#include "midiin/import_writer.h"
#include "model/score_grid.h"
#include "model/settings.h"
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
    };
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
    };
    for (const Case& c : cases)
        for (int kind : {NumberedKind, StaffKind}) {
            SCOPED_TRACE(std::string(c.what) + (kind == NumberedKind ? " as numbered" : " as staff"));
            const test::VoiceNotes original = test::ImportVoicesOfFile(c.file);
            const test::RoundTripResult r = test::RunRoundTrip(c.file, original, kind);
            ASSERT_TRUE(r.imported && r.why.empty()) << r.why;
            Played played;
            for (const test::BeatNote& n : r.exported.at(0))
                played.emplace_back(n.beat, n.key);
            EXPECT_EQ(played, kind == NumberedKind ? c.numbered : c.staff);
            const char* cause = kind == NumberedKind ? c.numberedCause : c.staffCause;
            if (cause)
                EXPECT_NE(r.unwritten.find(cause), std::string::npos) << r.unwritten;
            else
                EXPECT_EQ(r.unwritten, "");
            EXPECT_EQ(r.unwrittenCount, static_cast<long>(original.at(0).size() - played.size()))
                << "the report counts what the score does not play";
            EXPECT_FALSE(restBesideANote(0)) << "a rest among a chord's notes";
            if (c.halfNoteColumn >= 0) {
                const int row = kind == NumberedKind ? Row::Main : ImportStaffPlaceOf(c.numbered[0].second, 0)->row;
                EXPECT_EQ(grid().get(ImportColumnOf(c.halfNoteColumn), row, 0).增减时线, DurationToNoteValue(2 * T));
            }
        }
}

}  // namespace
}  // namespace sonorel
