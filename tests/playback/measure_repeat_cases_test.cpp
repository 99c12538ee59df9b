// Measure-repeat signs as a musician reads them, with the tempo and program
// changes around them, the fermatas beside them and the changes a MIDI file
// should hold: each small score through the compile pass and the walk
// (whole and in pieces) and through the MIDI writer read back with midicsv,
// against the notes of each voice (onsets and lengths), the tempo map and
// the programs written by hand from the music.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "midi_file_reader.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "play_timing_support.h"
#include "playback/midi_export.h"
#include "playback/play_walk.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

using test::Changes;
using test::Heard;
using test::join;
using test::run;
using test::Sounded;

// Fixture for the measure-repeat cases: the base PlayTimingCases setup, then a sounding length
// with no silent part, so each Heard length below is the note's whole written value.
class MeasureRepeatCases : public test::PlayTimingCases {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the two settings below override what it set.
        PlayTimingCases::SetUp();
        // Every note sounds its whole value: lengths are checked exactly.
        settings()[S::normalNoteLength] = 8;
        settings()[S::normalNoteFraction] = 1;
    }
};

// The time of a beat in ms, under the score's start tempo of 100 and the
// given changes.
double msOfBeat(double beat, const Changes& tempo)
{
    // Start state: beat 0 at 0 ms under tempo 100, which is 600 ms a beat.
    double ms = 0, at = 0, bpm = 100;
    // The changes are (beat, tempo) pairs taken in beat order; each one closes the segment that
    // ran at the tempo before it.
    for (auto [b, t] : tempo) {
        // A change at the asked beat does not affect it: that beat is reached at the old tempo.
        if (b >= beat)
            break;
        ms += (b - at) * 60000 / bpm;
        at = b;
        bpm = t;
    }
    // Example with changes {{4, 60}} and beat 6: 4 beats at 600 ms give 2400, then 2 beats at 1000
    // ms give 4400.
    return ms + (beat - at) * 60000 / bpm;
}

// The beat at a time in ms, the other way round.
double beatOfMs(double ms, const Changes& tempo)
{
    // Same start state as msOfBeat, walked in ms instead of beats.
    double at = 0, atMs = 0, bpm = 100;
    for (auto [b, t] : tempo) {
        // The ms at which change b takes effect, found from the segment before it.
        const double bMs = atMs + (b - at) * 60000 / bpm;
        // Stop at the first change not before the asked time; the remaining ms run at the tempo
        // then in force.
        if (bMs >= ms)
            break;
        at = b;
        atMs = bMs;
        bpm = t;
    }
    // Example with {{4, 60}} and 4400 ms: the change falls at 2400 ms, so the result is 4 + 2000 ×
    // 60 / 60000 = 6, the inverse of msOfBeat's example.
    return at + (ms - atMs) * bpm / 60000;
}

// One score built from scratch, with what its playback and its MIDI file must hold; every case
// goes through the same checks in the test below.
struct RepeatCase {
    // Label that SCOPED_TRACE shows when a check of this case fails; it also spells out the score
    // bar by bar.
    const char* what;
    const char* file;  // the score saved under this name, to open in the program
    // How many voices are laid out and checked; heard must hold one entry per voice, indexed by
    // voice − 1.
    int voices;
    // Builds the score on the fixture with its cell helpers; it is called inside layOutAndCompile.
    std::function<void(MeasureRepeatCases&)> score;
    std::vector<std::vector<Heard>> heard;  // per voice, exact onsets and lengths
    Changes tempo = {};                     // changes after the start tempo of 100
    // Checked against the program changes on every voice's channel alike; the default is the
    // single change to program 0 at beat 0.
    Changes programs = {{0, 0}};            // every voice's program changes, from the start
};

