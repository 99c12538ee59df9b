#pragma once
// Bar numbers and the section record of every bar.

namespace sonorel {

// Numbers the bar lines of the whole score; the redraw runs it on every pass.
//
// The score-start mark (type 253, bar number 0) is written at (FirstColumn,
// 45, line 0) and its column's fill counter kept at 1 or more. Then the bar
// lines (4, 241..251) of each system's last line, in columns FirstColumn to
// LastColumn - 1 of non-empty columns, are numbered 1, 2, ... in score order
// (measureCounter ends holding the count). Bar n:
//  - its number goes into row-45 noteMs of that column on every line of the
//    system, whatever the cell holds;
//  - record n of the section table gets the column, row 45 and the system's
//    first line as its mark position;
//  - when record n starts a change (inUse 1) it becomes the section in force,
//    otherwise its appliesFrom names the section in force (0 = score start).
// Bars past the table's last record (5000) are numbered in the cells but
// write no record.
void NumberMeasures();

}  // namespace sonorel
