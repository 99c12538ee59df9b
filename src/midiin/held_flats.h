#pragma once
// A note's own accidental holds, as on paper, for the later notes of the bar
// it reaches. The import writes a pitch outside the key as the flat of the
// degree (numbered) or on the staff row (staff) above, note after note; a
// later note of that degree or row meant without the accidental then needs
// one of its own that gives it back. (Note entry, which may write before
// later notes, keeps what they sound with bar_sounds.h.)
//
// Numbered lines: a note's own flat reaches the later notes of its chord row
// in the bar written with the same degree and octave mark.
// Staff lines: a note's own accidental, or an accidental sign, holds on its
// row (the staff position, whatever octave sign a note carries) to the bar
// line, and gives the row's letter its pitch whatever the key signature; a
// later note of the row meant as the key has it then needs the key's own
// accidental for its letter: a natural, or on a letter the key signature
// alters, its sharp or flat.
// The compile pass keeps a bar's accidentals when the bar runs on past the
// end of a line into the voice's next line: the look back follows it into
// the voice's previous line.

namespace sonorel {

class ScoreGrid;

// True when the numbered note at (column, row, line), written without an
// accidental, falls under such a flat: the last note of its row before it
// in the bar that carries an accidental of its own carries a flat and is
// written with the same degree and octave mark.
bool HeldFlatReaches(const ScoreGrid& g, int column, int row, int line);

// The accidental the staff note at (column, row, line), written without
// one, needs to sound as the line's key signature has it: 0 when no
// accidental of its row in the bar moves it from there. The one in force is
// that of the last note of its row before it in the bar with an accidental
// of its own, or the last accidental sign of the row, whichever comes later.
int StaffAccidentalToRestore(const ScoreGrid& g, int column, int row, int line);

// Gives each note of the column that a held accidental of the line's
// notation reaches the accidental that makes it sound as written without
// one (numbered: a natural after a flat of its chord row; staff: see
// StaffAccidentalToRestore); true when a note took one.
bool NaturalsAfterHeldAccidentals(ScoreGrid& g, int column, int line);

}  // namespace sonorel
