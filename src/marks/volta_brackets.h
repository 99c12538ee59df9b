#pragma once
// The volta brackets of a line as its drawing will draw them, found from the
// score before any of them is drawn. A bracket rises, when it has to, to
// keep a row step above the numbers of the tuplets under it (their numbers
// would otherwise run into its line or into the passes printed under its
// start), and a mark set above the line (the tempo mark at the score's top)
// keeps clear of the brackets in turn.

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace sonorel {

struct VoltaBracket {
    long headColumn = 0, headRow = 0;  // the head cell; column 0: it comes in from the line start
    long tailColumn = 0, tailRow = 0;  // the tail cell; column 0: it runs off the line end
    bool drawn = true;                 // false: a later head took over before its tail, only its passes show
    double lift = 0;                   // twips it rises
};

// The brackets of the line shown at display position d, left to right.
std::vector<VoltaBracket> VoltaBracketsOf(long line, long d);

// The lift of the bracket whose head is the cell (column, row), of the one
// whose tail is that cell, and of the one that runs off the line end; 0
// when there is none.
double VoltaLiftAtHead(long line, long d, long column, long row);
double VoltaLiftAtTail(long line, long d, long column, long row);
double VoltaLiftAtLineEnd(long line, long d);

// The top (smallest y) of the ink of the line's brackets, risen as drawn,
// with their passes between x = left and x = right; nothing when no
// bracket ink lies there.
std::optional<double> VoltaInkTop(long line, long d, double left, double right);

// How far a mark whose ink is `ink` (twips) has to move up to keep a row
// step above the brackets of the line at display position d; 0 when it is
// clear.
double LiftAboveVoltas(long line, long d, const QRectF& ink);

// The passes of the volta head (column, row): the text of its cell, printed
// under the bracket's start, its top left corner at x, y before the bracket
// rises.
struct VoltaPasses {
    QString text;
    double x = 0, y = 0, size = 0;
};
VoltaPasses VoltaPassesOf(long column, long row, long line, long d);

}  // namespace sonorel
