#pragma once
// The columns where the measure around a column begins and ends. Both scans
// look at most 36 columns from the given one (itself included) and skip
// empty columns (fill counter 0); a column holding a bar line or structure
// mark of types 4 and 241..252 in rows -3..45 is a boundary.

namespace sonorel {

// How many columns a measure scan looks at, the given one included.
inline constexpr int MeasureScanColumns = 36;

// The bar-line column at or left of the column; FirstColumn always counts
// as a measure start, and a scan that passes it gives FirstNoteColumn. When
// none lies within reach, or the column lies right of LastColumn, the given
// column itself. The row is not used.
int FindMeasureStart(int column, int row, int line);

// The bar-line column at or right of the column; a filled LastColumn counts as
// an end, and a scan that passes LastColumn gives LastColumn. When none lies
// within reach, or the column lies left of FirstColumn, the given column
// itself. The row is not used.
int FindMeasureEnd(int column, int row, int line);

// True when the column of the line is filled and holds a bar line or
// structure mark: the boundaries the two scans stop at.
bool IsMeasureBoundaryColumn(int column, int line);

}  // namespace sonorel
