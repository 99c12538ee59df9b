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
#include <optional>

namespace sonorel {

// onlyColumn 0: the whole redraw. onlyColumn c: the band redraw after an
// edit at column c. On a screen canvas that can limit its drawing, the band
// of columns c - 1 .. c + 2 with all that an edit there changes
// (BandRectPixels), full height, is cleared and
// everything that reaches into it is drawn again (beams, arcs, bar lines,
// lyrics, page items), limited to the band: the band's pixels come out as a
// whole redraw would draw them, and nothing outside it changes. On other
// canvases the canvas is not cleared, the column marks are not redrawn and
// each line, its lyric syllables included, is drawn only over columns
// c - 1 to c + 2. Within a few columns of a repeat start or a both-sided
// repeat, which an edit there may move on every staff, the whole redraw.
void RedrawScore(long onlyColumn = 0);

// The grid line shown at display position d, or nothing when no line of the
// grid is shown there.
std::optional<long> ShownGridLine(long d);

// Whether the shown line d draws what stands once at the top of the score,
// the opening metre and key: the numbered lines that open the score (the
// first shown line, and the numbered lines of the first system) all put
// them at the first line's place, and only the first of them draws them.
bool DrawsTheScoreOpening(long d);

// The band redraw after an edit at column c that changed grid line `line`
// alone (a note, rest, dot or accidental written there). On a screen canvas
// that can limit its drawing the band is also limited in height to that
// line's area (BandRectPixels(c, line)), and only the shown lines whose
// drawing can reach it are drawn again: the band's pixels come out as a whole
// redraw would draw them. When the line is not shown, or shown at more than
// one display position, or `line` is -1, and elsewhere, the same as
// RedrawScore(c).
void RedrawScore(long onlyColumn, long line);

// The band of a band redraw around column c on the screen canvas, in
// logical pixels: from half a column step left of column c - 1 to half a
// step right of column c + 2 on every shown line, widened to the bar around
// them (the duration check regroups its notes), as far as the dashes of a
// whole note in them reach (a note's dashes now and before the edit), and
// to the beam groups reaching into it; full height.
QRect BandRectPixels(long column);

// The band of RedrawScore(column, line): BandRectPixels(column) from the top
// of the line's area down to the top of the next shown line's area (to the
// foot of the picture for the last shown line); BandRectPixels(column) when
// the line is not shown at exactly one display position.
QRect BandRectPixels(long column, long line);

}  // namespace sonorel
