#pragma once
// Staff notation: the five staff lines of a staff line, and the head, rest,
// ledger lines, stem and flags of each staff note.
//
// A staff space is two rows; the music font is drawn at four spaces to the
// em, so heads fit the staff at every zoom. Heads stand centred on their
// cell; the heads of a second go to the other side of the stem.

namespace sonorel {

// The five lines on rows 19..27 from the line's first column to its last;
// over columns from..to + 1 only when `partial`. Nothing where the line's
// key cell is not drawn either.
void DrawStaffLines(long line, long d, long fromColumn, long toColumn, bool partial);

// One staff-note cell (type 5): its head or rest; with the chord's top
// note also the chord's ledger lines and, unless a closed beam group draws
// them, its stem and flags.
void DrawStaffNote(long d, long column, long row, long line);

// The stem of a chord from its inner head to the row `tipRow`.
struct StaffChord;
void DrawChordStem(const StaffChord& chord, double tipRow, long d);

}  // namespace sonorel
