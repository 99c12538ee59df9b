#pragma once
// The eraser tool: removes what lies at a clicked cell. Every cell it
// changes is saved in an undo step.

namespace sonorel {

inline constexpr const char* MsgEraseSpacing =
    "如果有些符号无法删除，可能是行距过小发生交错，请将行距拉大后删除。详情请见说明书";

// Three stages, each seeing what the earlier ones left:
//  1. a column holding a structure mark (row 45): a click on an empty spot
//     above row 34 removes the mark from every line of the system; otherwise
//     the clicked cell and the cells above and below it are removed, each as
//     a step of its own;
//  2. an octave line (type 127) is removed with the cells around its ends;
//  3. (while clefAddingManual is 0) the clicked cell; if it is empty, the
//     dots of the note to its left or else the accidental of the note to its
//     right; on a chord row of a numbered line also the octave mark above and
//     the cell below.
// Always returns 1 (the placement ends).
int EraseSymbolAt(int column, int row, int line);

}  // namespace sonorel
