#pragma once
// Notes under a tuplet, and the note types that sound.

namespace sonorel {

// True for numbered notes (-1) and staff notes (5).
bool IsPlayableNoteType(int symbolType);

// Number of columns from firstColumn to lastColumn of the line holding a note
// (any numbered-note kind or a staff note) in rows -3..44; a chord counts
// once. A tuplet continued from the previous system (firstColumn is
// FirstNoteColumn - 1) also counts the notes of row 23 after its head on the
// same voice's line of that system.
long CountTupletNotes(int firstColumn, int lastColumn, int line);

}  // namespace sonorel
