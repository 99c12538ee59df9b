#pragma once
// The MIDI import's report of the notes of a file that the score does not
// write, by cause and by voice.

#include <array>
#include <string>
#include <vector>

namespace sonorel {

// Why a note of the file is not in the score.
enum UnwrittenCause : int {
    NoteOutOfReach,     // beyond the octave marks, or the staff with an octave sign
    ChordRowsFull,      // a numbered chord holds five notes
    PitchTwiceInChord,  // the chord holds the pitch already
    StaffPlaceTaken,    // another note of the chord stands on its staff place
    UnwrittenCauseCount
};
using UnwrittenByCause = std::array<int, UnwrittenCauseCount>;

// "有N个音符没有写进乐谱：" and a line for each cause with how many notes in
// which voices (voices[v] for voice v + 1), then the notes of the tracks
// past the last voice the import takes; empty when there are none.
std::string UnwrittenNotesText(const std::vector<UnwrittenByCause>& voices, long pastLastVoice, int maxVoices);

// "打击乐（第10通道）的N个音符不转换。"; empty for none.
std::string DrumNotesText(long notes);

// The notes written in the chord of a note the file plays before or after
// them, too close to it for the score's grid of sixteenths (too short, or
// started within a 32nd of it), with how many in which voices (voices[v]
// for voice v + 1); empty when there are none.
std::string StackedNotesText(const std::vector<int>& voices);

// The file's tempo (beats per minute) that the score cannot take and the
// one it takes instead.
std::string TempoOutOfRangeText(int fileTempo, int scoreTempo);

}  // namespace sonorel
