#pragma once
// The key of a numbered line, written as text ("1=C", "1=♭B") above the
// line's first notes: the key cell (row 5 of the line's first column) and
// key changes further along the line (type 19 cells).

#include <QRectF>
#include <QString>

namespace sonorel {

// The text of a key code (0..11) and whether a flat sign goes into its
// blank: 0 "1= B" with the flat, 2 "1=C", ... Empty for other codes.
struct KeyText {
    QString text;
    bool flat = false;
};
KeyText KeyTextOf(int keyCode);

// Draws the key text of the type-19 cell (column, row, line) shown at
// display position d.
// At the score's top it rises with the score's header
// (ScoreHeaderTextLift).
void DrawNumberedKeyText(long column, long row, long line, long d);

// The ink of that key text with its flat (twips) as it stands before the
// header rises; empty when the cell draws none.
QRectF NumberedKeyTextInk(long column, long row, long line, long d);

}  // namespace sonorel
