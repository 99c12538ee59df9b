// The walk of a play through repeats, voltas, measure repeats, the
// first-pass jump, D.S., D.C., segno and FINE, and the timed event list it
// makes: checked against the order written by hand from the music.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "compile_test_support.h"
#include "model/option_defaults.h"
#include "model/score_file.h"
#include "playback/play_walk.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// The keys of the note-ons on one channel, in time order.
std::vector<int> noteOnKeys(const PlayWalk& w, int channel)
{
    std::vector<int> keys;
    for (const PlayEvent& e : w.events) {
        const int status = static_cast<int>(e.message & 0xFF);
        if (status == 0x90 + channel && ((e.message >> 16) & 0xFF) > 0)
            keys.push_back(static_cast<int>((e.message >> 8) & 0xFF));
    }
    return keys;
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every note-on is matched by exactly one note-off of its key on its channel,
// after it and before the next note-on of that key.
void expectOneOffPerOn(const PlayWalk& w)
{
    std::map<int, int> sounding;  // channel * 128 + key -> count
    for (const PlayEvent& e : w.events) {
        const int status = static_cast<int>(e.message & 0xFF);
        if ((status & 0xF0) != 0x90)
            continue;
        const int id = (status & 0x0F) * 128 + static_cast<int>((e.message >> 8) & 0xFF);
        if (((e.message >> 16) & 0xFF) > 0) {
            EXPECT_EQ(sounding[id], 0) << "note " << id << " started again while sounding at " << e.atMs;
            ++sounding[id];
        } else {
            EXPECT_EQ(sounding[id], 1) << "note-off without a sounding note " << id << " at " << e.atMs;
            sounding[id] = 0;
        }
    }
    for (auto [id, n] : sounding)
        EXPECT_EQ(n, 0) << "note " << id << " never ends";
}

// The walk handed out in pieces, appended, is the whole walk: on every score
// of the test data, from two start lines, with and without a step bound,
// whatever the size of the pieces.
TEST(PlayWalkStream, PiecesAddUpToTheWholeWalk)
{
    int scores = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::dataPath("."))) {
        if (entry.path().extension() != ".mjp")
            continue;
        SetOptionDefaults();
        if (!LoadScoreFile(entry.path().string()))
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const CompiledScore score = CompileScoreForPlayback();
        ++scores;
        for (const char* startLine : {"1", "3"})
            for (int maxSteps : {1000000, 7})
                for (int sweeps : {1, 3, 64}) {
                    SCOPED_TRACE(std::string("start ") + startLine + ", bound " + std::to_string(maxSteps) +
                                 ", sweeps " + std::to_string(sweeps));
                    const PlayWalkFrame frame = PlayWalkFrameFromScore(score, startLine);
                    const PlayWalk whole = WalkScore(score, frame, maxSteps);
                    PlayWalkStream stream(score, frame, maxSteps);
                    PlayWalk pieces;
                    int calls = 0;
                    while (!stream.walkOn(pieces, sweeps))
                        ASSERT_LT(++calls, 1000000);
                    EXPECT_EQ(DumpPlayEvents(pieces), DumpPlayEvents(whole));
                    ASSERT_EQ(pieces.events.size(), whole.events.size());
                    for (std::size_t i = 0; i < whole.events.size(); ++i)
                        ASSERT_EQ(pieces.events[i].step, whole.events[i].step) << "event " << i;
                    ASSERT_EQ(pieces.steps.size(), whole.steps.size());
                    for (std::size_t i = 0; i < whole.steps.size(); ++i) {
                        const PlayStep& a = pieces.steps[i];
                        const PlayStep& b = whole.steps[i];
                        ASSERT_TRUE(a.voice == b.voice && a.column == b.column && a.line == b.line &&
                                    a.startMs == b.startMs && a.noteMs == b.noteMs && a.soundMs == b.soundMs &&
                                    a.channel == b.channel && a.barColumn == b.barColumn &&
                                    a.voiceStepIndex == b.voiceStepIndex)
                            << "step " << i;
                    }
                    EXPECT_EQ(pieces.endMs, whole.endMs);
                }
    }
    EXPECT_GE(scores, 10);
}

