#pragma once
// The notes under a tuplet of a numbered line: the columns whose main-row
// cell (row 23) holds a note. The drawing prints this count over the
// tuplet; the compile pass takes the tuplet's kind from it too (the drawing
// writes it nowhere).

namespace sonorel {

// Note columns from firstColumn to lastColumn of the line. A tuplet that
// comes in from the previous system (`fromLineStart`) also counts the notes
// of the same voice's line of that system after its head (a tuplet-start
// mark, or a note tagged as a tuplet head, which counts itself); when that
// line holds no head, only this line's notes count.
long CountNumberedTupletNotes(long firstColumn, long lastColumn, long line, bool fromLineStart);

}  // namespace sonorel
