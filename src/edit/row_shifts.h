#pragma once
// Moving every element of one grid line a row up or down (the two row-shift
// buttons of the top tool bar). The note columns' element rows -3..44 move;
// the clef, key and metre columns and rows 45..57 stay. One undo step.

namespace sonorel {

// Rows -2..44 move one row up; the old row -3 goes to row -4, out of sight,
// and leaves its column's count.
void ShiftRowsUp(int line);
// Rows -3..43 move one row down; the old row 44 is overwritten (its element
// leaves its column's count).
void ShiftRowsDown(int line);

}  // namespace sonorel
