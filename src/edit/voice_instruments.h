#pragma once
// The voices' sounds as the settings dialog edits them: the percussion
// toggle and the refresh of percussion programs, the playing style, the
// staff grouping, the drum key of a staff row, and the short previews an
// instrument choice sounds. These write the live settings and the drum map
// and need no window; the dialog shows what they leave.

namespace sonorel {

// Voice v (0..15) is a percussion voice.
bool IsPercussionVoice(int v);

// The instrument lists show percussion sounds: the selected voice is a
// percussion voice.
bool PercussionListMode();

// Flips voice v between normal and percussion. A voice made percussion
// gets playing style 0; a voice made normal gets program 0, and in a
// 16-voice score voice 9 is made (or stays) percussion. Ends with
// 刷新打击乐器号().
void TogglePercussionVoice(int v);

// Every percussion voice's program becomes 35; the drum map is left alone.
void 刷新打击乐器号();

// Flips voice v's playing style between 0 and 1.
void TogglePlayingStyle(int v);

// The grouping boxes of a voice: value 1 group one, 2 group two, 3 piano
// brace. Ticking sets that value, unticking sets 0.
void SetVoiceGrouping(int v, int value, bool ticked);

// The drum key that a percussion note on staff row `row` of voice v sounds,
// 35..81; 0 when the row has none (other bytes count as unset).
int DrumKeyAtRow(int v, int row);
void SetDrumKeyAtRow(int v, int row, int key);

// Previews of a choice. Both silence the output first (close and reopen).
// Melodic: program change on channel 1 and middle C at velocity 110, no
// note-off. Percussion: the key as a program change on channel 9 and the
// key itself at velocity 110.
void PreviewMelodicProgram(int program);
void PreviewPercussionKey(int key);

// "消除余音": closes and reopens the output and sends the programs again.
void SilencePreviews();

}  // namespace sonorel
