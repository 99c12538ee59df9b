#pragma once
// Grace notes: up to four small numbered digits above the main note's row,
// with their underlines and octave dots, and a hook from the group down to
// the main note. Drawn on the screen and on paper alike.

namespace sonorel {

struct GraceDigitRow;

// The digits of `row`, gathered around the grace mark (column c, row r,
// line). Underlines are drawn only for a mark on row 20.
void DrawGraceDigits(const GraceDigitRow& row, long c, long r, long line);

// One element centred on (x, y): a small digit (235..242), an underline
// (81..83) or a music-font glyph (the octave dot 93).
void DrawGraceGlyph(int code, double x, double y);

// The hook of n grace notes before (after) the main note at column c,
// hanging from row 23 - u down to the main note's row 23 and turning
// towards the main note.
void DrawGraceHookBefore(int n, long c, long line, double u, long d);
void DrawGraceHookAfter(int n, long c, long line, double u, long d);

}  // namespace sonorel
