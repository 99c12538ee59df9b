#pragma once
// Small shared helpers of the mark drawing: the line shown at a display
// position, systems, zoom, the font slots as drawn and the pens.

#include <QString>
#include <optional>

namespace sonorel {

// A value read from the score (a bar number, a grouping kind) as a whole
// number; nothing for a value that is not a finite number of sensible size.
std::optional<long long> WholeNumber(double value);

// The grid line shown at display position `position`; -1 before the first
// position and outside the display map.
long LineAtPosition(long position);
// The display position of the score's last shown line: that of grid line
// lastLineIndex, or of the last shown line before it when that one is
// hidden (lineMap2); -1 for a score of no lines. With voices hidden there
// are fewer positions than grid lines, and the display map's entries past
// the last shown line are left from earlier builds: no lines of the score
// as shown.
long LastShownPosition();
// The system of a grid line (line -1, "no line", is system -1).
long SystemOf(long line);
// The voice of a grid line.
int VoiceOf(long line);

double Zoom();
bool IsPrinting();

// The program's default text font, and a font slot's name and drawn size
// (slot size times the font scale).
QString DefaultFont();
QString SlotFontName(int slot);
double SlotSize(int slot);
// The music symbol font and its drawn size (font slot 5).
QString MusicFont();
double MusicSize();

// The zoomed row step rounded to whole twips.
long RowStepTwips();

// Selects the pen of a PenWidths entry (0..31) for OutLine.
void SelectPenEntry(int entry);

// True while the editing aids (curve markers, hint circles) are to be drawn:
// hideControlSymbols is 0 and the drawing goes to the screen.
bool ShowEditingAids();

}  // namespace sonorel
