// The key of a numbered note: degree, octave mark above it, octave,
// transposition, percussion voice and one-note octave mark.

#include "model/jianpu_note_pitch.h"

#include <gtest/gtest.h>

#include <string>

#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

struct PitchCase {
    std::string name;
    int degreeBit;
    int markAbove;  // symbol type in the cell above, 0 none
    int octave, transposition;
    bool percussion;
    int octaveMarkShift;
    int key;
};

class JianpuPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(JianpuPitch, KeyOfTheNote)
{
    const PitchCase& c = GetParam();
    ScoreGrid g;
    // The note's degree bit goes in cell (5, 23); its mark goes in (5, 22), which the case calls
    // the cell above, in the same voice.
    g.at(5, 23, 0).音符头 = static_cast<std::uint8_t>(c.degreeBit);
    g.at(5, 22, 0).符号类别 = static_cast<std::int16_t>(c.markAbove);
    EXPECT_EQ(JianpuNotePitch(g, 5, 23, 0, c.octave, c.transposition, c.percussion, c.octaveMarkShift), c.key);
}

// Worked keys: degree six is 69 in C, and one octave mark up gives 81; seven is 71, octave 1 adds
// 12 and two marks down take 24, giving 59; a rest bit or a two-bit value gives 59 too.
INSTANTIATE_TEST_SUITE_P(
    Cases, JianpuPitch,
    ::testing::Values(PitchCase{"DegreeOneInC", 1, 0, 0, 0, false, 0, 60},
                      PitchCase{"SixWithAnOctaveMark", 32, Sym::OctaveUp1, 0, 0, false, 0, 81},
                      PitchCase{"OneInD", 1, 0, 0, 2, false, 0, 62},
                      PitchCase{"SevenTwoOctavesDownAtOctaveOne", 64, Sym::OctaveDown2, 1, 0, false, 0, 59},
                      PitchCase{"ThreeOctavesUp", 4, Sym::OctaveUp3, 0, 0, false, 0, 100},
                      PitchCase{"PercussionIgnoresTheKey", 1, 0, 0, 5, true, 0, 60},
                      PitchCase{"OneNoteOctaveMark", 1, 0, 0, 0, false, -1, 48},
                      PitchCase{"ARestCountsNoDegree", 128, 0, 0, 0, false, 0, 59},
                      PitchCase{"AnUnknownDegreeCountsNone", 3, 0, 0, 0, false, 0, 59},
                      PitchCase{"AMarkTypeOutsideTheOctaveMarksAddsNothing", 1, Sym::Dot, 0, 0, false, 0, 60}),
    [](const auto& info) { return info.param.name; });

// This sets the shared settings() and grid() rather than a local grid. Voice 0 gives 60 + 3 + 12 =
// 75, while voice 1, flagged percussion, keeps the octave mark's 12 but drops the 3, giving 72.
TEST(JianpuPitch, TheScoreFormReadsTheVoicesPercussionFlagAndTheOctaveMark)
{
    settings()[S::voicesPerSystem] = 2;
    settings().voicePercussion(1) = 1;
    settings()[S::octaveMarkShift] = 1;
    grid().at(5, 23, 0).音符头 = 1;
    grid().at(5, 23, 1).音符头 = 1;
    EXPECT_EQ(JianpuNotePitch(5, 23, 0, 0, 3), 75);
    EXPECT_EQ(JianpuNotePitch(5, 23, 1, 0, 3), 72);
}

}  // namespace
}  // namespace sonorel
