/*
 * Edits the per-voice sound fields of the shared settings and the drum map, and sends short
 * previews on the MIDI output. Toggling percussion always ends by setting every percussion voice's
 * program to the lowest drum key, so any other program stored there is replaced. Each preview
 * closes and reopens the output before sending, cutting off the previous one.
 */
#include "edit/voice_instruments.h"

#include <algorithm>

#include "model/midi_output.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/current_midi_out.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

// The drum keys the drum map accepts; any other stored byte reads as unset.
constexpr int lowestDrumKey = 35, highestDrumKey = 81;

bool validVoice(int v)
{
    return v >= 0 && v < 16;
}

void makePercussion(int v)
{
    SettingsArray& s = settings();
    s.voicePercussion(v) = 1;
    s.voiceStyle(v) = 0;
}

}  // namespace

bool IsPercussionVoice(int v)
{
    return validVoice(v) && settings()[S::voicePercussion + v] != 0;
}

bool PercussionListMode()
{
    // Checked before the cast to int, so any selection outside 0..15 means no percussion list.
    const long long v = settings().whole(S::selectedVoice);
    return v >= 0 && v < 16 && IsPercussionVoice(static_cast<int>(v));
}

void TogglePercussionVoice(int v)
{
    if (!validVoice(v))
        return;
    SettingsArray& s = settings();
    s.toggle(S::voicePercussion + v);
    if (s[S::voicePercussion + v] != 0) {
        makePercussion(v);
    } else {
        s.voiceProgram(v) = 0;
        // Turning off voice 9 itself in a 16-voice score leaves it percussion.
        if (s[S::voicesPerSystem] == 16)
            makePercussion(9);
    }
    刷新打击乐器号();
}

void 刷新打击乐器号()
{
    for (int v = 0; v < 16; ++v)
        if (IsPercussionVoice(v))
            settings().voiceProgram(v) = lowestDrumKey;
}

void TogglePlayingStyle(int v)
{
    if (validVoice(v))
        settings().toggle(S::voiceStyle + v);
}

void SetVoiceGrouping(int v, int value, bool ticked)
{
    if (validVoice(v))
        settings().voiceGrouping(v) = ticked ? static_cast<float>(value) : 0.0f;
}

int DrumKeyAtRow(int v, int row)
{
    if (!DrumMap::contains(v, row))
        return 0;
    const int key = tables().drumMap.at(v, row);
    // E.g. a stored 0 or 90 reads as 0.
    return key >= lowestDrumKey && key <= highestDrumKey ? key : 0;
}

void SetDrumKeyAtRow(int v, int row, int key)
{
    if (DrumMap::contains(v, row) && key >= lowestDrumKey && key <= highestDrumKey)
        tables().drumMap.at(v, row) = static_cast<std::uint8_t>(key);
}

void PreviewMelodicProgram(int program)
{
    CloseMidiOut();
    OpenMidiOut();
    midiOut().sendShort(packShortMessage(0xC1, std::clamp(program, 0, 127)));
    midiOut().sendShort(packShortMessage(0x91, 60, 110));
}

void PreviewPercussionKey(int key)
{
    CloseMidiOut();
    OpenMidiOut();
    key = std::clamp(key, 0, 127);
    // 0x99 is a note-on on zero-based channel 9, the General MIDI percussion channel; the key
    // doubles as the program sent before it.
    midiOut().sendShort(packShortMessage(0xC9, key));
    midiOut().sendShort(packShortMessage(0x99, key, 110));
}

void SilencePreviews()
{
    ResetMidiOut();
}

}  // namespace sonorel
