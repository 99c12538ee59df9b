#pragma once
// The main redraw: draws the shown part of the score (on the screen the
// visible lines, while printing the lines of the page being printed) into
// the drawing target, immediately; there is no retained display list.
//
// One pass refreshes the derived tables (line maps, measure numbers), clears
// the canvas, draws the page items (first-system instrument names and metre,
// the title block, the selection boxes, the column marks), then each shown
// line: its lyric verses and labels, then its columns left to right and in
// each column its non-empty cells top to bottom. It ends with the status
// panels.
//
// A failure while drawing one cell or one page item does not stop the pass:
// the pass goes on with the next one and says "文本错误" once at its end.

namespace sonorel {

// onlyColumn 0: the whole redraw. onlyColumn c: the redraw after a note was
// entered in real time at column c; the canvas is not cleared, the column
// marks are not redrawn and each line, its lyric syllables included, is
// drawn only over columns c - 1 to c + 2 (the note, its dot and its
// neighbours).
void RedrawScore(long onlyColumn = 0);

}  // namespace sonorel
