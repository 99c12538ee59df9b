#pragma once
// Undo steps: before an edit changes a cell it records the cell's content in
// the current step; undoing writes the saved contents back.

namespace sonorel {

// Saves the current content of cell (column, row, line) into the current undo step.
void RecordUndoCell(int column, int row, int line);

}  // namespace sonorel
