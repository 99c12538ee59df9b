#pragma once
// Which MIDI channel each voice plays on, and the program each channel gets.
// One map serves live sounding, playback and MIDI export.
//
// Voice v (from 1) plays on channel v - 1 and every percussion voice on
// channel 9. Channel 9 belongs to the drums whatever the voice count. In a
// score of ten or more voices:
// - with a percussion voice, the voices between the last percussion voice
//   and voice 10 move by one channel (down when the percussion voice comes
//   before voice 10, up when it comes after), so that no melodic voice shares
//   channel 9 and no channel is lost;
// - without one, voices 10 to 15 take channels 10 to 15 and voice 16 shares
//   channel 15 with voice 15.
//
// Only the voices a score uses (1 to its voice count) get their programs
// where a channel is shared: live sounding sends no program of a voice past
// the voice count on a channel that a voice of the score plays on, and
// playback and export send only the programs of the score's voices.

#include <array>

namespace sonorel {

class SettingsArray;

struct ChannelMap {
    static constexpr int voiceCount = 16;
    // channel[v] is the channel of voice v (1..16); element 0 is unused.
    std::array<int, voiceCount + 1> channel{};
    // program[v]: the program of voice v (a drum key for a percussion
    // voice), 0..127.
    std::array<int, voiceCount + 1> program{};

    // The program change of each voice in voice order, on its final channel:
    // packed short messages 192 + channel + 256 * program. A channel that
    // several voices share gets the program of the last of them.
    std::array<unsigned, voiceCount> programChanges() const;
};

// The map for the percussion flags, programs and voice count of `s`.
ChannelMap BuildChannelMap(const SettingsArray& s);

// The same from the values themselves: percussion[v] and program[v] for
// voices 1..16 (element 0 unused), `voices` voices per system.
ChannelMap BuildChannelMap(const std::array<bool, ChannelMap::voiceCount + 1>& percussion,
                           const std::array<int, ChannelMap::voiceCount + 1>& program, int voices);

// The channel of a voice (from 0) in the live settings; sends nothing.
int ChannelOfVoice(int voice);

// Builds the map from the live settings and sends the voices' program
// changes on the current MIDI output, in voice order, leaving out a voice
// past the voice count whose channel a voice of the score plays on; returns
// the channel of `voice` (from 0).
int AssignChannelsAndPrograms(int voice);

}  // namespace sonorel
