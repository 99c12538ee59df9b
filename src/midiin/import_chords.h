#pragma once
// The chords of an imported voice as the score can write them, before the
// voice is written: each pitch once, no note beyond the notation's reach
// beside notes in reach, at most the five chord rows of numbered notation,
// no two notes on one staff place, a note's octave sign and the row below
// the sign counted in its place (a note outside the key beside the tone
// above it goes to its own letter's row where it can: SettleStaffChord,
// marked in EventNode::本字母); the notes left out are counted by cause
// (MidiImportState::unwrittenNotes). The notes of a chord stand in rising
// pitch order; its last node, which carries the chord's length, tie, beat
// group and bar line, stays (with the highest pitch kept, and the parts of
// its tie with it). A chord of no note in reach keeps one, written as a rest.

namespace sonorel {

void SettleImportedChords(int v, bool staff);

}  // namespace sonorel