TEST_F(MeasureRepeatCases, SignsPlayTheWrittenMeasureAtTheirPlaceAndKeepTheVoicesAndTheFileTogether)
{
    using T = MeasureRepeatCases;
    // In the builders the first argument of quarters, bar and put is the column, and quarters
    // takes one column per digit: quarters(3, "1234") fills columns 3 to 6 and the bar line goes
    // at 7.
    const RepeatCase cases[] = {
        {"1234 |: % | 5555 :| 6666 -- the second pass's sign plays 1234, the measure written before it",
         "repeat_start_sign", 1,
         [](T& t) {
             t.quarters(3, "1234");
             t.bar(7, 0, Sym::RepeatStart);
             // On both passes the sign replays bar 1, so the expected run is 1234, then 1234 5555
             // twice, then 6666.
             t.put(8, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(9);
             t.quarters(10, "5555");
             t.bar(14, 0, Sym::RepeatEnd);
             t.quarters(15, "6666");
         },
         {run("123412345555123455556666", 0)}},
        {"1234 segno % | 5555 Fine 6666 D.S. -- after the D.S. the sign plays 1234 again", "segno_sign", 1,
         [](T& t) {
             t.quarters(3, "1234");
             t.bar(7, 0, Sym::Segno);
             // After the D.S. the walk resumes at the segno, so the sign plays 1234 again and 5555
             // follows; the second time through, the walk stops at the Fine and 6666 is not heard.
             t.put(8, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(9);
             t.quarters(10, "5555");
             t.bar(14, 0, Sym::Fine);
             t.quarters(15, "6666");
             t.bar(19, 0, Sym::DalSegno);
         },
         {run("123412345555666612345555", 0)}},
        {"1234 (60, program 40) | 5555 (120, program 70) | % | 6666 -- the sign's bar at 120 on program 70",
         "changes_before_sign", 1,
         [](T& t) {
             // Section records 2 and 3, named by the bar lines at 7 and 12: tempo 60 with program
             // 40 from beat 4, then tempo 120 with program 70 from beat 8.
             t.section(2, 60, 40);
             t.section(3, 120, 70);
             t.quarters(3, "1234");
             t.bar(7, 0, Sym::BarLine, 2);
             t.quarters(8, "5555");
             t.bar(12, 0, Sym::BarLine, 3);
             // The sign replays 5555 under the tempo and program in force at its own bar; the
             // expected maps show no change at beat 12, where the bar line at 14 names record 4.
             t.put(13, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(14, 0, Sym::BarLine, 4);
             t.quarters(15, "6666");
         },
         {run("1234555555556666", 0)},
         {{4, 60}, {8, 120}},
         {{0, 0}, {4, 40}, {8, 70}}},
        {"|: 1234 (60, program 40) | % :| 5555 -- both signs' bars at 60, bar 1 again at 100", "sign_in_repeat", 1,
         [](T& t) {
             t.section(2, 60, 40);
             // The repeat start names record 1. Going back through it restores tempo 100 and
             // program 0 at beat 8, and bar 8 sets 60 and 40 again at beat 12.
             t.bar(3, 0, Sym::RepeatStart, 1);
             t.quarters(4, "1234");
             t.bar(8, 0, Sym::BarLine, 2);
             t.put(9, Row::Main, 0, Sym::MeasureRepeat);
             // The expected maps hold no change at beat 16, so 5555 after the repeat plays at 60
             // on program 40.
             t.bar(10, 0, Sym::RepeatEnd, 3);
             t.quarters(11, "5555");
         },
         {run("12341234123412345555", 0)},
         {{4, 60}, {8, 100}, {12, 60}},
         {{0, 0}, {4, 40}, {8, 0}, {12, 40}}},
        {"1234 | % | % | 5555 -- two signs in a row", "two_signs", 1,
         [](T& t) {
             t.quarters(3, "1234");
             t.bar(7);
             t.put(8, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(9);
             // The second sign repeats the bar before it, which is itself a sign, so both signs
             // play bar 1's 1234.
             t.put(10, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(11);
             t.quarters(12, "5555");
         },
         {run("1234123412345555", 0)}},
        {"1234 | on the next line % | 5555 -- a sign opening a line", "sign_opens_line", 1,
         [](T& t) {
             t.quarters(3, "1234");
             t.bar(7);
             t.put(3, Row::Main, 1, Sym::MeasureRepeat);
             t.bar(4, 1);
             t.quarters(5, "5555", 1);
         },
         {run("123412345555", 0)}},
        {"123 4~ | 4 567 | % | 1 -- the sign's bar starts with the tie's end, alone", "sign_of_tied_bar", 1,
         [](T& t) {
             t.quarters(3, "1234");
             t.bar(7);
             t.quarters(8, "4567");
             // Ties the 4 in column 6 to the 4 in column 8, so voice 1 hears one 4 lasting two
             // beats from beat 3.
             t.tie(6, 8);
             t.bar(12);
             // The replay of bar 2 strikes its 4 anew as a one-beat note at beat 8, as
             // run("45671", 8) expects, rather than continuing a tie.
             t.put(13, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(14);
             t.num(15, 1);
         },
         {join({run("123", 0), {{4, 3, 2}}, run("567", 5), run("45671", 8)})}},
        {"|: 1111 |1. % :|2. 2222 | 5 -- a sign in ending 1", "sign_in_ending_1", 1,
         [](T& t) {
             // Pass 1 plays 1111 and ending 1's sign (1111). Pass 2 plays 1111, skips ending 1 and
             // plays ending 2's 2222, then 5, for 1111 1111 1111 2222 5.
             t.bar(3, 0, Sym::RepeatStart);
             t.quarters(4, "1111");
             t.bar(8);
             t.put(9, Row::Main, 0, Sym::MeasureRepeat);
             t.volta(9, Sym::VoltaStart, "1."), t.volta(10, Sym::VoltaEnd, "1.");
             t.bar(11, 0, Sym::RepeatEnd);
             t.quarters(12, "2222");
             t.volta(12, Sym::VoltaStart, "2."), t.volta(15, Sym::VoltaEnd, "2.");
             t.bar(16);
             t.num(17, 5);
         },
         {run("11111111111122225", 0)}},
        {"|: 1111 |1. 2222 :| % | 5555 -- after ending 1 the sign plays bar 1, the bar before the ending",
         "sign_after_ending", 1,
         [](T& t) {
             // Pass 1 plays 1111 2222. Pass 2 plays 1111 and skips ending 1. The sign then replays
             // bar 1, and 5555 follows.
             t.bar(3, 0, Sym::RepeatStart);
             t.quarters(4, "1111");
             t.bar(8);
             t.quarters(9, "2222");
             t.volta(9, Sym::VoltaStart, "1."), t.volta(12, Sym::VoltaEnd, "1.");
             t.bar(13, 0, Sym::RepeatEnd);
             t.put(14, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(15);
             t.quarters(16, "5555");
         },
         {run("11112222111111115555", 0)}},
        {"a sign in voice 2 only: voice 1 plays on as written", "sign_one_voice", 2,
         [](T& t) {
             t.quarters(3, "1234");
             t.bar(7);
             t.quarters(8, "5555");
             t.bar(12);
             t.num(13, 1);
             t.quarters(3, "3333", 1);
             t.bar(7, 1);
             t.put(8, Row::Main, 1, Sym::MeasureRepeat);
             t.bar(12, 1);
             t.num(13, 1, 12, 1);
         },
         {run("123455551", 0), run("333333331", 0)}},
        {"voice 1 1234 | 123 4(fermata) | 5 beside voice 2 1111 | % | 5: every voice enters bar 3 together",
         "fermata_beside_sign", 2,
         [](T& t) {
             t.quarters(3, "1234");
             t.bar(7);
             t.quarters(8, "1234");
             // The fermata is on voice 1's last quarter of bar 2, at column 11. Voice 2's replayed
             // 1111 has no fermata of its own, yet its last 1 is expected to last 1.5 beats, so
             // both voices reach bar 3 at beat 8.5.
             t.put(11, 0, 0, Sym::Fermata);
             t.bar(12);
             t.num(13, 5);
             t.quarters(3, "1111", 1);
             t.bar(7, 1);
             t.put(8, Row::Main, 1, Sym::MeasureRepeat);
             t.bar(12, 1);
             t.num(13, 5, 12, 1);
         },
         {join({run("1234123", 0), {{4, 7, 1.5}, {5, 8.5, 1}}}),
          join({run("1111111", 0), {{1, 7, 1.5}, {5, 8.5, 1}}})}},
        {"the same in three voices, the third a whole note and its sign", "fermata_beside_signs_3", 3,
         [](T& t) {
             t.quarters(3, "1234");
             t.bar(7);
             t.quarters(8, "1234");
             t.put(11, 0, 0, Sym::Fermata);
             t.bar(12);
             t.num(13, 5);
             for (int line : {1, 2}) {
                 if (line == 1)
                     t.quarters(3, "1111", 1);
                 else
                     t.num(3, 1, 3, 2);
                 t.bar(7, line);
                 // The third voice's replayed whole note is expected from beat 4 for 4.5 beats,
                 // taking in the half beat the fermata in voice 1 adds.
                 t.put(8, Row::Main, line, Sym::MeasureRepeat);
                 t.bar(12, line);
                 t.num(13, 5, 12, line);
             }
         },
         {join({run("1234123", 0), {{4, 7, 1.5}, {5, 8.5, 1}}}),
          join({run("1111111", 0), {{1, 7, 1.5}, {5, 8.5, 1}}}),
          {{1, 0, 4}, {1, 4, 4.5}, {5, 8.5, 1}}}},
        {"voice 1 123 4(fermata) | % | 5 against half notes: the replayed fermata holds voice 2 too",
         "replayed_fermata", 2,
         [](T& t) {
             t.quarters(3, "1234");
             // The fermata is on the 4 in column 6, inside the bar the sign replays, so the replay
             // holds it again: voice 1's 4s at beats 3 and 7.5 each last 1.5 beats.
             t.put(6, 0, 0, Sym::Fermata);
             t.bar(7);
             t.put(8, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(12);
             t.num(13, 5);
             // Voice 2's notes are expected as two-beat notes. The second of each pair spans the
             // fermata beside it and is expected to last 2.5 beats.
             t.num(3, 1, 6, 1), t.num(5, 1, 6, 1);
             t.bar(7, 1);
             t.num(8, 1, 6, 1), t.num(10, 1, 6, 1);
             t.bar(12, 1);
             t.num(13, 5, 12, 1);
         },
         {join({run("123", 0), {{4, 3, 1.5}}, run("123", 4.5), {{4, 7.5, 1.5}, {5, 9, 1}}}),
          {{1, 0, 2}, {1, 2, 2.5}, {1, 4.5, 2}, {1, 6.5, 2.5}, {5, 9, 1}}}},
        {"1234 Fine (60, program 40) 5555 D.C. -- the change on the Fine bar is not written after the last note",
         "change_on_fine", 1,
         [](T& t) {
             t.section(2, 60, 40);
             t.quarters(3, "1234");
             // The Fine bar brings 60 and program 40 at beat 4. After the D.C. the start plays at
             // 100 on program 0 from beat 8. The walk stops at the Fine at beat 12, where the
             // change comes after the last note and so is not expected.
             t.bar(7, 0, Sym::Fine, 2);
             t.quarters(8, "5555");
             t.bar(12, 0, Sym::DaCapo, 3);
             t.quarters(13, "6");
         },
         {run("123455551234", 0)},
         {{4, 60}, {8, 100}},
         {{0, 0}, {4, 40}, {8, 0}}},
        {"1234 |(60, program 40) 5555 |(60, program 40 again) 6666 -- the second bar changes nothing",
         "same_change_twice", 1,
         [](T& t) {
             t.section(2, 60, 40);
             // Record 3 repeats record 2's values, so the bar line at 12 is expected to add no
             // tempo or program change.
             t.section(3, 60, 40);
             t.quarters(3, "1234");
             t.bar(7, 0, Sym::BarLine, 2);
             t.quarters(8, "5555");
             t.bar(12, 0, Sym::BarLine, 3);
             t.quarters(13, "6666");
         },
         {run("123455556666", 0)},
         {{4, 60}},
         {{0, 0}, {4, 40}}},
        {"1234 | 5555 |(60, program 40) -- a change on the last bar line is not written", "change_on_last_bar", 1,
         [](T& t) {
             // Record 3 is named only by the closing bar line at 12, after the last note, so the
             // expected maps keep only the defaults.
             t.section(3, 60, 40);
             t.quarters(3, "1234");
             t.bar(7);
             t.quarters(8, "5555");
             t.bar(12, 0, Sym::BarLine, 3);
         },
         {run("12345555", 0)}},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CompiledScore play = layOutAndCompile(c.voices, [&] { c.score(*this); }, "repeat_", c.file);

        // Playback: onsets and ends through the tempo map, and the program
        // changes each voice's channel receives while it sounds.
        const PlayWalkFrame frame = PlayWalkFrameFromScore(play, "1");
        const PlayWalk whole = WalkScore(play, frame);
        for (int v = 1; v <= c.voices; ++v) {
            // channels.channel is indexed by voice number, counting from 1.
            const int channel = play.channels.channel[static_cast<std::size_t>(v)];
            // The times from walkSounds are multiplied by 600, the ms of a beat at tempo 100.
            // beatOfMs then maps those ms back to beats under the case's tempo changes, so heard
            // can be written in beats of the music.
            std::vector<Sounded> sounded = test::walkSounds(whole, channel);
            double lastEnd = 0;
            for (Sounded& s : sounded) {
                s.at = beatOfMs(s.at * 600, c.tempo);
                s.end = beatOfMs(s.end * 600, c.tempo);
                // lastEnd bounds the program check below.
                lastEnd = std::max(lastEnd, s.end);
            }
            test::expectHeard(sounded, c.heard[static_cast<std::size_t>(v - 1)],
                              "playback, voice " + std::to_string(v), true);
            Changes programs;
            for (const PlayEvent& e : whole.events)
                if ((e.message & 0xFF) == 0xC0u + static_cast<unsigned>(channel) && e.atMs < msOfBeat(lastEnd, c.tempo) - 1)
                    programs.emplace_back(beatOfMs(e.atMs, c.tempo), static_cast<int>((e.message >> 8) & 0xFF));
            EXPECT_EQ(programs, c.programs) << "playback, voice " << v;
        }
        // The same walk taken in pieces: walkOn is called until it returns true, and the dump of
        // the pieces must match the whole walk event for event.
        PlayWalkStream stream(play, frame);
        PlayWalk pieces;
        while (!stream.walkOn(pieces, 1)) {
        }
        EXPECT_EQ(DumpPlayEvents(pieces), DumpPlayEvents(whole));

        // The MIDI file: notes in ticks, and each voice track's tempo and
        // program events, exactly the changes heard.
        const std::string path = test::outputPath(std::string("repeat_") + c.file + ".mid");
        const MidiExportResult r = WriteMidiFile(path);
        ASSERT_TRUE(r.ok) << r.reason;
        const std::string csv = test::MidiCsv(path);
        // rfind at position 0 only tests whether csv starts with the reader's failure text.
        ASSERT_EQ(csv.rfind("midicsv failed", 0), std::string::npos) << csv;
        const std::vector<test::ReadNote> read = test::NotesOfCsv(csv);
        // The first track holds only the start tempo; the tempo changes are checked on each voice
        // track below.
        EXPECT_EQ(test::ChangesOfCsv(csv, 1, test::FileChange::Tempo), (Changes{{0, 100}}));
        for (int v = 1; v <= c.voices; ++v) {
            std::vector<Sounded> track;
            for (const test::ReadNote& n : read)
                if (n.track == v + 1)
                    track.push_back({n.key, n.start / 96.0, n.end / 96.0});
            // Stable sort by onset, which keeps the reader's order among notes struck together.
            std::stable_sort(track.begin(), track.end(), [](const Sounded& a, const Sounded& b) { return a.at < b.at; });
            test::expectHeard(track, c.heard[static_cast<std::size_t>(v - 1)], "MIDI file, voice " + std::to_string(v),
                              true);
            EXPECT_EQ(test::ChangesOfCsv(csv, v + 1, test::FileChange::Tempo), c.tempo) << "MIDI file, voice " << v;
            EXPECT_EQ(test::ChangesOfCsv(csv, v + 1, test::FileChange::Program), c.programs)
                << "MIDI file, voice " << v;
        }
        test::expectStruckTogether(whole, play, csv, c.voices);
    }
}

}  // namespace
}  // namespace sonorel