TEST(PlayWalkFixtures, PianoRepeatsFollowVoltasRepeatsDalSegnoAndFine)
{
    SetOptionDefaults();
    ASSERT_TRUE(LoadScoreFile(test::dataPath("marks_piano_repeats.mjp")));
    const CompiledScore score = CompileScoreForPlayback();
    const PlayWalk w = WalkScore(score, PlayWalkFrameFromScore(score, "1"));

    // Bars of voice 1, rests left out.
    const std::vector<int> a{60, 62, 64, 60}, b{64, 65, 67}, c{67, 69, 67, 65}, d{64, 60, 62},
        v1{67, 65, 64, 62}, v2{60, 60}, e{67, 65, 64, 62}, f{60, 60};
    const std::vector<int> expected = concat({
        a, b, c, d, v1,  // line 1 up to the first ending and the repeat end
        b, c, d, v2,     // back to the repeat start; the first ending is skipped
        a, b, c, d, e, f,  // line 3: segno, FINE passed over (no D.S. yet), the both-sided repeat
        a, b, c, d, v2,  // from the very start: the first ending is skipped again, the second played
        a, b, c, d, e, f,  // line 3 again, the both-sided repeat already taken
        a, b,            // line 5 up to its repeat end, back to the both-sided repeat's bar
        a, b, c, d, e,   // line 5 again, the repeat end taken, up to the D.S.
        b, c, d,         // from the segno to FINE
    });
    EXPECT_EQ(noteOnKeys(w, score.channels.channel[1]), expected);
    expectOneOffPerOn(w);

    // Quarter notes at tempo 100: a step every 600 ms, sounding 525 ms.
    double previous = -600;
    for (const PlayStep& s : w.steps) {
        if (s.voice != 1 || s.barColumn)
            continue;
        EXPECT_DOUBLE_EQ(s.startMs, previous + 600) << "column " << s.column << " line " << s.line;
        previous = s.startMs;
    }
    // Voice 1 ends on a rest; the play lasts until it and every note are over.
    EXPECT_GE(w.endMs, previous + 525);
    ASSERT_FALSE(w.events.empty());
    EXPECT_GE(w.endMs, w.events.back().atMs);
}

TEST(PlayWalkFixtures, LittleStarPlaysEveryNoteInOrderOnce)
{
    SetOptionDefaults();
    ASSERT_TRUE(LoadScoreFile(test::dataPath("print_little_star.mjp")));
    const CompiledScore score = CompileScoreForPlayback();
    const PlayWalk w = WalkScore(score, PlayWalkFrameFromScore(score, ""));
    for (int v = 1; v <= score.voices; ++v) {
        std::vector<int> written;
        for (const CompiledNote& n : score.notes)
            if (n.voice == v && !n.rest && !n.tiedOn && n.velocity > 0)
                written.push_back(n.key);
        EXPECT_EQ(noteOnKeys(w, score.channels.channel[static_cast<std::size_t>(v)]), written) << "voice " << v;
    }
    expectOneOffPerOn(w);
    ASSERT_FALSE(w.events.empty());
    for (std::size_t i = 1; i < w.events.size(); ++i)
        EXPECT_LE(w.events[i - 1].atMs, w.events[i].atMs);
}

class PlayWalkTest : public test::CompileTest {
protected:
    // The columns of the note steps of voice 1, in playing order.
    std::vector<int> walkColumns(const std::string& startLine = "1")
    {
        const CompiledScore score = compile();
        const PlayWalk w = WalkScore(score, PlayWalkFrameFromScore(score, startLine));
        std::vector<int> columns;
        for (const PlayStep& s : w.steps)
            if (s.voice == 1 && !s.barColumn)
                columns.push_back(s.column);
        return columns;
    }
};

