#pragma once
// Drawing one non-empty cell of the score by its symbol type: numbered
// notes, octave dots, accidentals and articulation glyphs, key texts, free
// texts, grace marks, staff-note marks, palette and instrument symbols, and
// the hand-over of curve, span and structure marks to the mark drawing.
// Types without a drawing draw nothing.

#include <QRectF>
#include <vector>

namespace sonorel {

struct CellPlace {
    double x = 0, y = 0;  // the centre of the cell in twips (ColumnToX, LineTopY)
    long d = 0;           // display position of the line
    long column = 0, row = 0, line = 0;
};

void DrawCell(const CellPlace& at);

// The inks, twips, of the glyphs a cell draws at its place on the current
// target: a numbered note's glyph and accidental, or the glyph of a cell of
// one glyph (accidentals, dots, articulation marks); none for other cells.
// Marks that must keep clear of the notes measure them this way.
std::vector<QRectF> CellGlyphInks(const CellPlace& at);

}  // namespace sonorel
