// The voices' percussion toggle, the percussion refresh, the drum keys of
// the rows and the preview messages of an instrument choice.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "edit/voice_instruments.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

// Sets the voice count and makes all 16 voices non-percussion, with program 40 plus the voice and
// style 1. The listed voices then get percussion and program 50, so a program of 35 afterwards can
// only come from the toggle.
void voices(int count, std::vector<int> percussion)
{
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = static_cast<float>(count);
    for (int v = 0; v < 16; ++v) {
        s.voicePercussion(v) = 0;
        s.voiceProgram(v) = 40 + v;
        s.voiceStyle(v) = 1;
    }
    for (int v : percussion) {
        s.voicePercussion(v) = 1;
        s.voiceProgram(v) = 50;
    }
}

// On a normal voice the toggle sets percussion with program 35. On a percussion voice it clears it
// with program 0. With 16 voices, removing the last percussion voice makes voice 9 percussion, and
// voice 9 cannot be switched off. At 8 voices there is no default. Every percussion voice ends
// with program 35 and style 0.
TEST(VoiceInstrumentsTest, PercussionToggle)
{
    struct Case {
        const char* what;
        int count;
        std::vector<int> percussion;
        int toggled;
        std::vector<int> percussionAfter;
        int programAfter;  // of the toggled voice
    } cases[] = {
        {"normal to percussion", 4, {}, 2, {2}, 35},
        {"percussion back to normal", 4, {2}, 2, {}, 0},
        {"16 voices: any voice to normal makes voice 9 percussion", 16, {3}, 3, {9}, 0},
        {"16 voices: voice 9 itself stays percussion", 16, {9}, 9, {9}, 35},
        {"8 voices: no default", 8, {3}, 3, {}, 0},
    };
    for (const Case& c : cases) {
        voices(c.count, c.percussion);
        TogglePercussionVoice(c.toggled);
        for (int v = 0; v < 16; ++v) {
            const bool expected = std::find(c.percussionAfter.begin(), c.percussionAfter.end(), v) !=
                                  c.percussionAfter.end();
            EXPECT_EQ(IsPercussionVoice(v), expected) << c.what << ", voice " << v;
            if (expected) {
                EXPECT_EQ(settings().voiceProgram(v), 35) << c.what << ", voice " << v;
                EXPECT_EQ(settings().voiceStyle(v), 0) << c.what << ", voice " << v;
            }
        }
        EXPECT_EQ(settings().voiceProgram(c.toggled), c.programAfter) << c.what;
    }
}

// Voices 0 and 1 start at program 50. Toggling voice 3 sets all three percussion voices to 35,
// while voice 2 keeps its 42 and the drum map keeps its entry.
TEST(VoiceInstrumentsTest, AnyToggleResetsEveryPercussionProgramButNotTheDrumMap)
{
    voices(4, {0, 1});
    tables().drumMap.at(0, 23) = 42;
    TogglePercussionVoice(3);
    for (int v : {0, 1, 3})
        EXPECT_EQ(settings().voiceProgram(v), 35) << v;
    EXPECT_EQ(settings().voiceProgram(2), 42);
    EXPECT_EQ(tables().drumMap.at(0, 23), 42);
}

// Only bytes 35 to 81 count as a drum key, and anything else reads as 0. Row 45 and voice 21 also
// give 0.
TEST(VoiceInstrumentsTest, DrumKeysOutsideThePercussionRangeCountAsUnset)
{
    struct Case {
        int byte, key;
    } cases[] = {{0, 0}, {34, 0}, {35, 35}, {81, 81}, {82, 0}, {255, 0}};
    for (const Case& c : cases) {
        tables().drumMap.at(1, 20) = static_cast<std::uint8_t>(c.byte);
        EXPECT_EQ(DrumKeyAtRow(1, 20), c.key) << c.byte;
    }
    EXPECT_EQ(DrumKeyAtRow(1, 45), 0);
    EXPECT_EQ(DrumKeyAtRow(21, 20), 0);
}

// With true the grouping takes the given value, and with false it becomes 0. The playing style
// flips between 0 and 1.
TEST(VoiceInstrumentsTest, GroupingAndStyle)
{
    SetVoiceGrouping(2, 3, true);
    EXPECT_EQ(settings().voiceGrouping(2), 3);
    SetVoiceGrouping(2, 2, true);
    EXPECT_EQ(settings().voiceGrouping(2), 2);
    SetVoiceGrouping(2, 2, false);
    EXPECT_EQ(settings().voiceGrouping(2), 0);
    settings().voiceStyle(5) = 0;
    TogglePlayingStyle(5);
    EXPECT_EQ(settings().voiceStyle(5), 1);
    TogglePlayingStyle(5);
    EXPECT_EQ(settings().voiceStyle(5), 0);
}

TEST(VoiceInstrumentsTest, PreviewsSilenceTheOutputFirstAndSendTheirNotes)
{
    RecordingMidiOut& out = useRecordingMidiOut();
    // The close count is read first, so closes from earlier tests don't change the check.
    const int closes = out.closeCount();
    PreviewMelodicProgram(40);
    EXPECT_EQ(out.closeCount(), closes + 1);
    PreviewPercussionKey(38);
    const std::vector<std::uint32_t> sent = out.packed();
    // The melodic preview is a program change and then a note-on for key 60 at velocity 110, both
    // on channel index 1. The percussion preview uses channel index 9, the General MIDI drum
    // channel, and plays the chosen key itself.
    const std::vector<std::uint32_t> melodic = {packShortMessage(0xC1, 40), packShortMessage(0x91, 60, 110)};
    const std::vector<std::uint32_t> percussion = {packShortMessage(0xC9, 38), packShortMessage(0x99, 38, 110)};
    auto contains = [&](const std::vector<std::uint32_t>& part) {
        // std::search requires each pair to appear next to each other and in order in what was
        // sent.
        return std::search(sent.begin(), sent.end(), part.begin(), part.end()) != sent.end();
    };
    EXPECT_TRUE(contains(melodic));
    EXPECT_TRUE(contains(percussion));
}

}  // namespace
}  // namespace sonorel
