#pragma once
// Opening the undo step of a new edit.

namespace sonorel {

// Starts a new, empty undo step: undo becomes available and redo not;
// undoPos advances (after 30 comes 0) and its slot gets an empty step; when
// the ring is full the oldest step is dropped (undoStart advances); what was
// left to redo becomes unreachable (redoStart = undoPos). Every edit calls it
// before it records its first cell. When the step on top is still empty (the
// edit that began it changed nothing) it is taken over instead of advancing.
void BeginUndoStep();

}  // namespace sonorel
