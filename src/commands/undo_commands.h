#pragma once
// The undo and redo commands.

namespace sonorel {

// Undoes the newest undo step, moving what it overwrites into a new redo
// step. Does nothing when nothing is left to undo or the step is empty.
void PerformUndo();
// Re-applies the newest redo step. Does nothing when nothing is left to redo.
void PerformRedo();

}  // namespace sonorel
