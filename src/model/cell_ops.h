#pragma once
// Small operations and predicates on score cells and voices.

#include <cstdint>

namespace sonorel {

struct ScoreCell;

// Empties a cell; the compile-pass fields (midiKey, noteMs, soundMs, velocity) stay.
void ClearCell(int column, int row, int line);
// The same for a cell already at hand.
void ClearCellKeepingCompileFields(ScoreCell& c);
// Copies the musical content of a cell (type, duration, dots, accidental,
// octave count, degree, text, beam mark, layer); the destination keeps its
// own pitch byte, stem, cross-staff, beam level, curve flags and offsets.
void CopyCell(int dc, int dr, int dl, int sc, int sr, int sl);

bool IsChordRowType(int symbolType);   // -1, 1, 2, 3
bool IsStaffNoteType(int symbolType);  // 5
// The numbered-notation note types that hold a length: -1, -2, -3, -5, -6, 20.
bool IsNumberedNoteType(int symbolType);
int IsOctaveDotType(int symbolType);   // 1 for 58..63
int IsStructureMark(int symbolType);   // 1 for 4, 241..251, 253

// A note (type -1 or 5) in rows -3..44 of the column.
bool ColumnHasNote(int column, int line);
// 1 when more than one numbered note stands in rows -3..44 of the column.
int HasNumberedChord(int column, int ignored, int line);
// For each note of the given melodic layer in the column: record it for
// undo, then set its duration code and dots.
void SetLayerDuration(int column, int ignored, int line, int layer, int durationCode, int dots);

double SnapToChordRow(double row);
// Beats of a duration code (code 12 and unknown codes: 1 beat).
double NoteBeats(int durationCode);
double NoteBeats(int column, int row, int line);

inline int GetBit(int value, int n) { return (value >> n) & 1; }
inline int SetBit(int value, int n, bool on)
{
    return on ? (value | (1 << n)) : (value & ~(1 << n));
}

// Voices and notation kinds.
bool IsStaffLine(int line);
inline bool IsStaffLine(int, int, int line) { return IsStaffLine(line); }
int ScoreNotationKind();  // 1 numbered only, 2 staff only, 3 mixed
bool HasMixedVoiceKinds();
bool IsFirstSystemNumberedLine(int displayPosition);
void SetVoiceKinds(int kind);

}  // namespace sonorel
