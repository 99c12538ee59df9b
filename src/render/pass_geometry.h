#pragma once
// Positions the drawing of one redraw pass asks for again and again: the y
// of a row of a shown line and the x of a column. The layout does not change
// while a pass runs, so each is computed once per pass; outside a pass (or
// for a line the pass does not show) they are computed each time.

namespace sonorel {

// Starts keeping positions for display positions first .. first + count - 1.
void BeginPassGeometry(long first, long count);
void EndPassGeometry();

// LineTopY(row, d) for a whole row.
double RowY(long row, long d);
// ColumnToX(column, line) of the line shown at display position d.
double ColumnX(long column, long line, long d);

}  // namespace sonorel
