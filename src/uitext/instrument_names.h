#pragma once
// The instrument lists of the settings dialog: the 128 General MIDI programs
// by program number and the General MIDI percussion sounds of keys 35 to 81
// by key - 35. The settings dialog lists them; the score shows the part of
// an item after its first "-" as the instrument name at the start of a
// voice's line.

#include <QString>
#include <span>

namespace sonorel {

// 128 items: item p names program p ("0-大钢琴").
std::span<const QString> MelodicInstrumentList();
// 47 items: item p names percussion key p + 35 ("35-Acoustic Bass Drum  低音合成鼓").
std::span<const QString> PercussionInstrumentList();

// The name shown in the score for a voice: the item of the percussion list
// at program - 35 for a percussion voice, else the item of the melodic list
// at program, without the text up to its first "-" (the whole item when it
// has none). Empty for a program outside its list.
QString InstrumentDisplayName(long program, bool percussion);

}  // namespace sonorel
