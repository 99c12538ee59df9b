#pragma once
// The octave dots of a numbered note: a cell of types 58..63 one row above
// the note (rows 22, 16, 10, 4 and -2) holds up to three dots above or below
// the note. Dots below a note of the main row clear its underlines; marks
// set over a note rise over its dots (see OctaveDotsRise).

namespace sonorel {

// Draws the dots of an octave-dot cell of `type` at (x, y), the centre of
// the octave cell. Cells on other rows draw nothing.
void DrawOctaveDots(int type, double x, double y, long column, long row, long line);

// How far the ink of the dots above the numbered note on `noteRow` (its
// octave-dot cell one row up) reaches above the ink of the note's own glyph
// as drawn on the current target, twips; 0 without dots above it. `d` is
// the display position of the line.
double OctaveDotsRise(long column, long noteRow, long line, long d);

}  // namespace sonorel
