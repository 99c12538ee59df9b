#pragma once
// Beam groups: notes shorter than a beat are joined under one beam. The group
// lives in the notes' 共组合标 (1 first, 2 inside, 3 last); the drawing reads
// it. The range comes from the check fields the measure check (or the manual
// beaming tool) fills: checkFromColumn .. checkToColumn, on checkLine, which
// must equal checkToLine. Every cell changed is recorded in the caller's
// undo step.

namespace sonorel {

// Groups the numbered notes on row 23 of the range (types -1, -2, -3, -5,
// -6) when there are two or more. A note longer than a beat stops the
// grouping where it stands; the notes before it keep their marks.
void AutoGroup();

// Groups the staff notes of one melodic layer in the range, in column order
// and top row first within a column, when there are two or more. The stems
// go up for layer 3, or when the notes lie at least as far below the middle
// line as above it; otherwise down; a note of a layer other than 0 keeps its
// stem up. A quarter note or longer stops the grouping; a rest stops it too
// and says "手动组合失败，按UNDO回复原状".
void ManualGroup(int layer);

// Removes the beam marks of the staff notes in the measure around the cell
// (numbered notes keep theirs). Each note whose mark is removed is recorded
// in the current undo step, so undoing the edit brings its beam back.
void ClearGroupFlags(int column, int row, int line);
// The same for the columns first..last of the line (a measure's bounds already found).
void ClearGroupFlagsBetween(int first, int last, int line);

// The message ManualGroup shows when a rest stops it.
inline const char* const ManualGroupFailedText = "手动组合失败，按UNDO回复原状";

}  // namespace sonorel
