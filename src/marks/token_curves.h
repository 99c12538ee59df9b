#pragma once
// Curves stored as curve tokens in the texts of staff cells: the head cell
// holds a head token, the tail cell a tail token with the same id. Heads met
// in a pass go into the open-curve table; a tail draws its curve from its
// head. Staff slurs and ties have no drawing of their own (see slur_arc.h):
// of the token curves only tuplet arcs and numbers are drawn.

namespace sonorel {

// Everything the cell's tokens ask for: heads in the order slur, tie,
// tuplet, then tails in the same order, with their editing markers ("t" and
// "w" with the curve's id) on the screen.
void DrawTokenCurves(long column, long row, long line);

// At a line end: the curves whose heads lie on this line and whose tails,
// as recorded by the input, lie in a later system run off the line end.
void DrawOpenTokenCurvesToLineEnd(long line, long d);

}  // namespace sonorel
