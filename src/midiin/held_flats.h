#pragma once
// On a numbered line a note's own flat holds, as on paper, for the later
// notes of its row in the bar written with the same degree and octave mark.
// The import and the MIDI-keyboard entry write a pitch outside the key as
// the flat of the degree above; a later note of that degree meant natural
// then needs a natural of its own.

namespace sonorel {

class ScoreGrid;

// True when the numbered note at (column, row, line), written without an
// accidental, falls under such a flat: the last note of its row before it
// in the bar that carries an accidental of its own carries a flat and is
// written with the same degree and octave mark.
bool HeldFlatReaches(const ScoreGrid& g, int column, int row, int line);

// Gives a natural to each note of the column's chord rows that a held flat
// reaches.
void NaturalsAfterHeldFlats(ScoreGrid& g, int column, int line);

}  // namespace sonorel
