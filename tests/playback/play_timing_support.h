#pragma once
// Small scores played through the compile pass and the walk and written by
// the MIDI writer, checked against notes written by hand from the music:
// the fixture that writes them (sections, endings, ties, quarter runs) and
// what each route sounded, in quarter beats at the score's tempo of 100.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "compile_test_support.h"
#include "midi_file_reader.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "playback/play_walk.h"
#include "support/test_env.h"

namespace sonorel::test {

// One note as heard: its degree (1..7 in C), its onset and the time it takes
// in the music, in quarter beats at the score's tempo of 100 (600 ms), and
// the program it sounds on (-1: not checked).
struct Heard {
    int degree;
    double at;
    double held;
    int program = -1;
};

// A quarter note at 60 and at 120, in quarters at 100.
constexpr double q60 = 100.0 / 60;
constexpr double q120 = 100.0 / 120;

// (beat, value): a tempo or program and the quarter beat it takes effect at.
using Changes = std::vector<std::pair<double, int>>;

// Notes of the given degrees one after the other from `at`, each `each` long.
inline std::vector<Heard> run(const char* degrees, double at, double each = 1, int program = -1)
{
    std::vector<Heard> out;
    for (const char* d = degrees; *d; ++d, at += each)
        out.push_back({*d - '0', at, each, program});
    return out;
}

inline std::vector<Heard> join(std::initializer_list<std::vector<Heard>> parts)
{
    std::vector<Heard> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline int keyOf(int degree)
{
    static constexpr int keys[] = {0, 60, 62, 64, 65, 67, 69, 71};
    return keys[degree];
}

// Onset, note end, key and program of what a voice sounded, in beats.
struct Sounded {
    int key;
    double at, end;
    int program = -1;
};

class PlayTimingCases : public CompileTest {
public:
    using CompileTest::bar;
    using CompileTest::num;
    using CompileTest::put;

    // Starts afresh with a case's score, laid out by `score` in `voices`
    // voices and kept among the test output as "<prefix><title>.mjp" (to be
    // opened in the window), and compiles it for playback.
    CompiledScore layOutAndCompile(int voices, const std::function<void()>& score, const std::string& prefix,
                                   const std::string& title)
    {
        SetUp();
        setVoices(voices);
        score();
        WriteStartSection();
        scoreHeader().scoreTitle = title;
        SaveScoreFile(outputPath(prefix + title + ".mjp"));
        return CompileScoreForPlayback();
    }

    // A volta mark on row 16 of every line of the system, labelled.
    void volta(int column, int type, const char* label, int voices = 1)
    {
        for (int line = 0; line < voices; ++line)
            put(column, Row::VoltaText, line, type).文本串 = label;
    }
    void tie(int from, int to, int line = 0)
    {
        grid().at(from, Row::Main, line).文本串 = "延音头";
        grid().at(to, Row::Main, line).文本串 = "延音尾";
    }
    // Quarter notes of the given degrees from a column on.
    void quarters(int column, const char* degrees, int line = 0)
    {
        for (const char* d = degrees; *d; ++d)
            num(column++, *d - '0', 12, line);
    }
    // Section record `number`, put on the bar of that number (bars are given
    // their numbers as the measure numbering counts them, so the score reads
    // the same once opened): 4/4 at `tempo`, every voice on `program`. The
    // records of the bars after it refer back to it, as the measure
    // numbering leaves the records of bars without a section of their own.
    void section(int number, int tempo, int program)
    {
        for (int later = number + 1; later <= number + 3; ++later) {
            tables().sections[later].inUse() = 0;
            tables().sections[later].appliesFrom() = number;
        }
        SectionRecord& r = tables().sections[number];
        r.inUse() = 1;
        r.beatsPerBar() = 4;
        r.beatUnit() = 4;
        r.tempo() = tempo;
        r.octaveShift() = 0;
        for (int i = 0; i < SectionRecord::voiceSlots; ++i) {
            r.beatVelocity(i) = 120;
            r.voiceVolume(i) = 120;
            r.voiceProgram(i) = program;
            r.voiceStyle(i) = 0;
            r.voicePercussion(i) = 0;
        }
    }

protected:
    void SetUp() override
    {
        CompileTest::SetUp();
        SettingsArray& s = settings();
        s[S::beatsPerBar] = 4;
        s[S::beatUnit] = 4;
        s[S::normalNoteLength] = 7;
        s[S::fermataFactor] = 1.5f;
        for (int v = 0; v < 16; ++v) {
            s.voiceProgram(v) = 0;
            s.voiceStyle(v) = 0;
            s.voicePercussion(v) = 0;
        }
    }
};

// What the walk sends on a channel: each note-on with its note-off, and the
// program last sent there.
inline std::vector<Sounded> walkSounds(const PlayWalk& w, int channel)
{
    std::vector<Sounded> out;
    int program = -1;
    for (const PlayEvent& e : w.events) {
        const int status = static_cast<int>(e.message & 0xFF);
        if (status == 0xC0 + channel)
            program = static_cast<int>((e.message >> 8) & 0xFF);
        if (status != 0x90 + channel)
            continue;
        const int key = static_cast<int>((e.message >> 8) & 0xFF);
        if (((e.message >> 16) & 0xFF) > 0) {
            out.push_back({key, e.atMs / 600, -1, program});
            continue;
        }
        for (Sounded& s : out)
            if (s.key == key && s.end < 0) {
                s.end = e.atMs / 600;
                break;
            }
    }
    return out;
}

// `exact`: each note ends where the music has it end (a score whose notes
// sound their whole value); else about there, never past it.
inline void expectHeard(const std::vector<Sounded>& got, const std::vector<Heard>& want, const std::string& where,
                        bool exact = false)
{
    ASSERT_EQ(got.size(), want.size()) << where;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Heard& w = want[i];
        const Sounded& g = got[i];
        EXPECT_EQ(g.key, keyOf(w.degree)) << where << ", note " << i;
        EXPECT_NEAR(g.at, w.at, 1e-3) << where << ", note " << i;
        if (exact) {
            EXPECT_NEAR(g.end, w.at + w.held, 1e-3) << where << ", note " << i;
        } else {
            // Held about as long as the music takes, never past it.
            EXPECT_GT(g.end, w.at + w.held / 2) << where << ", note " << i;
            EXPECT_LE(g.end, w.at + w.held + 1e-3) << where << ", note " << i;
        }
        if (w.program >= 0) {
            EXPECT_EQ(g.program, w.program) << where << ", note " << i;
        }
    }
}

// The tempo events (a quarter note a minute) or the program changes of one
// track of a MIDI file read back with midicsv (1 is the first track), at
// the beats where they stand, in file order.
enum class FileChange { Tempo, Program };
inline Changes ChangesOfCsv(const std::string& csv, int track, FileChange kind)
{
    Changes out;
    for (const auto& r : CsvRecords(csv)) {
        if (r.size() < 4 || std::stoi(r[0]) != track)
            continue;
        const double beat = std::stol(r[1]) / 96.0;
        if (kind == FileChange::Tempo && r[2] == "Tempo")
            out.emplace_back(beat, static_cast<int>(std::lround(60000000.0 / std::stol(r[3]))));
        else if (kind == FileChange::Program && r[2] == "Program_c" && r.size() >= 5)
            out.emplace_back(beat, std::stoi(r[4]));
    }
    return out;
}

// The file's tempo map, as a player merges the tempo events of every track:
// each beat where the tempo changes, with the tempo from there on.
inline Changes TempoMapOfCsv(const std::string& csv, int tracks)
{
    Changes all;
    for (int t = 1; t <= tracks; ++t) {
        const Changes mine = ChangesOfCsv(csv, t, FileChange::Tempo);
        all.insert(all.end(), mine.begin(), mine.end());
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Changes map;
    for (const auto& c : all) {
        if (!map.empty() && map.back().first == c.first)
            map.pop_back();  // the last event at a tick wins
        if (map.empty() || map.back().second != c.second)
            map.push_back(c);
    }
    return map;
}

// Playback and the MIDI file strike each voice's notes at the same second:
// every note-on of the walk against the file's note-on of the same key, its
// tick turned into time through the file's tempo map.
inline void expectStruckTogether(const PlayWalk& walk, const CompiledScore& play, const std::string& csv, int voices)
{
    const TempoMap tempo(csv);
    const std::vector<ReadNote> read = NotesOfCsv(csv);
    for (int v = 1; v <= voices; ++v) {
        std::vector<std::pair<double, int>> played, filed;  // (ms, key)
        for (const Sounded& s : walkSounds(walk, play.channels.channel[static_cast<std::size_t>(v)]))
            played.emplace_back(s.at * 600, s.key);
        for (const ReadNote& n : read)
            if (n.track == v + 1)
                filed.emplace_back(tempo.ms(n.start), n.key);
        std::sort(played.begin(), played.end());
        std::sort(filed.begin(), filed.end());
        ASSERT_EQ(played.size(), filed.size()) << "voice " << v;
        for (std::size_t i = 0; i < played.size(); ++i) {
            EXPECT_EQ(played[i].second, filed[i].second) << "voice " << v << ", note " << i;
            EXPECT_NEAR(played[i].first, filed[i].first, 1.0)
                << "voice " << v << ", note " << i << ": playback and the file strike it at different times";
        }
    }
}

}  // namespace sonorel::test
