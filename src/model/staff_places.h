#pragma once
// Where the notes of a staff voice are written: a pitch's row with the octave
// sign it needs, and the rows of a chord's notes. A pitch outside the key
// stands on the row of the tone a semitone above it (PitchToStaffPosition);
// in a chord that holds that tone too, both would stand on one row. The lower
// note then goes to its own letter's row, one below, with the accidental
// that gives the letter its pitch (F sharp with G in C major: an F with a
// sharp instead of a G flat), when no other note of the chord needs that row.

#include <optional>
#include <vector>

#include "model/pitch.h"

namespace sonorel {

struct StaffNotePlace {
    int row = 0;         // -1..44
    int octaveSign = 0;  // Sym::NoteOctaveUp or Sym::NoteOctaveDown two rows above the note, 0 none
    int accidental = 0;
    friend bool operator==(const StaffNotePlace&, const StaffNotePlace&) = default;
};

// A staff position look-up: PitchToStaffPosition, or one that keeps its answers.
using StaffPositionOf = StaffPosition (*)(int clefCode, int count, int pitch);

// The place of a pitch on a staff of that clef and key signature: its row, or
// a pitch beyond the rows an octave nearer with an octave sign (and the
// accidental of the row it is written on); none beyond that.
std::optional<StaffNotePlace> StaffNotePlaceOf(int clefCode, int count, int pitch,
                                               StaffPositionOf positionOf = PitchToStaffPosition);

// The place one letter lower than `place` (where the note of `pitch` stands)
// with the accidental that gives that letter the pitch, whatever the key
// signature does to it; none below the lowest row a note stands on.
std::optional<StaffNotePlace> StaffPlaceOnLetterBelow(int clefCode, int pitch, const StaffNotePlace& place);

// A note of a chord: its pitch and where StaffNotePlaceOf puts it.
struct StaffChordMember {
    int pitch = 0;
    StaffNotePlace place;
    bool written = true;  // false: another note of the chord holds its place
};

// Settles the places of a chord's notes, given in the order they keep their
// places (the first first). A note needs its row, and with an octave sign
// the two rows above it as well: playback gives a sign to the next note
// below it in the column, so nothing else may stand between a sign and its
// note. A note on the row of a higher note of the chord, there with an
// accidental of its own, moves to its own letter's row when no other note
// needs the rows it would need there; then each note that needs a row a
// note before it in the order needs is not written.
void SettleStaffChord(int clefCode, std::vector<StaffChordMember>& notes);

}  // namespace sonorel
