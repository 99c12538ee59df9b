#pragma once
// The octave dots of a numbered note: a cell of types 58..63 one row above
// the note (rows 22, 16, 10, 4 and -2) holds up to three dots above or below
// the note. Dots below a note of the main row clear its underlines.

namespace sonorel {

// Draws the dots of an octave-dot cell of `type` at (x, y), the centre of
// the octave cell. Cells on other rows draw nothing.
void DrawOctaveDots(int type, double x, double y, long column, long row, long line);

}  // namespace sonorel
