#pragma once
// How far an arc over notes must rise for its end to clear the octave dots
// above a note. An arc ends three rows above the row it is drawn for, which
// clears a digit but not always its dots.

namespace sonorel {

// Rows (0 or more) an arc ending over the cell (column, row, line) must be
// lifted beyond its usual lift to clear the octave dots of the cell above it.
double OctaveDotLiftRows(long column, long row, long line);

}  // namespace sonorel