TEST_F(PlayWalkTest, DaCapoReturnsToTheStartOnceAndEndsAtFine)
{
    num(3, 1), num(5, 2);
    bar(7, 0, Sym::Fine);
    num(8, 3);
    bar(10, 0, Sym::DaCapo);
    num(11, 4);
    EXPECT_EQ(walkColumns(), (std::vector<int>{3, 5, 8, 3, 5}));
}

TEST_F(PlayWalkTest, SecondDaCapoIsNotTaken)
{
    num(3, 1);
    bar(5, 0, Sym::DaCapo);
    num(6, 2);
    bar(8, 0, Sym::DaCapo);
    num(9, 3);
    EXPECT_EQ(walkColumns(), (std::vector<int>{3, 3, 6, 9}));
}

TEST_F(PlayWalkTest, MeasureRepeatPlaysThePreviousMeasureOnce)
{
    num(3, 1), num(5, 2);
    bar(7);
    num(8, 3), num(10, 4);
    bar(12);
    put(13, Row::Main, 0, Sym::MeasureRepeat);
    bar(15);
    num(16, 5);
    EXPECT_EQ(walkColumns(), (std::vector<int>{3, 5, 8, 10, 8, 10, 16}));
}

// A play started at the line a measure-repeat sign opens has played no
// measure yet: the sign plays the measure written before it.
TEST_F(PlayWalkTest, MeasureRepeatOpeningThePlaysFirstLinePlaysTheMeasureWrittenBeforeIt)
{
    num(3, 1, 12, 0), bar(5, 0), num(6, 2, 12, 0), bar(8, 0, Sym::RepeatEnd);
    put(3, Row::Main, 1, Sym::MeasureRepeat), bar(5, 1), num(6, 3, 12, 1);
    EXPECT_EQ(walkColumns("2"), (std::vector<int>{6, 6}));
}

TEST_F(PlayWalkTest, FirstPassJumpGoesBackToTheLineStartOnce)
{
    num(3, 1), num(5, 2);
    put(7, Row::Structure, 0, Sym::Jump243);
    num(8, 3);
    EXPECT_EQ(walkColumns(), (std::vector<int>{3, 5, 3, 5, 8}));
}

TEST_F(PlayWalkTest, RepeatEndWithoutStartGoesBackToTheFirstLineOnce)
{
    num(3, 1);
    bar(5, 0, Sym::RepeatEnd);
    num(6, 2);
    EXPECT_EQ(walkColumns(), (std::vector<int>{3, 3, 6}));
}

TEST_F(PlayWalkTest, StartLineTextPicksTheSystemOfThatLine)
{
    setVoices(2);
    for (int line = 0; line <= 3; ++line)
        num(3 + line, 1, 12, line);
    const CompiledScore score = compile();
    struct Case {
        std::string text;
        std::vector<int> firstLines;  // voice 1, voice 2
    };
    for (const Case& c : std::vector<Case>{{"", {0, 1}}, {"1", {0, 1}}, {"x", {0, 1}}, {"0", {0, 1}},
                                          {"3", {2, 3}}, {"4", {2, 3}}, {"999", {2, 3}}}) {
        const PlayWalk w = WalkScore(score, PlayWalkFrameFromScore(score, c.text));
        std::vector<int> first{-1, -1};
        for (const PlayStep& s : w.steps)
            if (first[static_cast<std::size_t>(s.voice - 1)] < 0)
                first[static_cast<std::size_t>(s.voice - 1)] = s.line;
        EXPECT_EQ(first, c.firstLines) << "start line text \"" << c.text << "\"";
    }
}

// Program changes on one channel, with their times.
std::vector<std::pair<double, int>> programsOn(const PlayWalk& w, int channel)
{
    std::vector<std::pair<double, int>> out;
    for (const PlayEvent& e : w.events)
        if ((e.message & 0xFF) == 0xC0u + static_cast<unsigned>(channel))
            out.emplace_back(e.atMs, static_cast<int>((e.message >> 8) & 0xFF));
    return out;
}

