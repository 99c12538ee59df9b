#pragma once
// Column shifts: the insert and delete tools open and close gaps of columns
// at a clicked cell, in all voices or in one voice, and move the per-line
// texts with whole systems. The methods themselves are EditCopy's
// (edit/block_edit.h); this is how a click runs them.
//
// A voice's lines form one sequence of W columns per system (the wrap column
// f to LastColumn - 1): a shift moves a cell along that sequence, into the
// same voice's line of the next or previous system at the line ends.

namespace sonorel {

// The last line Yidongn at the edit cursor moves anything onto, the texts of
// a whole-line insert included (the cursor system's last line when nothing
// moves further).
int YidongnNeedsLastLine();
// The same for YidongE.
int YidongENeedsLastLine();

enum class ColumnShiftKind {
    InsertAllVoices,   // Yidongn
    DeleteAllVoices,   // Yidongna
    InsertInBar,       // Yidongc
    InsertAcrossBars,  // YidongE
    DeleteInVoice,     // Yidongd
};

// A click of an insert or delete tool at (column, row, line): puts the edit
// cursor there, sets the shift from insertDeleteCount (a whole line keeps
// the clef, key and metre columns), runs the shift in one undo step and
// redraws; copiedWidth is kept. Returns false when the shift was refused
// (nothing changed, the status bar says why).
bool ShiftColumnsAt(ColumnShiftKind kind, int column, int row, int line);

}  // namespace sonorel
