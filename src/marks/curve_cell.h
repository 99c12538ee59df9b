#pragma once
// Curve tokens read from and written to score cells.

namespace sonorel {

// The curve id held by the cell's tokens (the last kind found in the read
// order), 0 when the cell holds none. The score reader raises the curve id
// counter to it.
int ReadCurveTokens(int column, int row, int line);

// Turns the curve of the cell's token (the last kind found in the read order)
// to the other side of its notes: a tie's direction turns (automatic ties
// count as below from row 23 on, as above above it) and every kind gets its
// two angles negated. Other tokens and text of the cell are kept.
void FlipCurveDirection(int column, int row, int line);

}  // namespace sonorel
