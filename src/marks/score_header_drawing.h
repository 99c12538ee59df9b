#pragma once
// The texts and marks at the top of a score: the title block (title,
// composer, lyricist), the header of a numbered score's first line (stacked
// metre, "1=C" when the line has no key cell of its own, the tempo mark
// and number) and the tempo mark of a staff score.
//
// Every offset scales with the zoom; sizes scale with the font scale.

namespace sonorel {

// The title centred over the page, the composer and lyricist at its right.
// The composer and lyricist show only while the first line is on screen.
void DrawTitleBlock();

// The header of a numbered line, drawn when the redraw reaches its first
// note column; the metre and tempo only while the score's top is shown.
void DrawScoreHeader(long d, long line);

// The tempo glyph and number above a staff score's first line.
void DrawTempoMark(long d, long line);

}  // namespace sonorel
