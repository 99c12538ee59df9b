#pragma once
// Staff rows and MIDI pitches. On a staff line one grid row is one diatonic
// step; the five staff lines lie on rows 19..27 (row 23 the middle line) and a
// smaller row is a higher pitch. The pitch of a row depends on the clef, the
// key signature and the score's octaveShift; every conversion works it out
// afresh, nothing is kept between calls.

#include <array>

namespace sonorel {

// The key signature's alteration (+1, -1 or 0 semitones) of each staff row -3..44.
class KeyAlterationTable {
public:
    static constexpr int lowRow = -3, highRow = 44;

    // 0 for rows outside the table.
    int operator[](int row) const { return contains(row) ? v_[index(row)] : 0; }
    void set(int row, int alteration)
    {
        if (contains(row))
            v_[index(row)] = alteration;
    }

private:
    static constexpr bool contains(int row) { return row >= lowRow && row <= highRow; }
    static constexpr std::size_t index(int row) { return static_cast<std::size_t>(row - lowRow); }
    std::array<int, highRow - lowRow + 1> v_{};
};

// Marks `alteration` on `row` and on the rows whole octaves (7 rows) from it,
// within rows 12..32 only: ledger notes far above or below the staff carry
// no key alteration.
void MarkKeyAlteration(KeyAlterationTable& table, int row, int alteration);

// The alterations of a clef code and a key-signature count (beyond +-7 acts as +-7).
KeyAlterationTable BuildKeyAlterations(int clefCode, int count);

// MIDI pitch of a note on `row` of a staff with that clef code and key
// signature, at the score's octaveShift, plus `shift` semitones.
int StaffPositionToPitch(int clefCode, int count, int row, int shift = 0);

// Where a pitch goes on the staff.
enum class StaffFit {
    OnStaff,  // on `row`, -1..44
    Above,    // higher than the rows a note can be written on
    Below,    // lower than the staff rows
};

inline constexpr int PitchAboveStaff = 128;  // `row` of a pitch above the staff
inline constexpr int PitchBelowStaff = 1;    // `row` of a pitch below the staff

struct StaffPosition {
    StaffFit fit = StaffFit::OnStaff;
    // The staff row when the pitch fits; PitchAboveStaff or PitchBelowStaff
    // otherwise. Row 1 is a real staff row too: tell them apart by `fit`.
    int row = 0;
    // 0 for a tone of the key. Otherwise the pitch is written on the row of
    // the tone a semitone higher, and this is the accidental that gives that
    // row's letter the pitch whatever the key signature: Accidental::Flat on
    // a plain letter (also set when no row fits), Natural on a letter the key
    // sharpens, DoubleFlat on one it flattens.
    int accidental = 0;

    bool onStaff() const { return fit == StaffFit::OnStaff; }
};

// The staff row of a MIDI pitch under a clef code and key signature, at the
// score's octaveShift. A pitch that no row carries takes the row of the pitch
// a semitone higher, with the accidental that moves that row's letter to it.
// Notes are written on rows -1..44: a pitch
// whose row lies above -1 counts as above the staff, so callers write it an
// octave lower with an octave sign two rows above it. Pitch 0 (no note) that
// no row carries is below the staff, without accidental.
StaffPosition PitchToStaffPosition(int clefCode, int count, int pitch);

}  // namespace sonorel
