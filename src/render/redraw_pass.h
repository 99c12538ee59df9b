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

#include <QRect>

namespace sonorel {

// onlyColumn 0: the whole redraw. onlyColumn c: the band redraw after an
// edit at column c. On a screen canvas that can limit its drawing, the band
// of columns c - 1 .. c + 2 (BandRectPixels), full height, is cleared and
// everything that reaches into it is drawn again (beams, arcs, bar lines,
// lyrics, page items), limited to the band: the band's pixels come out as a
// whole redraw would draw them, and nothing outside it changes. On other
// canvases the canvas is not cleared, the column marks are not redrawn and
// each line, its lyric syllables included, is drawn only over columns
// c - 1 to c + 2.
void RedrawScore(long onlyColumn = 0);

// The band of a band redraw around column c on the screen canvas, in
// logical pixels: from half a column step left of column c - 1 to half a
// step right of column c + 2 on every shown line, widened to the beam
// groups reaching into it, full height.
QRect BandRectPixels(long column);

}  // namespace sonorel
