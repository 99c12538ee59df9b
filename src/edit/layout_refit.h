#pragma once
// Refitting a score into lines of another width: the whole score goes into
// the block buffer, the grid is dimensioned afresh for the new column count
// and the buffer flows back from the first note column of line 0, so every
// column keeps its place in the sequence of its voice. Nothing is ever cut:
// the score gets whole systems enough for every copied column, or the refit
// is refused and the score stays as it was.

#include <string>

namespace sonorel {

// Selects the whole score as a block (every line, from FirstNoteColumn to
// the last column of each) and copies it into the emptied block buffer.
void ResetLayoutState();
// The same, with the block ending on line 15.
void ResetLayoutState2();
// Puts the edit cursor on the first note column of line 0 (and the block's
// start there), writes the buffer back, renews the undo rings and redraws.
void ApplyLayoutColumns();
// The same without moving the block's start column.
void ApplyLayoutColumns2();

// An old staff score of 81 columns into lines of LastColumnBase columns; the
// key and clef of line 0 go to every line (each voice's own clef). "" when
// done, else why not (nothing changed). Redraws.
std::string AdaptOldStaffLayout();
// A "jianpu#2.0" score of 77 columns into lines of 57 columns; the line
// heads (key cells) of the first system go to every line of their voice.
// "" when done, else why not (nothing changed). Redraws.
std::string ConvertJianpu20Layout();

// Fills the model's refit services with the two refits above, without
// their redraws (the score reader's caller redraws).
void InstallLayoutRefitServices();

}  // namespace sonorel