TEST_F(PlayWalkTest, BarSectionChangesProgramsAsItsBarStartsAndOnlyThere)
{
    setVoices(2);
    settings().voiceProgram(0) = 40;
    settings().voiceProgram(1) = 0;
    num(3, 1), num(5, 2);
    bar(7, 0, Sym::BarLine, 5);  // voice 1's bar names record 5: violin -> flute
    bar(7, 1, Sym::BarLine, 2);  // voice 2's bar names an unused record: nothing changes
    num(8, 3), num(10, 4);
    bar(12, 0, Sym::BarLine, 5);  // the same section again: no second program change
    num(13, 5);
    num(3, 1, 12, 1), num(8, 1, 12, 1);
    WriteStartSection();
    tables().sections[5] = tables().sections[0];
    tables().sections[5].voiceProgram(0) = 73;
    tables().sections[5].voiceProgram(1) = 0;
    const CompiledScore score = compile();
    const PlayWalk w = WalkScore(score, PlayWalkFrameFromScore(score, "1"));
    EXPECT_EQ(programsOn(w, 0), (std::vector<std::pair<double, int>>{{0, 40}, {1200, 73}}));
    EXPECT_EQ(programsOn(w, 1), (std::vector<std::pair<double, int>>{{0, 0}}));
    // At the bar's time the program change comes before the note-on it concerns.
    std::size_t program = 0, note = 0;
    for (std::size_t i = 0; i < w.events.size(); ++i) {
        if (w.events[i].message == 0xC0u + (73u << 8))
            program = i;
        if ((w.events[i].message & 0xFF) == 0x90 && w.events[i].atMs == 1200 && ((w.events[i].message >> 16) & 0xFF))
            note = i;
    }
    EXPECT_LT(program, note);
}

TEST_F(PlayWalkTest, PercussionOnANumberedLinePlaysTheVoicesDrumKey)
{
    settings().voicePercussion(0) = 1;
    settings().voiceProgram(0) = 38;
    num(3, 1), num(5, 3), num(7, 5);
    struct Case {
        int style;
        bool movesWithPitch;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        settings().voiceStyle(0) = static_cast<float>(c.style);
        const CompiledScore score = compile();
        ASSERT_EQ(score.channels.channel[1], 9);
        std::vector<int> expected;
        for (int column : {3, 5, 7})
            expected.push_back(c.movesWithPitch ? noteAt(score, column).key + 38 - 60 : 38);
        EXPECT_EQ(noteOnKeys(WalkScore(score, PlayWalkFrameFromScore(score, "1")), 9), expected) << "style " << c.style;
    }
}

TEST_F(PlayWalkTest, StyleOneVoiceEndsWhenItsWrittenLengthIsOver)
{
    num(3, 1);
    num(5, 2);
    for (int style : {0, 1}) {
        settings().voiceStyle(0) = static_cast<float>(style);
        const CompiledScore score = compile();
        const CompiledNote& last = noteAt(score, 5);
        ASSERT_LT(last.soundMs, last.noteMs);
        const PlayWalk w = WalkScore(score, PlayWalkFrameFromScore(score, "1"));
        EXPECT_DOUBLE_EQ(w.endMs, 600 + (style == 1 ? last.noteMs : last.soundMs)) << "style " << style;
    }
}

TEST(PlayStartLine, EmptyOrNotANumberIsLineOneAndValuesAreClamped)
{
    struct Case {
        const char* text;
        int line;
    };
    for (const Case& c : {Case{"", 1}, Case{"abc", 1}, Case{"0", 1}, Case{"-4", 1}, Case{" 7 ", 7},
                          Case{"12", 11}, Case{"3x", 1}})
        EXPECT_EQ(ClampPlayStartLine(c.text, 10), c.line) << '"' << c.text << '"';
}

}  // namespace
}  // namespace sonorel
