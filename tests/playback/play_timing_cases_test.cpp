// Small scores whose endings, measure repeats, fermatas, ties and the
// sections in force after a jump decide when each voice's notes start, how
// long they are held and on which program, played through the compile pass
// and the walk (whole and in the pieces playback takes) and written by the
// MIDI writer (read back with midicsv, its tempo events included): each
// against the note list and the file's tempo map written by hand from the
// music, and playback against the file, every note struck at the same
// second.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "compile_test_support.h"
#include "midi_file_reader.h"
#include "play_timing_support.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "playback/midi_export.h"
#include "playback/play_walk.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

using test::Changes;
using test::expectHeard;
using test::Heard;
using test::join;
using test::PlayTimingCases;
using test::q120;
using test::q60;
using test::run;
using test::Sounded;
using test::walkSounds;

// Heard entries give key, start and length, plus the program when a fourth value is listed, with
// time counted in steps of 600 ms.
struct Case {
    const char* what;
    const char* file;  // the score saved under this name, to open in the program
    int voices;
    std::function<void(PlayTimingCases&)> score;
    std::vector<std::vector<Heard>> heard;  // per voice
    Changes tempo = {{0, 100}};             // the file's tempo map
    Changes programs = {};                  // each voice track's program changes, when given
};

TEST_F(PlayTimingCases, EndingsMeasureRepeatsFermatasTiesAndJumpsKeepEveryVoiceInTimeAndOnItsSettings)
{
    using T = PlayTimingCases;
    const Case cases[] = {
        {"an ending whose bracket ends on its last note (voice 1) and on an empty column (voice 2)", "ending_end_on_note", 2,
         [](T& t) {
             // Voice 1 plays 1 2 |: 3 4 | 5 6 :| 3 4 | 7 1 | 2 and skips ending 1 on the second
             // pass. Voice 2's half notes fill ending 1 with one note over an empty column, and
             // both voices end together at 11.
             settings()[S::beatsPerBar] = 2;
             for (int line : {0, 1}) {
                 t.bar(5, line, Sym::RepeatStart);
                 t.bar(8, line);
                 t.bar(11, line, Sym::RepeatEnd);
                 t.bar(14, line);
             }
             t.volta(9, Sym::VoltaStart, "1.", 2);
             t.volta(10, Sym::VoltaEnd, "1.", 2);
             t.volta(12, Sym::VoltaStart, "2.", 2);
             t.volta(13, Sym::VoltaEnd, "2.", 2);
             t.num(3, 1), t.num(4, 2), t.num(6, 3), t.num(7, 4), t.num(9, 5), t.num(10, 6), t.num(12, 7),
                 t.num(13, 1), t.num(15, 2);
             t.num(3, 1, 6, 1), t.num(6, 3, 6, 1), t.num(9, 5, 6, 1), t.num(12, 7, 6, 1), t.num(15, 2, 12, 1);
         },
         {{{1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 3, 1}, {5, 4, 1}, {6, 5, 1}, {3, 6, 1}, {4, 7, 1}, {7, 8, 1},
           {1, 9, 1}, {2, 10, 1}},
          {{1, 0, 2}, {3, 2, 2}, {5, 4, 2}, {3, 6, 2}, {7, 8, 2}, {2, 10, 1}}}},
        {"a measure-repeat sign in the score's second bar", "measure_repeat_bar2", 1,
         [](T& t) {
             // Bar 1 is 1 2 3 4 and the sign at column 8 fills bar 2, so 1 2 3 4 sounds again from
             // 4, before the four 3s from 8.
             t.num(3, 1), t.num(4, 2), t.num(5, 3), t.num(6, 4);
             t.bar(7);
             t.put(8, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(10);
             t.num(11, 3), t.num(12, 3), t.num(13, 3), t.num(14, 3);
         },
         {{{1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 3, 1}, {1, 4, 1}, {2, 5, 1}, {3, 6, 1}, {4, 7, 1}, {3, 8, 1},
           {3, 9, 1}, {3, 10, 1}, {3, 11, 1}}}},
        {"a fermata in voice 1 holds the half note voice 2 sounds, through a D.S.", "fermata_one_voice", 2,
         [](T& t) {
             // The segno stands before the first notes in both voices. The fermata stretches voice
             // 1's 2 from 1 to 1.5 and voice 2's half 5 under it from 2 to 2.5. The D.S. replays
             // it all from 4.5 with the same hold, so the last 1 comes at 9 in both voices.
             t.bar(2, 0, Sym::Segno), t.bar(2, 1, Sym::Segno);
             t.put(5, 0, 0, Sym::Fermata);
             t.num(3, 1), t.num(5, 2), t.num(7, 3), t.num(9, 4);
             t.num(3, 5, 6, 1), t.num(7, 6, 12, 1), t.num(9, 7, 12, 1);
             t.bar(10, 0, Sym::DalSegno), t.bar(10, 1, Sym::DalSegno);
             t.num(11, 1), t.num(11, 1, 12, 1);
         },
         {{{1, 0, 1}, {2, 1, 1.5}, {3, 2.5, 1}, {4, 3.5, 1}, {1, 4.5, 1}, {2, 5.5, 1.5}, {3, 7, 1}, {4, 8, 1},
           {1, 9, 1}},
          {{5, 0, 2.5}, {6, 2.5, 1}, {7, 3.5, 1}, {5, 4.5, 2.5}, {6, 7, 1}, {7, 8, 1}, {1, 9, 1}}}},
        {"fermatas of two voices at one onset hold once, by the longer", "fermata_two_voices", 2,
         [](T& t) {
             // Both fermatas sit at column 5. Voice 2's half 6 grows from 2 to 3, and voice 1's
             // quarter 2 takes the same single pause of 1 and lasts 2, so both voices go on at 3.
             t.put(5, 0, 0, Sym::Fermata), t.put(5, 0, 1, Sym::Fermata);
             t.num(3, 1), t.num(5, 2), t.num(7, 3), t.num(9, 4), t.num(11, 5);
             t.num(3, 5, 12, 1), t.num(5, 6, 6, 1), t.num(9, 7, 12, 1), t.num(11, 1, 12, 1);
         },
         {{{1, 0, 1}, {2, 1, 2}, {3, 3, 1}, {4, 4, 1}, {5, 5, 1}}, {{5, 0, 1}, {6, 1, 3}, {7, 4, 1}, {1, 5, 1}}}},
        {"a tie into ending 1 ends where the second pass leaves it; the repeat end is taken once", "tie_into_ending", 1,
         [](T& t) {
             // The 4 at column 7 is tied into ending 1. On the first pass it lasts 2, and 5
             // follows at 5. On the second pass it lasts 1, because ending 2 is taken. After
             // ending 2 the piece ends with 1 at 10.
             settings()[S::beatsPerBar] = 2;
             t.bar(5, 0, Sym::RepeatStart), t.bar(8), t.bar(11, 0, Sym::RepeatEnd), t.bar(14);
             t.volta(9, Sym::VoltaStart, "1."), t.volta(10, Sym::VoltaEnd, "1.");
             t.volta(12, Sym::VoltaStart, "2."), t.volta(13, Sym::VoltaEnd, "2.");
             t.num(3, 1), t.num(4, 2), t.num(6, 3), t.num(7, 4), t.num(9, 4), t.num(10, 5), t.num(12, 6),
                 t.num(13, 7), t.num(15, 1);
             t.tie(7, 9);
         },
         {{{1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 3, 2}, {5, 5, 1}, {3, 6, 1}, {4, 7, 1}, {6, 8, 1}, {7, 9, 1},
           {1, 10, 1}}}},
        {"D.C. al Fine on a note tied on: the tie ends at the Fine", "tie_over_fine", 1,
         [](T& t) {
             // On the first pass the tied 2s sound as one 2 of length 2. After the D.C. the 2
             // lasts 1 and stops at the Fine, so no 3 follows, and the 4 written after the D.C.
             // never sounds.
             t.num(3, 1), t.num(4, 2);
             t.bar(5, 0, Sym::Fine);
             t.num(6, 2), t.num(7, 3);
             t.tie(4, 6);
             t.bar(8, 0, Sym::DaCapo);
             t.num(9, 4);
         },
         {{{1, 0, 1}, {2, 1, 2}, {3, 3, 1}, {1, 4, 1}, {2, 5, 1}}}},
        {"a D.S. onto a tied-on note plays it as written", "ds_onto_tied_note", 1,
         [](T& t) {
             // The tied 2s sound as one 2 of length 2 the first time. After the D.S. the second 2
             // is struck at 4 as a plain quarter, followed by 3 and the 4 after the D.S.
             t.num(3, 1), t.num(4, 2);
             t.bar(5, 0, Sym::Segno);
             t.num(6, 2), t.num(7, 3);
             t.tie(4, 6);
             t.bar(8, 0, Sym::DalSegno);
             t.num(9, 4);
         },
         {{{1, 0, 1}, {2, 1, 2}, {3, 3, 1}, {2, 4, 1}, {3, 5, 1}, {4, 6, 1}}}},
        {"the last bar of a hymn: fermatas on a quarter, a half and a whole that end together hold once, by the "
         "longest, and every voice reaches the next bar together",
         "fermata_hymn", 3,
         [](T& t) {
             // The whole note's fermata adds 2, the longest hold. Voice 1's last quarter lasts 1 +
             // 2 = 3, voice 2's half 2 + 2 = 4 and voice 3's whole 4 + 2 = 6, all ending at 6,
             // where each voice's 5 starts.
             t.quarters(3, "1234");
             t.put(6, 0, 0, Sym::Fermata);
             t.num(3, 1, 6, 1), t.num(5, 3, 6, 1);
             t.put(5, 0, 1, Sym::Fermata);
             t.num(3, 1, 3, 2);
             t.put(3, 0, 2, Sym::Fermata);
             for (int line : {0, 1, 2})
                 t.bar(7, line), t.num(8, 5, 12, line);
         },
         {{{1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 3, 3}, {5, 6, 1}}, {{1, 0, 2}, {3, 2, 4}, {5, 6, 1}},
          {{1, 0, 6}, {5, 6, 1}}}},
        {"fermatas on a quarter and on a half ending with it: one hold; the quarter before is not lengthened",
         "fermata_quarter_over_half", 2,
         [](T& t) {
             // Voice 2's held half 3 ends with voice 1's held 4, so both take one pause of 1: the
             // half lasts 3 and the quarter 2. Voice 1's 3 at 2 stays 1, and both voices reach bar
             // 2 at 5.
             t.quarters(3, "1234");
             t.put(6, 0, 0, Sym::Fermata);
             t.quarters(3, "12", 1), t.num(5, 3, 6, 1);
             t.put(5, 0, 1, Sym::Fermata);
             for (int line : {0, 1})
                 t.bar(7, line), t.quarters(8, "5555", line);
         },
         {join({run("123", 0), {{4, 3, 2}}, run("5555", 5)}), join({run("12", 0), {{3, 2, 3}}, run("5555", 5)})}},
        {"|: 1 2 3 4 | (60) 5 6 7 1 :| 2 2 2 2 -- the second time bar 1 is at the first tempo and program again",
         "section_after_repeat", 1,
         [](T& t) {
             // Tempo 60 and program 40 take effect at the bar line before 5 6 7 1. Going back to
             // the repeat start puts 100 and program 0 in force again. After the repeat end, 60
             // and 40 hold to the end, so the file changes tempo at each of the four bar starts.
             t.section(2, 60, 40);
             t.bar(3, 0, Sym::RepeatStart, 1);
             t.quarters(4, "1234");
             t.bar(8, 0, Sym::BarLine, 2);
             t.quarters(9, "5671");
             t.bar(13, 0, Sym::RepeatEnd, 3);
             t.quarters(14, "2222");
         },
         {join({run("1234", 0, 1, 0), run("5671", 4, q60, 40), run("1234", 4 + 4 * q60, 1, 0),
                run("56712222", 8 + 4 * q60, q60, 40)})},
         {{0, 100}, {4, 60}, {8, 100}, {12, 60}},
         {{0, 0}, {4, 40}, {8, 0}, {12, 40}}},
        {"the change on ending 1's bar: bar 1 again at the first tempo, ending 2 (after it in the score) at 60",
         "section_in_ending", 1,
         [](T& t) {
             // Here 5 6 7 1 is ending 1. Bar 1 is heard at 100 both times. Ending 2's 2222 plays
             // at 60 on program 40, since it lies after the change in the score even though ending
             // 1 was skipped on the way to it.
             t.section(2, 60, 40);
             t.bar(3, 0, Sym::RepeatStart, 1);
             t.quarters(4, "1234");
             t.bar(8, 0, Sym::BarLine, 2);
             t.quarters(9, "5671");
             t.volta(9, Sym::VoltaStart, "1."), t.volta(12, Sym::VoltaEnd, "1.");
             t.bar(13, 0, Sym::RepeatEnd, 3);
             t.quarters(14, "2222");
             t.volta(14, Sym::VoltaStart, "2."), t.volta(17, Sym::VoltaEnd, "2.");
             t.bar(18, 0, Sym::BarLine, 4);
         },
         {join({run("1234", 0, 1, 0), run("5671", 4, q60, 40), run("1234", 4 + 4 * q60, 1, 0),
                run("2222", 8 + 4 * q60, q60, 40)})},
         {{0, 100}, {4, 60}, {8, 100}, {12, 60}},
         {{0, 0}, {4, 40}, {8, 0}, {12, 40}}},
        {"a D.S. back before a change to 60: the bars after the segno at the first tempo again", "section_dal_segno", 1,
         [](T& t) {
             // The change falls at the bar line before 3333, after the segno. So 1111 2222 play at
             // 100 and 3333 at 60, then the D.S. returns to 2222 at 100 and 3333 4 at 60, giving
             // four tempo entries.
             t.section(2, 60, 40);
             t.quarters(3, "1111");
             t.bar(7, 0, Sym::Segno, 1);
             t.quarters(8, "2222");
             t.bar(12, 0, Sym::BarLine, 2);
             t.quarters(13, "3333");
             t.bar(17, 0, Sym::DalSegno, 3);
             t.quarters(18, "4");
         },
         {join({run("11112222", 0, 1, 0), run("3333", 8, q60, 40), run("2222", 8 + 4 * q60, 1, 0),
                run("33334", 12 + 4 * q60, q60, 40)})},
         {{0, 100}, {8, 60}, {12, 100}, {16, 60}},
         {{0, 0}, {8, 40}, {12, 0}, {16, 40}}},
        {"a D.C. after a change to 60 and another program: from the top at the first tempo and program, in both "
         "voices",
         "section_da_capo", 2,
         [](T& t) {
             // Both voices carry the same bars, so their heard lists match. The D.C. restores 100
             // and program 0 for 1 1, and the change before 2 2 comes again, leaving 2 2 3 at 60
             // on program 40.
             t.section(1, 60, 40);
             for (int line : {0, 1}) {
                 t.quarters(4, "11", line);
                 t.bar(6, line, Sym::BarLine, 1);
                 t.quarters(7, "22", line);
                 t.bar(9, line, Sym::DaCapo, 2);
                 t.quarters(10, "3", line);
             }
         },
         {join({run("11", 0, 1, 0), run("22", 2, q60, 40), run("11", 2 + 2 * q60, 1, 0), run("223", 4 + 2 * q60, q60, 40)}),
          join({run("11", 0, 1, 0), run("22", 2, q60, 40), run("11", 2 + 2 * q60, 1, 0),
                run("223", 4 + 2 * q60, q60, 40)})},
         {{0, 100}, {2, 60}, {4, 100}, {6, 60}},
         {{0, 0}, {2, 40}, {4, 0}, {6, 40}}},
        {"1111 |: 2345 :| % | 6666 -- the sign plays the bar played just before it: 20 notes a voice",
         "measure_repeat_after_repeat", 2,
         [](T& t) {
             // The bar just before the sign is 2345 as played the second time, so 2345 sounds
             // three times in a row: 4 + 3 * 4 + 4 = 20 quarters in each voice.
             for (int line : {0, 1}) {
                 t.quarters(3, "1111", line);
                 t.bar(7, line, Sym::RepeatStart);
                 t.quarters(8, "2345", line);
                 t.bar(12, line, Sym::RepeatEnd);
                 t.put(13, Row::Main, line, Sym::MeasureRepeat);
                 t.bar(14, line);
                 t.quarters(15, "6666", line);
             }
         },
         {run("11112345234523456666", 0), run("11112345234523456666", 0)}},
        {"1111 | 2222 |: 3456 :| % | 7777 -- one bar again, not three", "measure_repeat_after_two_bars", 1,
         [](T& t) {
             // The sign repeats only 3456, the one bar played just before it: 4 + 4 + 3 * 4 + 4 =
             // 24 notes.
             t.quarters(3, "1111");
             t.bar(7);
             t.quarters(8, "2222");
             t.bar(12, 0, Sym::RepeatStart);
             t.quarters(13, "3456");
             t.bar(17, 0, Sym::RepeatEnd);
             t.put(18, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(19);
             t.quarters(20, "7777");
         },
         {run("111122223456345634567777", 0)}},
        {"|: 1111 |1. 2222 :|2. % | 5555 -- the sign in ending 2 plays bar 1, the bar played before it",
         "measure_repeat_in_ending", 1,
         [](T& t) {
             // On the second pass ending 1 is skipped and ending 2's sign follows bar 1, so 1111
             // plays three times before 5555.
             t.bar(3, 0, Sym::RepeatStart);
             t.quarters(4, "1111");
             t.bar(8);
             t.quarters(9, "2222");
             t.volta(9, Sym::VoltaStart, "1."), t.volta(12, Sym::VoltaEnd, "1.");
             t.bar(13, 0, Sym::RepeatEnd);
             t.put(14, Row::Main, 0, Sym::MeasureRepeat);
             t.volta(14, Sym::VoltaStart, "2."), t.volta(15, Sym::VoltaEnd, "2.");
             t.bar(15);
             t.quarters(16, "5555");
         },
         {run("11112222111111115555", 0)}},
        {"12344671 with the tie 4-4 whose tail a tuplet head took: each 4 as written, and the line plays on",
         "tie_tail_lost_to_tuplet", 1,
         [](T& t) {
             // Column 6's text makes its 4 a tie head, and columns 7 and 8 form the tuplet that
             // takes the tie's tail. The 4 at 3 keeps length 1, then 4 and 6 take 1.5 each to fill
             // 4 to 7, and 7 1 follow at 7 and 8.
             t.quarters(3, "12344671");
             grid().at(6, Row::Main, 0).文本串 = "延音头";
             grid().at(7, Row::Main, 0).文本串 = "357头";  // two notes in the time of three
             grid().at(8, Row::Main, 0).文本串 = "357尾";
         },
         {join({run("1234", 0), run("46", 4, 1.5), run("71", 7)})}},
        {"a tie with no tail before the next tie: its notes as written, the next tie whole", "tie_without_tail", 1,
         [](T& t) {
             // Column 4's 2 opens a tie that finds no tail before the 4~4 tie, so 1 2 3 each last
             // 1 and the tied 4 lasts 2 from 3.
             t.quarters(3, "123445");
             grid().at(4, Row::Main, 0).文本串 = "延音头";
             t.tie(6, 7);
         },
         {join({run("123", 0), {{4, 3, 2}, {5, 5, 1}}})}},
        {"1 2 3 4~ (60, program 40) | 4 5 6 7 -- tempo and program change at the bar line, within the tie",
         "changes_in_tie", 1,
         [](T& t) {
             // The tied 4 keeps program 0 from its start, but its second quarter is held at 60, so
             // its length is a quarter at 100 plus one at 60. After it, 5 6 7 play at 60 on
             // program 40.
             t.section(2, 60, 40);
             t.quarters(3, "1234");
             t.bar(7, 0, Sym::BarLine, 2);
             t.quarters(8, "4567");
             t.tie(6, 8);
         },
         {join({run("123", 0, 1, 0), {{4, 3, 1 + q60, 0}}, run("567", 4 + q60, q60, 40)})},
         {{0, 100}, {4, 60}},
         {{0, 0}, {4, 40}}},
        {"1 2 3 4~ (60) | 4w~ (120) | 4 5 6 7 -- one tie over two changes: each at its bar line", "tempi_in_tie", 1,
         [](T& t) {
             // One 4, tied from bar 1 through bar 2's whole note into bar 3, lasts a quarter at
             // 100, four at 60 and one at 120. Then 5 6 7 go on at 120, with programs staying 0.
             t.section(2, 60, 0);
             t.section(3, 120, 0);
             t.quarters(3, "1234");
             t.bar(7, 0, Sym::BarLine, 2);
             t.num(8, 4, 3);
             t.bar(9, 0, Sym::BarLine, 3);
             t.quarters(10, "4567");
             t.tie(6, 10);
         },
         {join({run("123", 0), {{4, 3, 1 + 4 * q60 + q120}}, run("567", 4 + 4 * q60 + q120, q120)})},
         {{0, 100}, {4, 60}, {8, 120}}},
        {"1 2 3 4~ |:(60) 4 5 6 7 :| D.C. -- a tie into a repeat start, before the D.C. and after it",
         "tie_into_repeat_start", 1,
         [](T& t) {
             // Each time bar 1's tied 4 runs into the repeat start, it lasts 1 + q60. The repeat's
             // second pass strikes the 4 afresh. After the D.C. the repeat end is not taken again,
             // so bar 2 sounds three times, and the map returns to 100 at the D.C.
             t.section(2, 60, 0);
             t.quarters(3, "1234");
             t.bar(7, 0, Sym::RepeatStart, 2);
             t.quarters(8, "4567");
             t.tie(6, 8);
             t.bar(12, 0, Sym::RepeatEnd, 3);
             t.bar(13, 0, Sym::DaCapo, 4);
         },
         {join({run("123", 0), {{4, 3, 1 + q60}}, run("567", 4 + q60, q60), run("4567", 4 + 4 * q60, q60),
                run("123", 4 + 8 * q60), {{4, 7 + 8 * q60, 1 + q60}}, run("567", 8 + 9 * q60, q60)})},
         {{0, 100}, {4, 60}, {12, 100}, {16, 60}}},
        {"1 2 3 4(fermata) | % |] over 1h 1h | % |] -- each bar held once, in every voice", "fermata_bar_replayed", 2,
         [](T& t) {
             // Voice 1's fermata holds bar 1 both when it is written and when the sign replays it.
             // The 4 lasts 1.5 at 3 and again at 7.5, and voice 2's second half lasts 2.5 at 2 and
             // again at 6.5.
             t.quarters(3, "1234");
             t.put(6, 0, 0, Sym::Fermata);
             t.num(3, 1, 6, 1), t.num(5, 1, 6, 1);
             for (int line : {0, 1}) {
                 t.bar(7, line);
                 t.put(8, Row::Main, line, Sym::MeasureRepeat);
                 t.bar(9, line, Sym::FinalBar);
             }
         },
         {join({run("123", 0), {{4, 3, 1.5}}, run("123", 4.5), {{4, 7.5, 1.5}}}),
          {{1, 0, 2}, {1, 2, 2.5}, {1, 4.5, 2}, {1, 6.5, 2.5}}}},
        {"5 6 7(fermata) 1 | % | 2222 over 3h 3h | % | 4444 and 1w | % | 1w -- every voice enters bar 3 together",
         "fermata_bar_replayed_3", 3,
         [](T& t) {
             // The fermata on voice 1's 7 holds the bar by 0.5 on both plays. Voice 2's second
             // half lasts 2.5 and voice 3's whole 4.5 each time, so every voice enters bar 3 at 9.
             t.quarters(3, "5671");
             t.put(5, 0, 0, Sym::Fermata);
             t.num(3, 3, 6, 1), t.num(5, 3, 6, 1);
             t.num(3, 1, 3, 2);
             for (int line : {0, 1, 2}) {
                 t.bar(7, line);
                 t.put(8, Row::Main, line, Sym::MeasureRepeat);
                 t.bar(9, line);
             }
             t.quarters(10, "2222");
             t.quarters(10, "4444", 1);
             t.num(10, 1, 3, 2);
         },
         {join({run("56", 0), {{7, 2, 1.5}, {1, 3.5, 1}}, run("56", 4.5), {{7, 6.5, 1.5}, {1, 8, 1}}, run("2222", 9)}),
          join({{{3, 0, 2}, {3, 2, 2.5}, {3, 4.5, 2}, {3, 6.5, 2.5}}, run("4444", 9)}),
          {{1, 0, 4.5}, {1, 4.5, 4.5}, {1, 9, 4}}}},
        {"1 2 3 4(fermata) | 1 2 3 4 | 5 over 1111 | % | 5 -- the sign's bar is not held: it is not lengthened",
         "held_bar_replayed_unheld", 2,
         [](T& t) {
             // Voice 1's bar 2 is written out with no fermata, so voice 2's sign replays 1111 at
             // plain length from 4.5, although the last 1 of its bar 1 was held to 1.5.
             t.quarters(3, "1234");
             t.put(6, 0, 0, Sym::Fermata);
             t.quarters(8, "1234");
             t.num(13, 5);
             t.quarters(3, "1111", 1);
             t.put(8, Row::Main, 1, Sym::MeasureRepeat);
             t.num(13, 5, 12, 1);
             for (int line : {0, 1})
                 t.bar(7, line), t.bar(12, line);
         },
         {join({run("123", 0), {{4, 3, 1.5}}, run("1234", 4.5), run("5", 8.5)}),
          join({run("111", 0), {{1, 3, 1.5}}, run("11115", 4.5)})}},
        {"1 2 3 4~ | 4 5 6 4~ | % | 4 1 1 1 -- the sign's bar starts with a tie's end: the tie into it goes on there",
         "tie_into_sign", 1,
         [](T& t) {
             // The sign copies bar 2, which opens on a tie's tail and closes on a tie's head. The
             // 4 before the sign still lasts 2 across the bar line, and the replayed last 4 ties
             // into bar 4, lasting 2 from 11.
             t.quarters(3, "1234");
             t.bar(7);
             t.quarters(8, "4564");
             t.bar(12);
             t.put(13, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(14);
             t.quarters(15, "4111");
             t.tie(6, 8);
             t.tie(11, 15);
         },
         {join({run("123", 0), {{4, 3, 2}}, run("56", 5), {{4, 7, 2}}, run("56", 9), {{4, 11, 2}}, run("111", 13)})}},
        {"1 2 3 4~ | 4 5 6 4~ |(60) % | 4 1 1 1 -- the sign's bar at 60 ties out of it: only its own part at 60",
         "tie_out_of_sign", 1,
         [](T& t) {
             // From the sign's bar on the tempo is 60. The 4 tied into that bar lasts a quarter at
             // 100 plus one at 60. The 4 tied out of it lasts two quarters at 60, because bar 4 is
             // also at 60.
             t.section(3, 60, 0);
             t.quarters(3, "1234");
             t.bar(7, 0, Sym::BarLine, 2);
             t.quarters(8, "4564");
             t.bar(12, 0, Sym::BarLine, 3);
             t.put(13, Row::Main, 0, Sym::MeasureRepeat);
             t.bar(14, 0, Sym::BarLine, 4);
             t.quarters(15, "4111");
             t.tie(6, 8);
             t.tie(11, 15);
         },
         {join({run("123", 0), {{4, 3, 2}}, run("56", 5), {{4, 7, 1 + q60}}, run("56", 8 + q60, q60),
                {{4, 8 + 3 * q60, 2 * q60}}, run("111", 8 + 5 * q60, q60)})},
         {{0, 100}, {8, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CompiledScore play = layOutAndCompile(c.voices, [&] { c.score(*this); }, "timing_", c.file);
        const PlayWalkFrame frame = PlayWalkFrameFromScore(play, "1");
        const PlayWalk whole = WalkScore(play, frame);
        // Voice v's sounds are taken from the channel the compiled score gives voice v, and are
        // checked against heard[v - 1].
        for (int v = 1; v <= c.voices; ++v)
            expectHeard(walkSounds(whole, play.channels.channel[static_cast<std::size_t>(v)]),
                        c.heard[static_cast<std::size_t>(v - 1)], "playback, voice " + std::to_string(v));
        // Playback takes the walk in pieces: they add up to the same events.
        PlayWalkStream stream(play, frame);
        PlayWalk pieces;
        // Each call walks on by 1 and appends its events to pieces; the loop ends once walkOn
        // returns true.
        while (!stream.walkOn(pieces, 1)) {
        }
        EXPECT_EQ(DumpPlayEvents(pieces), DumpPlayEvents(whole));

        const std::string path = test::outputPath(std::string("timing_") + c.file + ".mid");
        const MidiExportResult r = WriteMidiFile(path);
        ASSERT_TRUE(r.ok) << r.reason;
        const std::string csv = test::MidiCsv(path);
        // MidiCsv puts this text at the start of its output when midicsv exits with an error, so
        // the output is printed on failure.
        ASSERT_EQ(csv.rfind("midicsv failed", 0), std::string::npos) << csv;
        EXPECT_EQ(test::TempoMapOfCsv(csv, c.voices + 1), c.tempo);
        const std::vector<test::ReadNote> read = test::NotesOfCsv(csv);
        // Converts file ticks to milliseconds across the tempo changes, which are merged from all
        // tracks.
        const test::TempoMap tempo(csv);
        for (int v = 1; v <= c.voices; ++v) {
            std::vector<Sounded> track;
            // ProgramsOfNotes lists the track's notes in the same order as NotesOfCsv, so k steps
            // through both lists together.
            const std::vector<int> programs = test::ProgramsOfNotes(csv, v + 1);
            std::size_t k = 0;
            for (const test::ReadNote& n : read)
                if (n.track == v + 1)
                    track.push_back({n.key, tempo.ms(n.start) / 600, tempo.ms(n.end) / 600, programs[k++]});
            // Orders the notes by start; the sort is stable, so notes that start together keep
            // their file order.
            std::stable_sort(track.begin(), track.end(), [](const Sounded& a, const Sounded& b) { return a.at < b.at; });
            expectHeard(track, c.heard[static_cast<std::size_t>(v - 1)], "MIDI file, voice " + std::to_string(v));
            // Program changes are compared only for cases that list them.
            if (!c.programs.empty()) {
                EXPECT_EQ(test::ChangesOfCsv(csv, v + 1, test::FileChange::Program), c.programs)
                    << "MIDI file, voice " << v;
            }
        }
        test::expectStruckTogether(whole, play, csv, c.voices);
    }
}

}  // namespace
}  // namespace sonorel
