#pragma once
// The maps between grid lines and display positions, and the staff numbering
// of every system.
//
// A system is `voicesPerSystem` consecutive grid lines. While
// `lineSettingsMode` is 0 the lines whose record is hidden are left out of
// the display; otherwise every line is shown.

namespace sonorel {

// Rebuilds, over lines 0 to lastLineIndex + 18 (within the tables):
//  - lineMap: entry p = the grid line shown at display position p, entry -1
//    = -1; with no line shown, entry 0 is line 0;
//  - lineMap2: entry L = the display position of grid line L; a hidden line
//    gets the position of the last shown line before it, 0 when none is;
//  - in the record of every shown line of each complete system: staffCount
//    (shown lines of its system) and staffIndex (its index among them, from
//    0); spare20 = 0 in the record of the last shown line of a system that
//    shows two or more.
void BuildLineMaps();

}  // namespace sonorel
