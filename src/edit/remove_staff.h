#pragma once
// Removing one voice from every system of the score (the line-settings
// dialog's "delete this line" action).

namespace sonorel {

// Removes the voice of the grid line shown at display position `position`
// from every system: the lines of the other voices close up (every field of
// every cell moves with its cell, line records go by grid line), the lines
// left over at the end are emptied, the per-voice values of the section
// records (the drum-key table with them), of the settings and of the voice
// tables move down, and voicesPerSystem drops by one. The undo and redo
// rings are emptied, since their cells name the old lines. The only voice of
// a score is never removed: returns false then (and for a position that
// shows no line).
bool RemoveStaffFromSystems(long position);

// The same for a voice number.
bool RemoveVoiceFromSystems(int voice);

}  // namespace sonorel
