#pragma once
// Where a both-sided repeat (type 249) keeps the number of the repeat start
// it returns to.
//
// The compile pass numbers the repeat marks of each voice and writes, for a
// 249 mark, the repeat start its return jumps to (0 = the start of the
// voice's first line); playback reads it when the voice reaches the mark.
// The row-45 `noteMs` of the mark cannot hold it: measure numbering writes
// the bar number there on every redraw. The number lives in the row-45
// cell's `soundMs` instead, which nothing else uses on row 45 and which, like
// every compile-pass field, is not saved in score files, not copied, not
// undone and kept when the cell is cleared. The compile pass writes it afresh
// on every compile, so a redraw between compiling and playing can never move
// a jump target.

namespace sonorel {

// The repeat-start number stored with the 249 mark of the column on that
// line; 0 when none is stored or the place lies outside the grid.
int RepeatStartNumber(int column, int line);

// Stores it (kept within 0..32767); a place outside the grid is ignored.
void SetRepeatStartNumber(int column, int line, int number);

}  // namespace sonorel
