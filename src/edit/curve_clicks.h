#pragma once
// The two-click tools: slurs, ties and tuplets (numbered marks on numbered
// lines, curve tokens on staff lines), volta brackets and hairpins, and the
// curve eraser. The dispatcher arms a tool by setting its state to 2; the
// head click moves it to 1 and the tail click to 0 (or back to 2 while
// slurProcessMany is on).
//
// Every cell a click changes is recorded in that click's undo step (the
// placement has begun it and recorded the clicked cell, its neighbours and
// the column's fill counter).

#include <string>

namespace sonorel {

// Writes a symbol type into one cell.
void SetCellType(int column, int row, int line, int type);
// A text goes into the cell through SetCellType of place_symbol.h.

// Staff lines. The head click of the armed slur, tie or tuplet: the head
// token (and type 30 on a cell that is no staff note). True when it placed a head.
bool MarkCurveHead(int column, int row, int line);
// The tail click of the pending slur, tie or tuplet: checks the pair, lets
// the user shape a slur in the shape dialog, writes the tail token (the
// head token too when the clicks ran right to left), then ends or re-arms
// the tool and redraws. -2 when it completed a curve, else 0.
int MarkCurveTail(int column, int row, int line);

enum class CurveClick {
    None,         // no two-click tool is pending: the placement goes on
    QuickRedraw,  // a head was placed: the placement's quick redraw follows
    Ended,        // the click is done (it redrew what it changed)
};
// The head click of a tie on a numbered note that ends a tie: nothing is
// written (the tail click chains the two ties), so the placement takes it
// before it prepares the cell and no undo step is begun. True when it took
// the click.
bool TakeTieChainHead(int column, int row, int line);

// The two-click tools at a prepared cell of the placement.
CurveClick PlaceCurveClick(int column, int row, int line);

// The curve eraser at a cell: the head and tail texts of a note, or the mark
// beside it; one undo step of its own.
void EraseCurveAt(int column, int row, int line);

}  // namespace sonorel
