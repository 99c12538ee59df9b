#pragma once
// Layout coordinates: the one mapping between grid positions (column, row,
// line) and page positions in twips, used by every drawing routine and every
// mouse hit test. The functions keep no state; they read the layout metrics,
// the score header's page values, the drawing state, the line table and the
// display map.
//
// A line belongs to the first system when line / voicesPerSystem is 0.
// Display positions count the shown lines from 0; firstVisibleLine is the
// display position at the top of the view or page.

#include <optional>

namespace sonorel {

// The widest key signature (sharps or flats of the key cell) among the lines
// of the line's system; hidden lines are skipped unless lineSettingsMode is 1.
int MaxCellWidth(long line);
// ExtraColumnWidth.
long ColumnExtraWidth();
// Width in twips of the line's opening zone (clef and key signature). The
// note columns of a system with staff lines stand further right when the
// openings of its staff lines need more room (model/staff_opening_hook.h).
double ColumnWidth(long line);
// Twips per column of the line; 0 when the line has no columns.
long ColumnsPerScreen(long line);
long ColumnsPerScreenValue();

// x in twips of a column, and of a fractional column position. The result
// keeps its fraction.
double ColumnToX(long column, long line);
double ColumnToXFloat(double position, long line);
// The column nearest to x. A click in the clef and key zone gives the key
// cell's column. A line whose column step is 0 (all columns at one x) gives
// FirstColumn.
long XToColumn(double x, long line);

// Lines on the current printed page, or on the screen.
long CurrentLineCount();
// The row at the top edge of the line at display position i (screen).
long LineCentreOffsetScreen(long i);
// The row at the top edge of the line at display position firstVisibleLine + k.
long LineCentreOffset(long k);
// y in twips of a row (fractional rows allowed) of the line at display
// position firstVisibleLine + k; while printing, never below the page height
// less 1400 twips.
long LineTopYFrom(double row, long k);
// The same for display position d.
long LineTopY(double row, long d);
// The display position of the line whose band holds y, searched from display
// position `start`; nothing when no band holds it (position 0 is a line).
std::optional<long> LineAtY(long start, double y);
// The row (-3..44) under y in the line whose band holds y.
long LineAtYPaged(long start, double y);
inline long RowAtY(long start, double y) { return LineAtYPaged(start, y); }

}  // namespace sonorel
