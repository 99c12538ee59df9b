#pragma once
// Marks at the start of a score line: the instrument mark and label left of
// the line, the clef, key signature and first-system metre of a staff line,
// and the dotted extension of an octave-line mark.

namespace sonorel {

// The line's instrument mark (first-system lines only) and its label, each
// ending 30 twips right of the line's first column, at row 22.
void DrawLineStartLabels(long line, long d);

// The clef of a staff line's key cell at x (y: the y of row 25) with the key
// signature 345 zoomed twips right of it, or further right clear of the
// clef's ink; on first-system lines also the metre, clear of both
// (marks/staff_opening.h). A percussion voice shows a percussion clef and no key signature. y
// is changed to the y the routine last drew at (the metre's middle line, or
// the clef's for a tenor or C clef).
void DrawStaffClef(int clefCode, int keyCount, double x, double& y, long d);

// Dots from the octave-line mark (column, row, line) to the next octave-line
// mark (127 or 129) of the same row; nothing when there is none.
void DrawOctaveLineDots(long column, long row, long line);

}  // namespace sonorel
