#pragma once
// The texts and marks at the top of a score: the title block (title,
// composer, lyricist), the header of a numbered score's first line (stacked
// metre, "1=C" when the line has no key cell of its own, the tempo mark
// and number) and the tempo mark of a staff score.
//
// Every offset scales with the zoom; sizes scale with the font scale. Parts
// that would run into one another keep a row step apart, measured from
// their ink; nothing else moves.

namespace sonorel {

// The title centred over the page, the composer and lyricist at its right.
// The composer and lyricist show only while the first line is on screen.
void DrawTitleBlock();

// The header of a numbered line, drawn when the redraw reaches its first
// note column; the metre and tempo only while the score's top is shown.
void DrawScoreHeader(long d, long line);

// How far the key and metre at the score's top rise to keep clear of the
// tempo mark under them (which itself rises over a volta bracket at the
// score's start), for the opening line shown at display position d.
double ScoreHeaderTextLift(long d, long line);

// The tempo glyph and number above a staff score's first line.
void DrawTempoMark(long d, long line);

// Whether the line at display position d paints the tempo mark above the
// score's first line: the mark stands there once, so of the lines whose
// header holds one, only the first shown numbered line and the first shown
// staff line paint it (the others set the same fonts and paint nothing).
// Never while the score's top is scrolled away or the tempo is hidden.
bool DrawsTheTempoMark(long d);

}  // namespace sonorel
