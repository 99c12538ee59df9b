#pragma once
// Drawing one numbered note (a cell of type -1): its digit, accidental,
// augmentation dots and, on the main note row, its duration underlines or
// extension dashes. The last note of a beam group also draws the lines that
// join the group, and a note tagged as a curve head or tail hands over to
// the curve marks. Octave dots are cells of their own, drawn by the cell
// drawing.

#include <QRectF>
#include <vector>

namespace sonorel {

struct ScoreCell;

// The digit glyph of a degree bit (1, 2, 4, ... 64; 128 a rest); 0 for any
// other value.
int DigitGlyphOfDegree(int degreeBit);
// The glyph of an accidental code (1 sharp, 2 double sharp, 3 natural,
// -1 flat, -2 double flat); 0 for any other value.
int AccidentalGlyph(int accidentalCode);
// The glyph a numbered note of `line` is drawn with: its digit, or the cross
// head for a sounding note of a percussion voice in the plain style; 0 for
// a note without either.
int NumberedNoteGlyph(const ScoreCell& cell, long line);

// The inks of a numbered note's glyph and accidental drawn centred on
// (x, y) on the current target, twips.
std::vector<QRectF> NumberedNoteInks(const ScoreCell& cell, double x, double y, long line);

// Draws the note of cell (column, row, line) centred on (x, y), with the
// current GlyphCode as its head. Cells off the note rows (23, 17, 11, 5, -1,
// 29, 35, 41) draw nothing. An augmentation dot moves x to the dot's column.
void DrawJianpuCell(double& x, double y, long d, long column, long row, long line);

}  // namespace sonorel
