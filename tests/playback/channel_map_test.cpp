// The one channel map of live sounding, playback and export, and the
// program changes it sends.

#include "playback/channel_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/settings.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

struct MapCase {
    std::string name;
    int voices;
    std::vector<int> percussion;  // voices from 1
    std::vector<int> channels;    // of voices 1..16
};

class ChannelMaps : public ::testing::TestWithParam<MapCase> {};

TEST_P(ChannelMaps, VoicesGetTheirChannels)
{
    const MapCase& c = GetParam();
    settings()[S::voicesPerSystem] = static_cast<float>(c.voices);
    for (int v : c.percussion)
        settings().voicePercussion(v - 1) = 1;
    const ChannelMap m = BuildChannelMap(settings());
    for (int v = 1; v <= 16; ++v)
        EXPECT_EQ(m.channel[static_cast<std::size_t>(v)], c.channels[static_cast<std::size_t>(v - 1)]) << "voice " << v;
    // The map that does not send is the same map.
    for (int v = 1; v <= 16; ++v)
        EXPECT_EQ(ChannelOfVoice(v - 1), c.channels[static_cast<std::size_t>(v - 1)]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelMaps,
    ::testing::Values(
        MapCase{"FourVoicesThirdIsDrums", 4, {3}, {0, 1, 9, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        MapCase{"SixteenVoicesThirdIsDrums", 16, {3}, {0, 1, 9, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}},
        MapCase{"SixteenVoicesTwelfthIsDrums", 16, {12}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9, 12, 13, 14, 15}},
        MapCase{"SixteenVoicesTenthIsDrums", 16, {10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Voice 10 never shares the drums' channel, whatever the voice count.
        MapCase{"TwelveVoicesThirdIsDrums", 12, {3}, {0, 1, 9, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}},
        MapCase{"SixteenVoicesTwoDrumVoicesAfterTen", 16, {11, 13}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 12, 9, 13, 14, 15}},
        // Without drums no melodic voice sounds on the drums' channel; the
        // sixteenth voice shares the fifteenth's channel.
        MapCase{"NineVoicesNoDrums", 9, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        MapCase{"TenVoicesNoDrums", 10, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 15}},
        MapCase{"SixteenVoicesNoDrums", 16, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 15}}),
    [](const auto& info) { return info.param.name; });

TEST(ChannelPrograms, EveryChannelGetsTheProgramOfItsFinalVoice)
{
    RecordingMidiOut& out = useRecordingMidiOut();
    settings()[S::voicesPerSystem] = 16;
    for (int v = 0; v < 16; ++v)
        settings().voiceProgram(v) = static_cast<float>(40 + v);
    settings().voicePercussion(2) = 1;
    settings().voiceProgram(2) = 35;  // a drum key
    EXPECT_EQ(AssignChannelsAndPrograms(3), 2);  // voice 4 (from 0: 3) moved to channel 2

    std::vector<int> lastProgram(16, -1);
    int changes = 0;
    for (std::uint32_t m : out.packed()) {
        const ShortMessage s = decodeShortMessage(m);
        ASSERT_EQ(s.kind(), 0xC0);
        lastProgram[static_cast<std::size_t>(s.channel())] = s.data1;
        ++changes;
    }
    EXPECT_EQ(changes, 16);
    EXPECT_EQ(lastProgram[9], 35);
    EXPECT_EQ(lastProgram[2], 43);  // voice 4's, not voice 3's
    EXPECT_EQ(lastProgram[8], 49);  // voice 10 on channel 8
    EXPECT_EQ(lastProgram[15], 55);
}

// Where voices share a channel, the program a live note finds there is that
// of a voice the score uses: a voice past the voice count sends none over it.
struct SharedChannelCase {
    std::string name;
    int voices;
    std::vector<int> percussion;                // voices from 1
    std::vector<std::pair<int, int>> programOf;  // channel, the voice whose program it keeps
};

class SharedChannels : public ::testing::TestWithParam<SharedChannelCase> {};

TEST_P(SharedChannels, KeepTheProgramOfAVoiceTheScoreUses)
{
    const SharedChannelCase& c = GetParam();
    RecordingMidiOut& out = useRecordingMidiOut();
    settings()[S::voicesPerSystem] = static_cast<float>(c.voices);
    for (int v = 0; v < 16; ++v)
        settings().voiceProgram(v) = static_cast<float>(40 + v);
    for (int v : c.percussion)
        settings().voicePercussion(v - 1) = 1;
    AssignChannelsAndPrograms(0);

    std::vector<int> lastProgram(16, -1);
    for (std::uint32_t m : out.packed()) {
        const ShortMessage s = decodeShortMessage(m);
        ASSERT_EQ(s.kind(), 0xC0);
        lastProgram[static_cast<std::size_t>(s.channel())] = s.data1;
    }
    for (auto [channel, voice] : c.programOf)
        EXPECT_EQ(lastProgram[static_cast<std::size_t>(channel)], 40 + voice - 1)
            << "channel " << channel << " keeps voice " << voice;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedChannels,
    ::testing::Values(
        // Voice 16 shares voice 15's channel.
        SharedChannelCase{"FifteenVoicesNoDrums", 15, {}, {{14, 14}, {15, 15}}},
        SharedChannelCase{"SixteenVoicesNoDrums", 16, {}, {{14, 14}, {15, 16}}},
        // Unused voice 10 sits on the drums' channel below ten voices.
        SharedChannelCase{"FourVoicesSecondIsDrums", 4, {2}, {{9, 2}, {3, 4}}},
        SharedChannelCase{"FourVoicesSecondAndSixteenthAreDrums", 4, {2, 16}, {{9, 2}}},
        // A channel no voice of the score plays on still gets its program.
        SharedChannelCase{"FourVoicesNoDrums", 4, {}, {{9, 10}, {15, 16}}},
        SharedChannelCase{"TwelveVoicesFourteenthIsDrums", 12, {14}, {{9, 14}, {12, 12}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sonorel
