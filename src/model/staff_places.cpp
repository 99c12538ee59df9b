#include "model/staff_places.h"

#include <algorithm>
#include <cstddef>

#include "model/score_cell.h"

namespace sonorel {
namespace {

constexpr int lastNoteRow = 44;

// The pitch a note written with that octave sign stands for on its row.
int writtenPitch(int pitch, int octaveSign)
{
    if (octaveSign == Sym::NoteOctaveUp)
        return pitch - 12;
    if (octaveSign == Sym::NoteOctaveDown)
        return pitch + 12;
    return pitch;
}

// The highest row a note at `place` needs. Playback reads a column from the
// top down and gives an octave sign to the next note it reads there: a note
// with its sign two rows above it needs the row between them too (a note
// there would take the sign, another sign there would take its place).
int topRow(const StaffNotePlace& place)
{
    return place.octaveSign != 0 ? place.row - 2 : place.row;
}

// True when notes at `place` and at `other` need a row in common.
bool meets(const StaffNotePlace& place, const StaffNotePlace& other)
{
    return topRow(place) <= other.row && topRow(other) <= place.row;
}

}  // namespace

std::optional<StaffNotePlace> StaffNotePlaceOf(int clefCode, int count, int pitch, StaffPositionOf positionOf)
{
    const StaffPosition first = positionOf(clefCode, count, pitch);
    if (first.onStaff())
        return StaffNotePlace{first.row, 0, first.accidental};
    const bool above = first.fit == StaffFit::Above;
    const StaffPosition nearer = positionOf(clefCode, count, above ? pitch - 12 : pitch + 12);
    if (!nearer.onStaff())
        return std::nullopt;
    return StaffNotePlace{nearer.row, above ? Sym::NoteOctaveUp : Sym::NoteOctaveDown, nearer.accidental};
}

std::optional<StaffNotePlace> StaffPlaceOnLetterBelow(int clefCode, int pitch, const StaffNotePlace& place)
{
    const int row = place.row + 1;
    if (row > lastNoteRow)
        return std::nullopt;
    const int semitones = writtenPitch(pitch, place.octaveSign) - StaffPositionToPitch(clefCode, 0, row);
    if (semitones < -2 || semitones > 2)
        return std::nullopt;
    return StaffNotePlace{row, place.octaveSign, semitones == 0 ? Accidental::Natural : semitones};
}

void SettleStaffChord(int clefCode, std::vector<StaffChordMember>& notes)
{
    for (std::size_t i = 0; i < notes.size(); ++i) {
        StaffChordMember& n = notes[i];
        if (n.place.accidental == 0)
            continue;  // a tone of the key on its own letter already
        const int written = writtenPitch(n.pitch, n.place.octaveSign);
        bool shared = false;
        for (std::size_t j = 0; j < notes.size(); ++j)
            shared = shared || (j != i && notes[j].place.row == n.place.row &&
                                writtenPitch(notes[j].pitch, notes[j].place.octaveSign) > written);
        if (!shared)
            continue;
        const std::optional<StaffNotePlace> lower = StaffPlaceOnLetterBelow(clefCode, n.pitch, n.place);
        if (!lower)
            continue;
        bool free = true;
        for (std::size_t j = 0; j < notes.size(); ++j)
            free = free && (j == i || !meets(*lower, notes[j].place));
        if (free)
            n.place = *lower;
    }
    std::vector<StaffNotePlace> kept;
    for (StaffChordMember& n : notes) {
        n.written = std::none_of(kept.begin(), kept.end(), [&](const StaffNotePlace& k) { return meets(n.place, k); });
        if (n.written)
            kept.push_back(n.place);
    }
}

}  // namespace sonorel
