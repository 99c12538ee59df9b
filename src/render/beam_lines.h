#pragma once
// The lines that join the notes of a beam group in numbered notation.
//
// Notes shorter than a quarter on the main note row carry a beam-group mark
// (共组合标: 1 first, 2 inner, 3 last). Each note draws its own underlines;
// when the group's last note is drawn, these lines join neighbouring notes
// that share an underline level (eighths at 0.9, sixteenths also at 1.2,
// thirty-seconds also at 1.5 half digit heights below the row), with short
// stubs where a shorter note meets a longer one.

namespace sonorel {

// Draws the joining lines of the group ending at (column, row) of `line`,
// shown at display position d. Nothing is drawn when the group's first note
// lies more than 25 columns back or its first mark is missing.
void DrawGroupSpanLines(long line, long column, long row, long d);

}  // namespace sonorel
