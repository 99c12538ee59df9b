// Fixture scores compiled and compared with reference dumps written from
// the music (tests/data/compile_*.txt, one line per note or mark; see
// DumpCompiledScore), and the purity of the pass: compiling any pass any
// number of times, in any order, gives the same result and leaves the
// score, the settings, the key state and the MIDI output alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "model/option_defaults.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "playback/compile_for_layout.h"
#include "playback/compile_pass.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// Reads the file whole as bytes; a file that cannot be opened yields an empty string, so the
// comparison fails instead of the test stopping.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One fixture score, the kind of compile applied to it, and the reference dump its result must
// equal.
struct FixtureCase {
    std::string score;  // tests/data/<score>.mjp
    CompileKind kind;
    std::string reference;  // tests/data/<reference>.txt
};

class CompiledFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(CompiledFixtures, MatchTheReferenceDump)
{
    const FixtureCase& c = GetParam();
    // Options go back to their defaults before each load, so every case starts from the same
    // settings whatever ran before.
    SetOptionDefaults();
    ASSERT_TRUE(LoadScoreFile(test::dataPath(c.score + ".mjp")));
    const std::string dump = DumpCompiledScore(CompileScore({c.kind, false}));
    // The dump is written on every run, matching or not, and its path goes into the failure
    // message so a changed dump can be read or copied over the reference.
    const std::string actualPath = test::outputPath(c.reference + ".actual.txt");
    std::ofstream(actualPath, std::ios::binary) << dump;
    EXPECT_EQ(dump, readFile(test::dataPath(c.reference + ".txt"))) << "this run's dump: " << actualPath;
}

// The reference name becomes the test name, so each must be unique; two scores are compiled both
// for playback and for a MIDI file.
INSTANTIATE_TEST_SUITE_P(
    Scores, CompiledFixtures,
    ::testing::Values(FixtureCase{"print_little_star", CompileKind::Playback, "compile_little_star_play"},
                      FixtureCase{"print_little_star", CompileKind::MidiFile, "compile_little_star_midi"},
                      FixtureCase{"marks_piano_repeats", CompileKind::Playback, "compile_piano_repeats_play"},
                      FixtureCase{"marks_four_staff_curves", CompileKind::Playback, "compile_four_staff_curves_play"},
                      FixtureCase{"marks_four_staff_curves", CompileKind::MidiFile, "compile_four_staff_curves_midi"},
                      FixtureCase{"marks_staff_clefs", CompileKind::Playback, "compile_staff_clefs_play"}),
    [](const auto& info) { return info.param.reference; });

// Every cell as the score keeps it: the compiled byte of row 45 (the bar
// flags and layout marks drawing reads back) left out.
ScoreGrid withoutDrawingBytes(const ScoreGrid& g)
{
    // Works on a copy: the structure-row byte is zeroed on every line and column of it, and the
    // grid passed in is left as it was.
    ScoreGrid copy = g;
    for (int line = 0; line <= copy.upperLine(); ++line)
        for (int c = copy.lowColumn(); c <= copy.highColumn(); ++c)
            copy.at(c, Row::Structure, line).velocity = 0;
    return copy;
}

// b is read at a's lines, rows and columns; the first differing cell is reported by its
// coordinates and stops the walk.
bool sameCells(const ScoreGrid& a, const ScoreGrid& b)
{
    for (int line = ScoreGrid::lowLine; line <= a.upperLine(); ++line)
        for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
            for (int c = a.lowColumn(); c <= a.highColumn(); ++c)
                if (!(a.at(c, r, line) == b.at(c, r, line))) {
                    ADD_FAILURE() << "cell " << c << "," << r << "," << line << " changed";
                    return false;
                }
    return true;
}

TEST(CompilePurity, RepeatedCompilesInAnyOrderAgreeAndChangeNothing)
{
    for (const char* score : {"marks_piano_repeats", "marks_four_staff_curves", "print_little_star"}) {
        SCOPED_TRACE(score);
        SetOptionDefaults();
        ASSERT_TRUE(LoadScoreFile(test::dataPath(std::string(score) + ".mjp")));
        // A recording output is installed so any MIDI message sent while compiling would be
        // caught.
        RecordingMidiOut& out = useRecordingMidiOut();
        // Snapshots taken before any compile: the cells without their structure-row bytes, all
        // settings, the key info and the drum map bytes.
        const ScoreGrid cells = withoutDrawingBytes(grid());
        const SettingsArray before = settings();
        const auto keyInfo = tables().keyInfo;
        const auto drums = tables().drumMap.bytes();

        // The first dump of each kind is the yardstick; later compiles, in swapped order and with
        // layout compiles between them, must reproduce it exactly.
        const std::string play = DumpCompiledScore(CompileScoreForPlayback());
        const std::string file = DumpCompiledScore(CompileScoreForMidiFile());
        CompileScoreForLayout();
        EXPECT_EQ(DumpCompiledScore(CompileScoreForPlayback()), play);
        EXPECT_EQ(DumpCompiledScore(CompileScoreForMidiFile()), file);
        CompileScoreForLayout();
        EXPECT_EQ(DumpCompiledScore(CompileScoreForMidiFile()), file);
        EXPECT_EQ(DumpCompiledScore(CompileScoreForPlayback()), play);

        // Both sides drop the structure-row bytes, since the layout compile writes them.
        EXPECT_TRUE(sameCells(withoutDrawingBytes(grid()), cells));
        // ASSERT ends the test at the first differing setting instead of reporting every index.
        for (int i = 0; i < SettingsArray::size; ++i)
            ASSERT_EQ(settings()[i], before[i]) << "settings index " << i;
        EXPECT_TRUE(std::equal(keyInfo.begin(), keyInfo.end(), tables().keyInfo.begin()));
        EXPECT_EQ(tables().drumMap.bytes(), drums);
        // Compiling must have sent nothing to the MIDI output.
        EXPECT_TRUE(out.packed().empty());
    }
}

}  // namespace
}  // namespace sonorel
