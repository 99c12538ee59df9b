#pragma once
// The MIDI key of a numbered note. A pure function of the note cell, the cell
// above it (its octave mark) and the values passed in: it keeps nothing and
// changes nothing. Note entry passes octave 0 and the transposition of the
// key in force for the note; the compile pass passes its own octave base,
// transposition and one-note octave mark.

namespace sonorel {

class ScoreGrid;

// Semitones above the tonic, plus one, of a degree bit (音符头): 1 -> 1,
// 2 -> 3, 4 -> 5, 8 -> 6, 16 -> 8, 32 -> 10, 64 -> 12; a rest (128) and any
// other value -> 0.
int DegreeSemitones(int degreeBit);

// Semitones of an octave mark type in the cell above a note: 58 +36,
// 59 +24, 60 +12, 61 -12, 62 -24, 63 -36; any other type 0.
int OctaveMarkSemitones(int symbolType);

// The key of the numbered note at (column, row, line) of `g`:
//   DegreeSemitones + octave-mark semitones + 12 * octave + 59
//   + transposition (left out for a percussion voice) + 12 * octaveMarkShift.
// Degree 1 in C with no marks is 60. Cells outside the grid read as empty.
int JianpuNotePitch(const ScoreGrid& g, int column, int row, int line, int octave, int transposition,
                    bool percussion, int octaveMarkShift);

// The same on the score grid, with the percussion flag of the line's voice
// and the one-note octave mark taken from the settings.
int JianpuNotePitch(int column, int row, int line, int octave, int transposition);

}  // namespace sonorel
