#pragma once
// Writing and finding key cells. A line's key cell is row 5 of column
// FirstColumn, type 19: on a staff line 音符头 holds the clef code and 升降记号
// the key-signature count, on a numbered line 音符头 holds the key code. A
// numbered key change elsewhere in a line is a type-19 cell at its column.
// Every writer that sets a key cell adds 1 to its column's fill counter
// (row 46). Lines outside the grid are passed over.

#include <functional>
#include <optional>

namespace sonorel {

// The last line the line-by-line writers visit: lastLineIndex, within the grid.
int LastKeyCellLine();

// True when `line` is a staff line whose key cell holds a clef and key.
bool HoldsStaffKeyCell(int line);

// Sets the key cell of a staff line (type 19, clef code, count) and counts it
// in its column's fill counter. False when the line is outside the grid.
bool SetStaffKeyCell(int line, int clefCode, int count);
// Sets cell (column, row, line) to a numbered key symbol of `keyCode` and
// counts it in its column's fill counter. False outside the grid.
bool SetNumberedKeyCell(int column, int row, int line, int keyCode);

// Writes the key of a MIDI key-signature count (-7..7) into the key cell of
// `line`, and shows its label (KeyServices::showMidiKeyLabel). Any other count
// is not a key and changes nothing. Returns the line's key code after the call
// (0 for a line outside the grid).
int SetKeyFromMidiSignature(int count, int line);

// Sets lastLineIndex to `last`. Each staff line that joins the score (past
// the last line before) without a key cell of its own takes, in line order,
// the key cell of its voice's line before it: the clef and key signature in
// force there, before anything is written on it. A line that comes back with
// its own clef and key keeps them. The score's end moves through here
// wherever it moves as the score is written, walked or re-packed: the import,
// note entry, the cursor, the scroll, shortening, the line-count trim, the
// voice-count conversion and the re-layout. `undoable`: the current undo
// step keeps the key cells the lines take, so that the edit's undo takes
// them back. Undo and redo put the end back as it was without it, since the
// lines keep their cells.
void SetLastLineIndex(int last, bool undoable = false);

// Gives each staff line of line `first`'s voice from `first` to
// lastLineIndex, and each past it that holds a key cell, the key cell of its
// line before, in line order, as joining the score gave it; the lines for
// which `keepsOwn` is true keep theirs.
void CarryKeyCellsFrom(int first, const std::function<bool(int line)>& keepsOwn);

// Gives every staff line 0..lastLineIndex the key signature `count` with the
// clef of its voice (VoiceClefs).
void SetKeyCellsForStaffLines(int count);

// Gives every staff line 0..lastLineIndex a key cell of type `keyType` with
// the clef of its voice and `count`, and sets its column's fill counter to
// `counterValue`.
void SetKeyCellsWithClef(int keyType, int ignored, int count, int counterValue);

// From line `first` to lastLineIndex: staff lines get treble clef and no key,
// numbered lines an empty key cell; each line's fill counter grows by 1.
void MarkKeyCellsFromLine(int first);

// The column of the key symbol in the line's head (row 5, columns
// FirstColumn..FirstNoteColumn - 1), if it has one.
std::optional<int> LineHeadKeyColumn(int line);

// The clef or accidental cell of an old staff file in the line's head
// (columns FirstColumn..FirstNoteColumn - 1, rows 17..30): the symbol type of
// the last one in column-then-row order, or empty when there is none.
std::optional<int> FindLineKeySymbol(int line);

}  // namespace sonorel
