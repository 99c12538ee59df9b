#include "playback/channel_map.h"

#include <algorithm>

#include "model/settings.h"
#include "platform/current_midi_out.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

constexpr int drumChannel = 9;

int clampProgram(float value)
{
    const long long p = roundEven(value);
    return static_cast<int>(std::clamp<long long>(p, 0, 127));
}

}  // namespace

std::array<unsigned, ChannelMap::voiceCount> ChannelMap::programChanges() const
{
    std::array<unsigned, voiceCount> out{};
    for (int v = 1; v <= voiceCount; ++v)
        out[static_cast<std::size_t>(v - 1)] = packShortMessage(0xC0 + channel[static_cast<std::size_t>(v)],
                                                                program[static_cast<std::size_t>(v)]);
    return out;
}

ChannelMap BuildChannelMap(const SettingsArray& s)
{
    std::array<bool, ChannelMap::voiceCount + 1> percussion{};
    std::array<int, ChannelMap::voiceCount + 1> program{};
    for (int k = 0; k < ChannelMap::voiceCount; ++k) {
        percussion[static_cast<std::size_t>(k + 1)] = s.isOne(S::voicePercussion + k);
        program[static_cast<std::size_t>(k + 1)] = clampProgram(s[S::voiceProgram + k]);
    }
    return BuildChannelMap(percussion, program, s.voices());
}

ChannelMap BuildChannelMap(const std::array<bool, ChannelMap::voiceCount + 1>& percussion,
                           const std::array<int, ChannelMap::voiceCount + 1>& program, int voices)
{
    ChannelMap m;
    int last = 0;  // the highest percussion voice
    for (int k = 0; k < ChannelMap::voiceCount; ++k) {
        const auto v = static_cast<std::size_t>(k + 1);
        m.channel[v] = k;
        if (percussion[v]) {
            m.channel[v] = drumChannel;
            last = k + 1;
        }
        m.program[v] = std::clamp(program[v], 0, 127);
    }
    // Only a score with a voice 10 can put a melodic voice on the drums' channel.
    if (voices < 10)
        return m;
    if (last == 0) {
        // No drums: voices 10..15 move one channel up, off the drums'
        // channel. The sixteenth has no channel of its own left and shares
        // the fifteenth's, which is still better than sounding as drums.
        for (int u = 10; u <= ChannelMap::voiceCount; ++u)
            m.channel[static_cast<std::size_t>(u)] = std::min(u, ChannelMap::voiceCount - 1);
        return m;
    }
    for (int u = 1; u <= ChannelMap::voiceCount; ++u) {
        const auto v = static_cast<std::size_t>(u);
        if (m.channel[v] == drumChannel && percussion[v])
            continue;
        if (last < 10 && u > last && u <= 10)
            m.channel[v] = u - 2;
        else if (last > 10 && u >= 10 && u < last)
            m.channel[v] = u;
    }
    return m;
}

int ChannelOfVoice(int voice)
{
    const ChannelMap m = BuildChannelMap(settings());
    return voice >= 0 && voice < ChannelMap::voiceCount ? m.channel[static_cast<std::size_t>(voice + 1)] : 0;
}

int AssignChannelsAndPrograms(int voice)
{
    const SettingsArray& s = settings();
    const ChannelMap m = BuildChannelMap(s);
    const int voices = s.voices();
    // The channels the score's voices play on: a voice past the voice count
    // that shares one sends no program over theirs.
    std::array<bool, 16> held{};
    for (int v = 1; v <= voices; ++v)
        held[static_cast<std::size_t>(m.channel[static_cast<std::size_t>(v)])] = true;
    const auto messages = m.programChanges();
    for (int v = 1; v <= ChannelMap::voiceCount; ++v)
        if (v <= voices || !held[static_cast<std::size_t>(m.channel[static_cast<std::size_t>(v)])])
            midiOut().sendShort(messages[static_cast<std::size_t>(v - 1)]);
    return voice >= 0 && voice < ChannelMap::voiceCount ? m.channel[static_cast<std::size_t>(voice + 1)] : 0;
}

}  // namespace sonorel
