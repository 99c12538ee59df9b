#pragma once
// The lyric verses of a line, drawn from the line's lyric text: one verse
// per text line, verse v lyricGap × v below the first, under the line's
// notes from its first note column on.
//
// A verse is placed character by character: a double-byte character takes
// a column and a single-byte one (blanks too) half a column, each centred
// on its column position, so that the syllables stand under their notes
// whatever the widths of the font's characters.

namespace sonorel {

// Draws the verses of `line`, shown at display position d: the characters
// whose column position lies within fromColumn .. toColumn (the partial
// redraw passes the columns it redraws; the whole redraw all of them).
void DrawLyricVerses(long line, long d, double fromColumn = -1e9, double toColumn = 1e9);

}  // namespace sonorel
