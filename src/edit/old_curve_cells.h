#pragma once
// Conversion of the curve cells of old score versions.

namespace sonorel {

// Turns the old curve cells (tuplet 16/17, slur 30/31, tie 32/33) of every
// line into curve tokens: heads become type 30 and tails type 31, the kind
// and id travel in the cell text. The grid is walked voice by voice, line by
// line, column by column and row by row; each head takes a new curve id; a
// tuplet or slur tail takes the id of the last head of its kind met, a tie
// tail the id of the last tie head met on its row (0000 when none was).
// Anything else in a cell text is kept.
void ConvertOldCurveCells();

}  // namespace sonorel
